#pragma once
#include <QApplication>
#include <functional>

namespace velkan::test {

// The one application object of a test binary: the offscreen platform unless QT_QPA_PLATFORM
// names another.
QApplication& app();
// Runs the event loop until `done` returns true or `ms` milliseconds passed; true when done.
bool waitUntil(const std::function<bool()>& done, int ms = 5000);
// Delivers pending deferred deletions.
void flushDeletes();
// Runs what is already queued on the event loop (posted events, zero-time timers, and what
// they queue in turn) for a few turns, without waiting for anything else.
void processPending(int turns = 3);

}  // namespace velkan::test
