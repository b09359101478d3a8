#include "grpc/request_scope.h"

#include <memory>
#include <utility>

namespace velkan::gateway {
namespace {

struct OpenScope {
  int pending = 0;
  bool bodyDone = false;
  std::function<void()> settled;

  void settleIfDone() {
    if (bodyDone && pending == 0 && settled) std::exchange(settled, nullptr)();
  }
};

// Requests are started on the UI thread only; the scope open there, if any.
thread_local std::shared_ptr<OpenScope> current;

}  // namespace

void RequestScope::run(const std::function<void()>& body, std::function<void()> settled) {
  auto scope = std::make_shared<OpenScope>();
  scope->settled = std::move(settled);
  struct Restore {
    std::shared_ptr<OpenScope> outer;
    std::shared_ptr<OpenScope> scope;
    // Also when the body throws: a scope left open would never settle.
    ~Restore() {
      current = std::move(outer);
      scope->bodyDone = true;
      scope->settleIfDone();
    }
  };
  Restore restore{std::exchange(current, scope), scope};
  body();
}

namespace detail {

std::function<void()> joinRequestScope() {
  if (!current) return {};
  ++current->pending;
  // Copies of the request's callback share one settling: a request counts once.
  return [scope = current, once = std::make_shared<bool>(false)] {
    if (std::exchange(*once, true)) return;
    --scope->pending;
    scope->settleIfDone();
  };
}

}  // namespace detail

}  // namespace velkan::gateway
