#pragma once
// GatewayCall<T>: the pending result of a gateway call, delivered on the UI event loop.
//
//   grpcRequest(cmd::GET_USER_PORTFOLIO_REQ_CMD, req, {.context = this})
//       .then([this](const GetUserPortfolioRsp& rsp) { show(rsp); })
//       .fail([this](const GatewayError& e) { stayAsWeWere(); });
//
// Callbacks run on the UI thread, never inside the call that started the request. Once the
// context object is destroyed nothing more is delivered and the callbacks are released, so
// they may capture `this` of the context freely. `then` also accepts a callback without
// arguments. A failure the request function already showed needs no second message; where
// a page needs the gateway's code: `if (e.isEnvelope() && e.code() == 8) ...`. Attach callbacks right away; a callback
// attached after the result has arrived runs at once.

#include <QObject>
#include <QPointer>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "grpc/gateway_error.h"

namespace velkan::gateway {

namespace detail {

template <typename T>
class CallState {
 public:
  explicit CallState(QObject* context) : context_(context), guarded_(context != nullptr) {}

  void resolve(T value) {
    if (settled_) return;
    settled_ = true;
    value_ = std::move(value);
    deliver();
  }
  void reject(GatewayError error) {
    if (settled_) return;
    settled_ = true;
    error_ = std::move(error);
    deliver();
  }
  void setOnValue(std::function<void(const T&)> f) {
    onValue_ = std::move(f);
    if (settled_) deliver();
  }
  void setOnError(std::function<void(const GatewayError&)> f) {
    onError_ = std::move(f);
    if (settled_) deliver();
  }
  void setOnDone(std::function<void()> f) {
    onDone_ = std::move(f);
    if (settled_) deliver();
  }
  bool settled() const { return settled_; }
  bool contextAlive() const { return !guarded_ || !context_.isNull(); }
  QObject* context() const { return context_.data(); }

 private:
  void deliver() {
    if (!contextAlive()) {
      onValue_ = nullptr;
      onError_ = nullptr;
      onDone_ = nullptr;
      return;
    }
    // Each callback runs once; take it out first so a callback may attach another.
    if (value_ && onValue_) std::exchange(onValue_, nullptr)(*value_);
    if (error_ && onError_) std::exchange(onError_, nullptr)(*error_);
    if (onDone_ && contextAlive()) std::exchange(onDone_, nullptr)();
  }

  QPointer<QObject> context_;
  bool guarded_;
  bool settled_ = false;
  std::optional<T> value_;
  std::optional<GatewayError> error_;
  std::function<void(const T&)> onValue_;
  std::function<void(const GatewayError&)> onError_;
  std::function<void()> onDone_;
};

}  // namespace detail

template <typename T>
class GatewayCall {
 public:
  explicit GatewayCall(std::shared_ptr<detail::CallState<T>> state) : state_(std::move(state)) {}

  template <typename F>
  GatewayCall& then(F f) {
    if constexpr (std::invocable<F, const T&>) {
      state_->setOnValue(std::move(f));
    } else {
      state_->setOnValue([f = std::move(f)](const T&) mutable { f(); });
    }
    return *this;
  }
  GatewayCall& fail(std::function<void(const GatewayError&)> f) {
    state_->setOnError(std::move(f));
    return *this;
  }
  // Runs after then/fail, whichever applied.
  GatewayCall& finally(std::function<void()> f) {
    state_->setOnDone(std::move(f));
    return *this;
  }
  bool finished() const { return state_->settled(); }

 private:
  std::shared_ptr<detail::CallState<T>> state_;
};

// The producing side, for helpers that build their own results on top of gateway calls.
template <typename T>
class GatewayPromise {
 public:
  explicit GatewayPromise(QObject* context) : state_(std::make_shared<detail::CallState<T>>(context)) {}
  GatewayCall<T> call() const { return GatewayCall<T>(state_); }
  void resolve(T value) const { state_->resolve(std::move(value)); }
  void reject(GatewayError error) const { state_->reject(std::move(error)); }
  QObject* context() const { return state_->context(); }

 private:
  std::shared_ptr<detail::CallState<T>> state_;
};

// Result type of calls that complete without a value.
struct Done {};

}  // namespace velkan::gateway
