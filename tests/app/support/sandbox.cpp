/*
 * Builds a test's app state on the shared application: test-mode standard paths, settings in the
 * temporary folder and an optional 1280×800 root window, undone in order by the destructor.
 */
#include "sandbox.h"

#include <QStandardPaths>

#include "framework/registry.h"
#include "framework/root.h"
#include "framework/storage.h"
#include "qt_app.h"
#include "utils/log/log.h"

namespace velkan::test {

Sandbox::Sandbox(bool withRootWindow) {
  app();
  QStandardPaths::setTestModeEnabled(true);
  setStorageFile(dir_.filePath("settings.ini"));
  if (withRootWindow) {
    root_ = std::make_unique<QWidget>();
    root_->resize(1280, 800);
    setRootWindow(root_.get());
  }
}

Sandbox::~Sandbox() {
  // Windows close before the registry resets, so no view outlives its controller; the root is
  // unset only while it is still this one.
  closeWindows();
  resetRegistry();
  if (root_ && rootWindow() == root_.get()) setRootWindow(nullptr);
  root_.reset();
  flushDeletes();
  dropLogsUntilInit();
}

void Sandbox::closeWindows() {
  if (root_) qDeleteAll(root_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  flushDeletes();
}

void Sandbox::resetRegistry() {
  Registry::reset();
  flushDeletes();
}

}  // namespace velkan::test
