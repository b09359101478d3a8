#pragma once
// Layers over the root window: a barrier with content on it. Dialogs, bottom sheets and the
// loading overlay are overlays; they never start a nested event loop. The focus stays inside the
// topmost one (Tab and Shift+Tab go round its stops) and goes back, as it closes, to the control
// that had it when it opened.
//
//   auto* o = new velkan::Overlay(panel, velkan::Overlay::Placement::Center, /*dismissible*/ true);
//   o->result().then(context, [](QVariant r) { ... });   // or connect to finished()
//   velkan::pop(viewInsidePanel, true);                    // closes the overlay with true

#include <QAbstractButton>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QVariant>
#include <QWidget>
#include <memory>

#include "framework/focus_return.h"
#include "framework/root.h"

namespace velkan {

class Overlay : public QWidget {
  Q_OBJECT
 public:
  enum class Placement { Center, Bottom };
  Overlay(QWidget* content, Placement placement, bool dismissible, QColor barrier = QColor(0, 0, 0, 96));
  ~Overlay() override;

  // Closes once with `result`; later calls do nothing.
  void closeWith(const QVariant& result = {});
  bool isClosed() const { return closed_; }
  // Whether a tap outside the content and the back key (Escape) close the overlay.
  void setDismissible(bool dismissible) { dismissible_ = escapeDismissible_ = dismissible; }
  bool dismissible() const { return dismissible_; }
  // Only the back key: a dialog that outside taps must not close but Escape may.
  void setEscapeDismissible(bool dismissible) { escapeDismissible_ = dismissible; }
  bool escapeDismissible() const { return escapeDismissible_; }
  // The button that Enter presses when nothing in the overlay took the key (an alert's one button).
  void setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
  QWidget* content() const { return content_; }
  QFuture<QVariant> result() const { return future_; }
  // A tap on the barrier outside the content (what a user's outside tap does).
  void tapBarrier();
  // The back key (what Escape does).
  void pressBack();

  // The overlay that holds `view`, or nullptr.
  static Overlay* of(QWidget* view);
  // Every open overlay, oldest first.
  static QList<Overlay*> open();

 signals:
  void finished(const QVariant& result);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  QWidget* content_;
  bool dismissible_;
  bool escapeDismissible_;
  bool closed_ = false;
  QColor barrier_;
  std::shared_ptr<QPromise<QVariant>> promise_;
  FocusReturn focusBack_;
  QPointer<QAbstractButton> defaultButton_;
  QFuture<QVariant> future_;
};

}  // namespace velkan
