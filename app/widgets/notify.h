#pragma once
// Toasts and dialogs for every page; callable from controllers without a view.
//
//   velkan::errorMessage("下单失败");
//   velkan::confirm({.title = "确认删除?"}).then(qApp, [](bool ok) { ... });
//   velkan::showModal(new EditView).then(this, [](QVariant r) { ... });   // dialog or bottom sheet
//   velkan::showLoadingOverlay(fetch()).then(this, [](std::optional<Reply> r) { ... });
//
// None of them runs a nested event loop: each returns a QFuture that completes when the
// dialog closes. They need the root window (velkan::setRootWindow) and throw without it.

#include <QFrame>
#include <QFuture>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "framework/overlay.h"
#include "widgets/press_hold.h"

namespace velkan {

enum class ToastType { Info, Success, Warning, Error };

// A toast in the top right corner of the root window; it closes by itself after 6 seconds. Down
// the right edge it keeps off the control just pressed and the row it stands in (active or not:
// a button waits inactive for its request), what has the focus, what a reply has just brought
// (fresh_content.h) and as many other controls as there is room for.
// Texts longer than a toast can show are cut: a title at kMaxTitleChars, a description at
// kMaxDescriptionLines lines and kMaxDescriptionChars characters.
class Toast : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kDurationMs = 6000;
  static constexpr int kMaxDescriptionLines = 8;
  static constexpr int kMaxTitleChars = 200;
  static constexpr int kMaxDescriptionChars = 1000;
  // At most this many toasts are up at once; a new one beyond them closes the one shown longest
  // ago (a toast shown again counts from then).
  static constexpr int kMaxOnScreen = 5;
  Toast(const QString& title, const QString& description, ToastType type, QWidget* root);
  ToastType type() const { return type_; }
  QString title() const { return title_->text(); }
  QString description() const { return description_ ? description_->text() : QString(); }
  QTimer* closeTimer() const { return timer_; }
  // True when it shows what a toast of these texts and this type would show.
  bool says(const QString& title, const QString& description, ToastType type) const;
  // Shown again for a full duration, as a toast that has just come.
  void renew();
  // Says `title` from now on (a count that goes on), shown again for a full duration.
  void setTitle(const QString& title);
  void dismiss();

 private:
  ToastType type_;
  QLabel* title_;
  QLabel* description_ = nullptr;
  QTimer* timer_;
};

// A toast that says the same as one on screen is not shown twice: that one stays up longer.
Toast* showToast(const QString& text, const QString& description, ToastType type);
void message(const QString& text, const QString& content = {});
void successMessage(const QString& text);
void warningMessage(const QString& text);
void errorMessage(const QString& text);
// Toasts now on screen, oldest first.
QList<Toast*> openToasts();

struct AlertOptions {
  QWidget* content = nullptr;
  QString buttonText = QStringLiteral("确定");
  // Absent: one button labelled buttonText; empty: no buttons; else exactly these.
  std::optional<QList<QPushButton*>> actions = std::nullopt;
};
// Completes when the dialog closes.
QFuture<QVariant> alert(const QString& title, AlertOptions options = {});

struct ConfirmOptions {
  QString title{};
  QWidget* content = nullptr;
  QString okText = QStringLiteral("确定");
  QString cancelText = QStringLiteral("取消");
  // When given, OK runs it with the dialog, which then decides whether and how to close it,
  // and with a hold on the OK button: an action that sends a request keeps it until the reply.
  std::function<void(Overlay*, PressHold)> onOk{};
  bool dismissible = true;
};
// True only when the OK button closed the dialog with true.
QFuture<bool> confirm(ConfirmOptions options = {});

// Wide windows: a dialog 600 wide and at most 800 high; narrow ones: a bottom sheet.
// Completes with what the view closes with (velkan::pop(view, result)), or an empty value.
QFuture<QVariant> showModal(QWidget* view);

// The modal loading barrier; returned so that the caller's continuation can remove it.
Overlay* openLoadingBarrier();

// Shows the loading barrier until `operation` ends; yields its result, or nothing when it failed.
// When the barrier goes first (a restart closes every overlay), the result is cancelled.
template <class T>
QFuture<std::optional<T>> showLoadingOverlay(QFuture<T> operation) {
  Overlay* barrier = openLoadingBarrier();
  auto promise = std::make_shared<QPromise<std::optional<T>>>();
  promise->start();
  QFuture<std::optional<T>> out = promise->future();
  auto settled = std::make_shared<bool>(false);
  // The operation's continuation is bound to the barrier and is dropped with it; without this
  // the caller would wait for good.
  auto cancel = [promise, settled] {
    if (*settled) return;
    *settled = true;
    promise->future().cancel();
    promise->finish();
  };
  QObject::connect(barrier, &Overlay::finished, cancel);
  QObject::connect(barrier, &QObject::destroyed, cancel);
  operation.then(barrier, [barrier, promise, settled](QFuture<T> done) {
    std::optional<T> value;
    try {
      value = done.result();
    } catch (...) {
      // The operation reports its own failure; the overlay only goes away.
    }
    if (*settled) return;
    *settled = true;
    barrier->closeWith();
    promise->addResult(std::move(value));
    promise->finish();
  });
  return out;
}

}  // namespace velkan
