#include "utils/write_failure/write_failure.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace velkan {
namespace {

struct Failures {
  std::mutex mutex;
  std::set<std::pair<WrittenFile, QString>> reported;
  std::vector<std::pair<WrittenFile, QString>> untold;
  WriteFailureHandler handler;
};

Failures& failures() {
  static Failures f;
  return f;
}

// Runs on the UI thread: hands every failure not told yet to the handler.
void tellUntold() {
  Failures& f = failures();
  std::vector<std::pair<WrittenFile, QString>> due;
  WriteFailureHandler handler;
  {
    std::lock_guard lock(f.mutex);
    if (!f.handler) return;
    due.swap(f.untold);
    handler = f.handler;
  }
  for (const auto& [what, path] : due) handler(what, path);
}

void tellLater() {
  // Queued, so that a writer inside the log's output or a settings sync never runs the handler
  // (which logs and shows a toast) in the middle of its own work.
  if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, &tellUntold, Qt::QueuedConnection);
}

}  // namespace

void reportWriteFailure(WrittenFile what, const QString& path) {
  Failures& f = failures();
  {
    std::lock_guard lock(f.mutex);
    if (!f.reported.insert({what, path}).second) return;
    f.untold.emplace_back(what, path);
    if (!f.handler) return;
  }
  tellLater();
}

void setWriteFailureHandler(WriteFailureHandler handler) {
  Failures& f = failures();
  bool due = false;
  {
    std::lock_guard lock(f.mutex);
    f.handler = std::move(handler);
    due = f.handler && !f.untold.empty();
  }
  if (due) tellLater();
}

void resetWriteFailures() {
  Failures& f = failures();
  std::lock_guard lock(f.mutex);
  f.reported.clear();
  f.untold.clear();
}

}  // namespace velkan
