/*
 * Holds the root window and the restart handler in function-local statics. The QPointer reads null
 * once the window is destroyed.
 */
#include "framework/root.h"

#include <QPointer>
#include <stdexcept>

#include "framework/double_click_guard.h"
#include "framework/registry.h"

namespace velkan {
namespace {

QPointer<QWidget>& root() {
  static QPointer<QWidget> w;
  return w;
}

std::function<void()>& restartHandler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

QWidget* rootWindow() { return root(); }
void setRootWindow(QWidget* window) {
  root() = window;
  guardDoubleClicks();
}

QWidget* requireRootWindow() {
  if (!root()) throw std::logic_error("the app has no root window yet");
  return root();
}

void restartApp() {
  // Without a handler, a restart only resets the registry.
  if (restartHandler())
    restartHandler()();
  else
    Registry::reset();
}

void setRestartHandler(std::function<void()> handler) { restartHandler() = std::move(handler); }

}  // namespace velkan
