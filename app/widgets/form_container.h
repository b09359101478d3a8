#pragma once
// The form layout of the login, registration, password and deletion pages, and the full-width
// submit button that shows a spinner while its request runs.
//
//   auto* form = new velkan::FormContainer({nameRow, passwordRow, button});
//   button->setBusy(true);   // busy (busy_button.h), spinner instead of the text
//   titledScrollPage(this, "登录", form);

#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <functional>

#include "framework/observable.h"

class QSpacerItem;
class QVBoxLayout;

namespace velkan {

class Loading;

// Wide windows: a centred card 480 wide with inner margins 32, 48, 32, 24; narrow ones: a plain
// column as wide as the page. The layout follows the window across the width limit.
class FormContainer : public QWidget {
  Q_OBJECT
 public:
  explicit FormContainer(QList<QWidget*> children = {}, QWidget* parent = nullptr);
  void addRow(QWidget* row);
  bool isCard() const { return card_; }
  QFrame* frame() const { return frame_; }

 private:
  void relayout();
  QFrame* frame_;
  QVBoxLayout* rows_;
  QSpacerItem* left_;
  QSpacerItem* right_;
  bool card_ = false;
};

// Full width, 40 high; while busy it keeps the focus but takes no press (busy_button.h), and shows
// the 16-pixel spinner instead of its text.
class SubmitButton : public QPushButton {
  Q_OBJECT
 public:
  explicit SubmitButton(const QString& text, QWidget* parent = nullptr);
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  Loading* spinner() const { return spinner_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString text_;
  Loading* spinner_;
  bool busy_ = false;
};

// Runs `apply` when `view` is shown and whenever its window is resized, for as long as `view`
// lives: for layouts that change at the wide-window limit.
void followWindowWidth(QWidget* view, std::function<void()> apply);

// Keeps `edit` and `text` equal both ways for as long as `edit` lives; `text` must outlive it.
void bindText(QLineEdit* edit, Rx<QString>& text);
// A masked input that keeps on-screen keyboards from suggesting or remembering what is typed.
QLineEdit* newPasswordEdit();
// A form row: the label above its input.
QWidget* labeled(const QString& label, QWidget* input);

// A page body: the app bar over a scroll area whose content has a margin of 16.
QWidget* titledScrollPage(QWidget* page, const QString& title, QWidget* content);

}  // namespace velkan
