#include "pages/my/menu_item.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "pages/my/my_page_controller.h"
#include "utils/format/format.h"
#include "widgets/app_bar.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

constexpr int kWideMargin = 16;

}  // namespace

bool MenuItem::holds(const MenuItem* item) const {
  for (const auto& child : children)
    if (child.get() == item) return true;
  return false;
}

MenuRow::MenuRow(MenuItem* item, MyPageController* controller, QWidget* parent)
    : QWidget(parent), item_(item), controller_(controller) {
  setMinimumHeight(48);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(16);
  icon_ = new QLabel;
  icon_->setFixedSize(24, 24);
  row->addWidget(icon_);
  // Once in the row: shown before, it would stand as a window of its own for a moment, which takes
  // the keyboard from the app's window.
  icon_->setVisible(item_->icon != MenuIcon::None);
  title_ = new QLabel;
  title_->setTextFormat(Qt::PlainText);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(title_, 1);
  if (item_->trailing) {
    trailing_ = item_->trailing();
    row->addWidget(trailing_);
  }
  if (item_->enabled()) setCursor(Qt::PointingHandCursor);
  setEnabled(item_->enabled());
  // A row is a button for the keyboard as for the hand: Tab comes to it, Enter or Space opens it.
  makeTapTarget(this, [this] { tap(); });
  watch(
      this, [this] { restyle(); }, controller_->activeMenuItem);
}

bool MenuRow::highlighted() const {
  const MenuItem* active = controller_->activeMenuItem();
  return active && (active == item_ || item_->holds(active));
}

bool MenuRow::selected() const { return highlighted() && lg(this); }

QColor MenuRow::textColor() const {
  const bool dark = isDark(this);
  if (selected()) return palette().color(QPalette::WindowText);  // the scheme's on-surface colour
  return highlighted() ? titleTextColor(dark) : bodyTextColor(dark);
}

void MenuRow::restyle() {
  const QColor color = textColor();
  icon_->setPixmap(menuIcon(item_->icon, color));
  QPalette p = title_->palette();
  p.setColor(QPalette::WindowText, color);
  title_->setPalette(p);
  const int margin = lg(this) ? kWideMargin : 0;
  layout()->setContentsMargins(16 + margin, 0, 16 + margin, 0);
  update();
}

void MenuRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // One line, cut with an ellipsis.
  title_->setText(title_->fontMetrics().elidedText(item_->title, Qt::ElideRight, std::max(0, title_->width())));
  restyle();
}

void MenuRow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void MenuRow::paintEvent(QPaintEvent*) {
  if (!selected()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette().color(QPalette::Midlight));  // the theme's hover colour
  const QRectF pill = QRectF(rect()).adjusted(kWideMargin, 2, -kWideMargin, -2);
  const double radius = std::min(40.0, pill.height() / 2);
  p.drawRoundedRect(pill, radius, radius);
}

void MenuRow::tap() {
  if (!item_->enabled()) return;
  if (item_->action) {
    item_->action(this);
    return;
  }
  if (lg(this)) {
    // Wide: an entry shows in the right pane, a group opens in the left one.
    if (item_->children.empty())
      controller_->activateMenuItem(item_);
    else
      to(this, new MenuPage(item_, controller_));
    return;
  }
  to(this, item_->children.empty() ? item_->page() : new MenuPage(item_, controller_));
}

MenuPage::MenuPage(MenuItem* group, MyPageController* controller, QWidget* parent) : Page(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(group->title));
  for (const auto& child : group->children) {
    auto* row = new MenuRow(child.get(), controller);
    rows_.append(row);
    column->addWidget(row);
  }
  column->addStretch();
}

}  // namespace velkan
