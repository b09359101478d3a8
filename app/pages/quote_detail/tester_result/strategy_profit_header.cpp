/*
 * Draws the column labels of a profit list as flat push buttons, each tagged with a sort field,
 * and keeps the current sort in `state_`. A press on a sortable label folds its tag into that
 * state with `tester_result::pressed`, redraws every label and then passes the new field and
 * direction to the callback. `restyle` recolours every label from `state_` alone, so it runs after
 * construction, after each press and after a palette change.
 */
#include "pages/quote_detail/tester_result/strategy_profit_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "utils/format/format.h"

namespace velkan {

namespace {
constexpr int kTextPx = 12;
constexpr int kIconPx = 14;
constexpr int kMinHeight = 44;

// The switch arrows, turned a quarter clockwise for descending and three quarters for ascending.
QIcon directionIcon(const QColor& colour, bool ascending) {
  // The pixmap has twice the icon's pixels, and the painter's 2× scale lets the lines below stay
  // in the 14-unit icon space.
  QPixmap pixmap(kIconPx * 2, kIconPx * 2);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  // The rotation turns the drawing about the icon's centre (7, 7) rather than about its top-left
  // corner.
  p.translate(kIconPx / 2.0, kIconPx / 2.0);
  p.rotate(ascending ? 270 : 90);
  p.translate(-kIconPx / 2.0, -kIconPx / 2.0);
  QPen pen(colour, 1.4);
  p.setPen(pen);
  // Two arrows pointing left and right, one above the other.
  p.drawLine(QPointF(3, 5), QPointF(11, 5));
  // Each arrowhead is one stroke: the upper arrow's head leans up from its left end and the lower
  // arrow's head leans down from its right end, before the rotation.
  p.drawLine(QPointF(3, 5), QPointF(5.5, 2.5));
  p.drawLine(QPointF(11, 9), QPointF(3, 9));
  p.drawLine(QPointF(11, 9), QPointF(8.5, 11.5));
  return QIcon(pixmap);
}
}  // namespace

StrategyProfitHeader::StrategyProfitHeader(OnSort onSort, QWidget* parent)
    : QWidget(parent), onSort_(std::move(onSort)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(0);
  row->addWidget(labelBuilder(QStringLiteral("日期"), tester_result::kSortTime, Qt::AlignLeft), 1);
  auto* profit = labelBuilder(QStringLiteral("盈亏"), tester_result::kSortProfit, Qt::AlignRight);
  profit->setFixedWidth(100);
  row->addWidget(profit);
  auto* accumulated = labelBuilder(QStringLiteral("累计盈亏"), tester_result::kSortAccuProfit, Qt::AlignRight);
  accumulated->setFixedWidth(100);
  row->addWidget(accumulated);
  row->addSpacing(8);
  auto* remark = labelBuilder(QStringLiteral("备注"), tester_result::kSortNone, Qt::AlignRight);
  remark->setFixedWidth(50);
  row->addWidget(remark);
  restyle();
}

QPushButton* StrategyProfitHeader::labelBuilder(const QString& text, int tag, Qt::Alignment alignment) {
  auto* button = new QPushButton(this);
  button->setText(text);
  button->setFlat(true);
  button->setMinimumHeight(kMinHeight);
  button->setIconSize(QSize(kIconPx, kIconPx));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont f = button->font();
  f.setPixelSize(kTextPx);
  button->setFont(f);
  // With no callback no label can be pressed, and 备注 never can, so it never changes the sort
  // state.
  button->setEnabled(onSort_ && tag != tester_result::kSortNone);
  // The alignment is kept as a property because `restyle` rewrites the whole style sheet,
  // text-align included.
  button->setProperty("alignRight", alignment.testFlag(Qt::AlignRight));
  connect(button, &QPushButton::clicked, this, [this, tag] {
    // The state changes first, so the redraw and the callback both see the field and direction
    // that `sortState()` now returns.
    state_ = tester_result::pressed(state_, tag);
    restyle();
    if (onSort_) onSort_(state_.field, state_.ascending);
  });
  labels_.emplace_back(tag, button);
  return button;
}

QPushButton* StrategyProfitHeader::label(int tag) const {
  for (const auto& [t, button] : labels_)
    if (t == tag) return button;
  return nullptr;
}

void StrategyProfitHeader::restyle() {
  const QColor primary = palette().color(QPalette::Highlight);
  const QColor hint = hintColor(this);
  for (const auto& [tag, button] : labels_) {
    // 备注 is never highlighted, even when `state_.field` equals its tag.
    const bool sorted = tag != tester_result::kSortNone && tag == state_.field;
    const QColor colour = sorted ? primary : hint;
    const bool right = button->property("alignRight").toBool();
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; text-align: %2; }")
            .arg(colour.name(QColor::HexArgb), right ? QStringLiteral("right") : QStringLiteral("left")));
    // An unsorted label gets an empty icon, so the column sorted before loses its arrow.
    button->setIcon(sorted ? directionIcon(primary, state_.ascending) : QIcon());
  }
}

void StrategyProfitHeader::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Colours are baked into the style sheets and icons, so without this a palette change would
  // leave the labels in the old colours.
  if (event->type() == QEvent::PaletteChange) restyle();
}

}  // namespace velkan
