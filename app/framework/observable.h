#pragma once
// Observable fields and the views that read them.
//
//   struct UserController : velkan::Controller { velkan::Rx<bool> loading{true}; };
//   velkan::watch(label, [&] { label->setText(c.loading() ? "..." : "ok"); }, c.loading);
//
// `watch` runs the build function at once and again after every change of any source, for as
// long as the view lives.

#include <QObject>
#include <concepts>
#include <functional>
#include <utility>

namespace velkan {

class Notifier : public QObject {
  Q_OBJECT
 signals:
  void changed();
};

template <class T>
class Rx {
 public:
  Rx() = default;
  explicit Rx(T value) : value_(std::move(value)) {}
  Rx(const Rx&) = delete;
  Rx& operator=(const Rx&) = delete;

  const T& operator()() const { return value_; }
  const T& get() const { return value_; }

  // Stores the value; views rebuild only when it differs (when T can be compared).
  void set(T value) {
    if constexpr (std::equality_comparable<T>) {
      if (value == value_) return;
    }
    value_ = std::move(value);
    emit notifier_.changed();
  }
  // Changes the value in place and rebuilds the views.
  template <class F>
  void update(F&& change) {
    change(value_);
    emit notifier_.changed();
  }
  void refresh() { emit notifier_.changed(); }
  Notifier* notifier() const { return &notifier_; }

 private:
  T value_{};
  mutable Notifier notifier_;
};

// Runs `build` now and after every change of one of `sources` while `view` exists.
void watchNotifiers(QObject* view, std::initializer_list<Notifier*> sources, std::function<void()> build);

template <class... R>
void watch(QObject* view, std::function<void()> build, const R&... sources) {
  watchNotifiers(view, {sources.notifier()...}, std::move(build));
}

}  // namespace velkan
