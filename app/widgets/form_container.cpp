/*
 * Builds the shared parts of the form pages. FormContainer switches between a centred 480-wide
 * card and a plain column whenever lg changes its answer, and a WidthFollower re-runs that switch
 * each time the container is shown or its window is resized. SubmitButton lays a centred Loading
 * spinner over itself while busy. The free helpers build titled scroll pages, two-way text
 * bindings, password inputs and labelled rows.
 */
#include "widgets/form_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/page.h"
#include "widgets/app_bar.h"
#include "widgets/busy_button.h"
#include "widgets/loading.h"

namespace velkan {
namespace {

// Watches the view's Show events and its window's Resize events.
class WidthFollower : public QObject {
 public:
  // Because the view is its parent, the follower and its filters go away together with the view.
  WidthFollower(QWidget* view, std::function<void()> apply) : QObject(view), view_(view), apply_(std::move(apply)) {
    view->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window is checked again on every Show, so a view moved into another window moves the
    // resize filter along with it. A top-level view is its own window and its filter is already
    // installed, so its Resize events reach the second branch.
    if (watched == view_ && event->type() == QEvent::Show) {
      // The window can change when the view is moved into another one.
      if (view_->window() != window_) {
        if (window_) window_->removeEventFilter(this);
        window_ = view_->window();
        if (window_ != view_) window_->installEventFilter(this);
      }
      apply_();
    } else if (watched == window_ && event->type() == QEvent::Resize) {
      apply_();
    }
    return false;
  }

 private:
  QWidget* view_;
  // A QPointer, because the window may be destroyed first; the old filter is then removed only if
  // the window still exists.
  QPointer<QWidget> window_;
  std::function<void()> apply_;
};

}  // namespace

void followWindowWidth(QWidget* view, std::function<void()> apply) { new WidthFollower(view, std::move(apply)); }

FormContainer::FormContainer(QList<QWidget*> children, QWidget* parent) : QWidget(parent), frame_(new QFrame) {
  frame_->setObjectName(QStringLiteral("formCard"));
  rows_ = new QVBoxLayout(frame_);
  rows_->setSpacing(16);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Centred by spacers rather than by alignment: an aligned item is asked for its height at
  // the whole row's width, so wrapping rows of the narrower card would get too little height.
  left_ = new QSpacerItem(0, 0);
  right_ = new QSpacerItem(0, 0);
  outer->addItem(left_);
  outer->addWidget(frame_);
  outer->addItem(right_);
  for (QWidget* w : children) addRow(w);
  relayout();
  // The layout is already set once above so it is right before the first show; afterwards the
  // follower keeps it up to date.
  followWindowWidth(this, [this] { relayout(); });
}

void FormContainer::addRow(QWidget* row) { rows_->addWidget(row); }

void FormContainer::relayout() {
  const bool wide = lg(this);
  card_ = wide;
  if (wide) {
    // setFixedWidth sets both the minimum and the maximum width, which is why the narrow branch
    // resets both.
    frame_->setFixedWidth(480);
    rows_->setContentsMargins(32, 48, 32, 24);
    // Expanding spacers share the spare width equally, which centres the card. Fixed zero-size
    // spacers give the frame the whole row.
    left_->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    right_->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    frame_->setFrameShape(QFrame::StyledPanel);
    frame_->setStyleSheet(
        QStringLiteral("#formCard{background:palette(base);border:1px solid palette(mid);border-radius:12px;}"));
  } else {
    frame_->setMinimumWidth(0);
    frame_->setMaximumWidth(QWIDGETSIZE_MAX);
    rows_->setContentsMargins(0, 0, 0, 0);
    left_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    right_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    frame_->setFrameShape(QFrame::NoFrame);
    frame_->setStyleSheet({});
  }
  // Changing a spacer's size does not make the layout recalculate, so the layout is invalidated
  // here by hand.
  layout()->invalidate();
}

SubmitButton::SubmitButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), text_(text), spinner_(new Loading(this)) {
  setFixedHeight(40);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setDefault(true);
  spinner_->hide();
}

void SubmitButton::setBusy(bool busy) {
  busy_ = busy;
  // Written with the namespace because the member setBusy would otherwise hide the free function.
  velkan::setBusy(this, busy);
  // The text is cleared so the spinner is not drawn over it; text_ keeps the text to put back.
  setText(busy ? QString() : text_);
  spinner_->setVisible(busy);
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void SubmitButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  // Keeps the spinner centred. For example, a 300x40 button with a 16x16 spinner puts it at (142,
  // 12).
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

QWidget* titledScrollPage(QWidget* page, const QString& title, QWidget* content) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(title));
  auto* scroll = new QScrollArea;
  // The body follows the viewport's width, and the stretch pushes short content to the top.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* inner = new QVBoxLayout(body);
  inner->setContentsMargins(16, 16, 16, 16);
  inner->addWidget(content);
  inner->addStretch();
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  return page;
}

void bindText(QLineEdit* edit, Rx<QString>& text) {
  // text is captured by reference, which is why it must outlive the edit; using the edit as
  // context ends the connection when the edit is destroyed.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [&text](const QString& now) { text.set(now); });
  watch(
      edit,
      [edit, &text] {
        // Setting the edit only when it differs stops setText → textChanged → set from echoing
        // back, and it keeps the cursor in place while the user types.
        if (edit->text() != text()) edit->setText(text());
      },
      text);
}

QLineEdit* newPasswordEdit() {
  auto* edit = new QLineEdit;
  edit->setEchoMode(QLineEdit::Password);
  edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  return edit;
}

QWidget* labeled(const QString& label, QWidget* input) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* caption = new QLabel(label);
  // The name lets the style sheet pick out captions.
  caption->setObjectName(QStringLiteral("fieldLabel"));
  column->addWidget(caption);
  column->addWidget(input);
  return box;
}

}  // namespace velkan
