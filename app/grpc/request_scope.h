#pragma once
// Which gateway requests a piece of work started, and when the last of them has been answered.
// A poll runs its body in a scope, so its next run waits for the answers of this one, whatever
// the body asked and through whichever helper:
//
//   gateway::RequestScope::run([this] { fetchBars(); }, [this] { previousAnswerIn(); });
//
// Requests count when the body starts them itself, on the UI thread; requests that their
// replies start later belong to no scope. A request settles once its reply (or failure, or
// deadline) has been handed to its caller.

#include <functional>

namespace velkan::gateway {

class RequestScope {
 public:
  // Runs `body`, then calls `settled` once every request `body` started has settled: before
  // run() returns when it started none, later on the event loop otherwise. Scopes may nest; a
  // request counts in the innermost one.
  static void run(const std::function<void()>& body, std::function<void()> settled);
};

namespace detail {

// For the request function: enters a new request into the open scope; the returned function is
// called once it settled. Empty when no scope is open.
std::function<void()> joinRequestScope();

}  // namespace detail

}  // namespace velkan::gateway
