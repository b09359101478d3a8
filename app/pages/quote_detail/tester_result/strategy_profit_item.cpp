/*
 * Lays a profit row out from its right edge: the remark, a gap, then the accumulated and profit
 * cells at fixed widths, leaving the rest on the left to the time. With no record it fills those
 * same cells with rounded grey bars. With a record it writes each text through `cell`, which picks
 * a font that fits the cell's width. The widget only holds an optional record and paints itself
 * through the same function.
 */
#include "pages/quote_detail/tester_result/strategy_profit_item.h"

#include <QPainter>

#include "pages/quote_detail/tester_result/profit_rows.h"
#include "utils/format/format.h"
#include "widgets/shrink_label.h"

namespace velkan {

namespace {
constexpr int kSide = 16;
constexpr int kAmountWidth = 80;
constexpr int kGap = 8;
constexpr int kRemarkWidth = 50;
constexpr int kRowTextPx = 12;
constexpr int kMinTextPx = 8;

void cell(QPainter& p, const QRect& r, const QFont& base, const QString& text, Qt::Alignment alignment) {
  // The font shrinks from the base size, but never below `kMinTextPx`, and the text is then fitted
  // to the cell's width in that font.
  const QFont font = ShrinkLabel::fittedFont(base, text, r.width(), kMinTextPx);
  p.setFont(font);
  p.drawText(r, alignment | Qt::AlignVCenter, ShrinkLabel::fittedText(font, text, r.width()));
}
}  // namespace

void paintProfitRow(QPainter& p, const QRect& rect, const QWidget* context,
                    const goproto::quant::trade_report::StrategyProfitItem* item) {
  // For a 360 px rect at x 0, right() is 359, so `right` is 344: the remark spans 294–343, the
  // accumulated profit 206–285, the profit 126–205, and the time starts at 16 with a width of 110.
  const int right = rect.right() + 1 - kSide;
  const QRect remark(right - kRemarkWidth, rect.top(), kRemarkWidth, rect.height());
  const QRect accumulated(remark.left() - kGap - kAmountWidth, rect.top(), kAmountWidth, rect.height());
  const QRect profit(accumulated.left() - kAmountWidth, rect.top(), kAmountWidth, rect.height());
  // `std::max` keeps the time cell's width at zero, never negative, when the rect is narrower than
  // the fixed cells.
  const QRect time(rect.left() + kSide, rect.top(), std::max(0, profit.left() - rect.left() - kSide), rect.height());
  // Pen, brush and font changes are undone at both returns, because the lists paint every row with
  // one painter.
  p.save();
  if (!item) {
    QColor grey = context->palette().color(QPalette::PlaceholderText);
    grey.setAlphaF(0.35f);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    // The bars are 12 px high and centred: in a 32 px row, y is top + 10.
    const int bar = 12, y = rect.top() + (rect.height() - bar) / 2;
    // The time bar covers two thirds of its cell, and the other bars are inset 16 px from the left
    // of theirs.
    for (const QRect& r : {time.adjusted(0, 0, -time.width() / 3, 0), profit.adjusted(16, 0, 0, 0),
                           accumulated.adjusted(16, 0, 0, 0), remark.adjusted(16, 0, 0, 0)}) {
      p.drawRoundedRect(QRect(r.left(), y, r.width(), bar), 4, 4);
    }
    p.restore();
    return;
  }
  QFont base = context->font();
  base.setPixelSize(kRowTextPx);
  const QColor text = context->palette().color(QPalette::WindowText);
  p.setPen(text);
  cell(p, time, base, tester_result::profitTimeText(item->tradingtime()), Qt::AlignLeft);
  // Only the profit cell takes the rise or fall colour; the pen goes back to the text colour right
  // after it.
  switch (tester_result::profitTone(item->profit())) {
    case tester_result::ProfitTone::Rise:
      p.setPen(kRiseColor);
      break;
    case tester_result::ProfitTone::Fall:
      p.setPen(kFallColor);
      break;
    case tester_result::ProfitTone::Default:
      break;
  }
  cell(p, profit, base, tester_result::profitText(item->profit()), Qt::AlignRight);
  p.setPen(text);
  cell(p, accumulated, base, decimal(item->accuprofit()), Qt::AlignRight);
  cell(p, remark, base, QString::fromStdString(item->remark()), Qt::AlignRight);
  p.restore();
}

StrategyProfitItemWidget::StrategyProfitItemWidget(std::optional<goproto::quant::trade_report::StrategyProfitItem> item,
                                                   QWidget* parent)
    : QWidget(parent), item_(std::move(item)) {
  setFixedHeight(kHeight);
}

void StrategyProfitItemWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A widget without a record passes null, so it paints the placeholder.
  paintProfitRow(p, rect(), this, item_ ? &*item_ : nullptr);
}

}  // namespace velkan
