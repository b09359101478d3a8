/*
 * Shows one button per item and edits the bound repeated enum list in place. A click toggles that
 * item's value in the list, redraw sets each button's tick from checked, and then the owner's
 * callback runs. close clears the list pointer and the callback, so later clicks and checks read
 * nothing and change nothing. It then closes the Overlay that open wrapped around the dialog. The
 * owner's destruction also calls close.
 */
#include "widgets/form_field/multi_select_dialog.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/overlay.h"
#include "framework/page.h"
#include "widgets/line_icons.h"

namespace velkan::form {

// bound is not owned; it stays valid only while owner lives.
MultiSelectDialog::MultiSelectDialog(QWidget* owner, const BoundField* bound, QString title,
                                     std::vector<std::pair<int, QString>> items, std::function<void()> onChanged)
    : bound_(bound), items_(std::move(items)), onChanged_(std::move(onChanged)) {
  setObjectName(QStringLiteral("multiSelectDialog"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#multiSelectDialog{background:palette(window);border-radius:12px;}"
                     "#multiSelectDialog QPushButton{text-align:left;border-radius:0;padding:10px 16px;"
                     "background:transparent;}"
                     "#multiSelectDialog QPushButton:hover{background:palette(midlight);}"));
  setMinimumWidth(280);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 16, 0, 12);
  column->setSpacing(0);
  auto* heading = new QLabel(title);
  heading->setTextFormat(Qt::PlainText);
  heading->setContentsMargins(16, 0, 16, 8);
  QFont f = heading->font();
  f.setPixelSize(18);
  heading->setFont(f);
  column->addWidget(heading);
  // The index is captured per button; redraw sets the text and the icon.
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    auto* option = new QPushButton;
    option->setCursor(Qt::PointingHandCursor);
    option->setIconSize({16, 16});
    connect(option, &QPushButton::clicked, this, [this, i] { toggle(i); });
    column->addWidget(option);
    options_.append(option);
  }
  // The list lives in the field's message: once the field is gone, nothing may touch it.
  connect(owner, &QObject::destroyed, this, &MultiSelectDialog::close);
  redraw();
}

MultiSelectDialog* MultiSelectDialog::open(QWidget* owner, const BoundField* bound, QString title,
                                           std::vector<std::pair<int, QString>> items,
                                           std::function<void()> onChanged) {
  auto* dialog = new MultiSelectDialog(owner, bound, std::move(title), std::move(items), std::move(onChanged));
  // close finds this Overlay again through Overlay::of.
  new Overlay(dialog, Overlay::Placement::Center, true);
  // The focus on the first chosen option, as a list opens on its current item; Space toggles it,
  // Tab goes on to the others.
  QPushButton* current = dialog->options_.isEmpty() ? nullptr : dialog->options_.front();
  // Falls back to the first option when none is checked; with no items nothing takes the focus.
  for (int i = 0; i < dialog->options_.size(); ++i)
    if (dialog->checked(i)) {
      current = dialog->options_[i];
      break;
    }
  if (current) current->setFocus(Qt::OtherFocusReason);
  return dialog;
}

bool MultiSelectDialog::checked(int index) const {
  // After close every option reads unchecked.
  if (!bound_) return false;
  // Reads the list again on every call, so a redraw reads it once per option.
  const auto list = bound_->ref().enumNumbers(*bound_->message());
  return std::find(list.begin(), list.end(), items_[index].first) != list.end();
}

void MultiSelectDialog::toggle(int index) {
  if (!bound_) return;
  const int value = items_[index].first;
  // When removeEnum removes nothing, the value was absent and goes to the end. With the list [5,
  // 1], toggling 1 gives [5]; toggling it again gives [5, 1].
  if (!bound_->ref().removeEnum(*bound_->message(), value)) bound_->ref().appendEnum(*bound_->message(), value);
  redraw();
  // After the redraw, so the field's text follows the ticks.
  if (onChanged_) onChanged_();
}

void MultiSelectDialog::redraw() {
  // An unchecked option keeps the check's place, so that the texts stay in one column.
  QPixmap blank(options_.isEmpty() ? QSize(1, 1) : options_.front()->iconSize());
  blank.fill(Qt::transparent);
  const QIcon unchecked(blank);
  const QIcon tick = icons::check();
  for (int i = 0; i < options_.size(); ++i) {
    options_[i]->setIcon(checked(i) ? tick : unchecked);
    options_[i]->setText(items_[i].second);
  }
}

void MultiSelectDialog::close() {
  // Cleared first, so nothing reaches the message or the field while the overlay closes.
  bound_ = nullptr;
  onChanged_ = nullptr;
  if (Overlay* o = Overlay::of(this)) o->closeWith();
}

}  // namespace velkan::form
