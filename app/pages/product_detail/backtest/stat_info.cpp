/*
 * Builds the statistics card from backtest::statRows, one fixed-height item per row. Each item
 * shows its label, with a help icon when the row has a key, pushed to the right of its left half
 * and its value in the right half. The items are children of a private grid widget that positions
 * them itself rather than through a layout. On each resize the grid picks a column count for the
 * width, sets each item's geometry row by row and reports the height those rows need. The grid
 * sits inside a skeleton, which shows as loading while no fund figures were given.
 */
#include "pages/product_detail/backtest/stat_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

#include "pages/product_detail/backtest/backtest_stat_rows.h"
#include "utils/format/format.h"
#include "widgets/skeleton.h"
#include "widgets/wiki_tip.h"

namespace velkan {

namespace {
constexpr int kTextPx = 12;
constexpr int kHalfGap = 16;
constexpr int kCardPadding = 8;

QFont pixelFont(const QWidget* w, int weight = QFont::Normal) {
  QFont f = w->font();
  f.setPixelSize(kTextPx);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}
}  // namespace

BacktestStatItem::BacktestStatItem(const QString& label, const QString& value, const QString& wikiKey, QWidget* parent)
    : QWidget(parent) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kHalfGap);
  auto* left = new QWidget(this);
  auto* leftRow = new QHBoxLayout(left);
  leftRow->setContentsMargins(0, 0, 0, 0);
  leftRow->setSpacing(2);
  // The stretch before the tip and label pushes both against the middle of the row.
  leftRow->addStretch(1);
  if (!wikiKey.isEmpty()) {
    tip_ = new WikiTip(wikiKey, left);
    leftRow->addWidget(tip_);
  }
  label_ = new QLabel(label, left);
  label_->setFont(pixelFont(this));
  QPalette hint = label_->palette();
  hint.setColor(QPalette::WindowText, hintColor(this));
  label_->setPalette(hint);
  leftRow->addWidget(label_);
  value_ = new QLabel(value, this);
  value_->setFont(pixelFont(this, QFont::Medium));
  value_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(left, 1);
  row->addWidget(value_, 1);
}

QString BacktestStatItem::label() const { return label_->text(); }
QString BacktestStatItem::value() const { return value_->text(); }
void BacktestStatItem::setValue(const QString& value) { value_->setText(value); }

// Places the items in columns of at most the cell width, row by row, and takes the height of
// its rows (the page around it scrolls).
class BacktestStatInfo::Grid : public QWidget {
 public:
  Grid(BacktestStatInfo* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const int columns = backtest::statColumns(width);
    // This is ceiling division: 29 items in 2 columns give (29 + 1) / 2 = 15 rows, and 15 × 24 =
    // 360 px.
    const int rows = (int(owner_->items_.size()) + columns - 1) / columns;
    return rows * BacktestStatItem::kHeight;
  }
  // The hint asks for the height at one cell's maximum width, so the preferred size follows the
  // column rule at that width.
  QSize sizeHint() const override { return {backtest::kStatCellMaxWidth, heightForWidth(backtest::kStatCellMaxWidth)}; }
  void place(int width) {
    const int columns = backtest::statColumns(width);
    owner_->columns_ = columns;
    // Integer division leaves any remainder empty at the right edge: if 1001 px gives 2 columns,
    // each cell is 500 px and the last pixel stays unused.
    const int cell = width / columns;
    for (std::size_t i = 0; i < owner_->items_.size(); ++i) {
      const int r = int(i) / columns, c = int(i) % columns;
      owner_->items_[i]->setGeometry(c * cell, r * BacktestStatItem::kHeight, cell, BacktestStatItem::kHeight);
    }
    // No layout measures the hand-placed items, so this minimum height is what makes the
    // surrounding layout give the grid room for every row.
    setMinimumHeight(heightForWidth(width));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place(event->size().width());
  }

 private:
  BacktestStatInfo* owner_;
};

BacktestStatInfo::BacktestStatInfo(const goproto::quant::trade_report::BacktestFundInfo* fundInfo,
                                   const goproto::quant::trade_report::InvestStatInfo* investStat, QWidget* parent)
    : QWidget(parent) {
  // The grid is created without a parent and is handed to the skeleton below. The items are made
  // as the grid's children so it can place them.
  grid_ = new Grid(this, nullptr);
  for (const auto& row : backtest::statRows(fundInfo, investStat)) {
    items_.push_back(new BacktestStatItem(row.label, row.value, row.wikiKey, grid_));
  }
  skeleton_ = new Skeleton(grid_, this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, kCardPadding, 0, kCardPadding);
  column->setSpacing(0);
  column->addWidget(skeleton_);
  // Only the fund figures decide loading: missing trade statistics alone still show the card with
  // its unset values.
  skeleton_->setLoading(fundInfo == nullptr);
  // The first placement happens before the widget has a real size, and qMax keeps the width at
  // least 1. Every later resize places the items again.
  grid_->place(qMax(1, width()));
}

bool BacktestStatInfo::loading() const { return skeleton_->loading(); }

void BacktestStatInfo::showUnknown() {
  // Only the values change: labels and help icons stay, and the card stops loading even if it
  // never had fund figures.
  for (BacktestStatItem* item : items_) item->setValue(utf8Text(kNoFigure));
  skeleton_->setLoading(false);
}

}  // namespace velkan
