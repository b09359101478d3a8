/*
 * Shows a test's profit records without copying them or making a widget per row. The model keeps
 * the shared records and a permutation of their indexes, and the delegate paints each visible row
 * from the record that the permutation points to. A header press re-sorts only the permutation,
 * through ProfitList::sort.
 */
#include "pages/quote_detail/tester_result/profit_list.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "pages/quote_detail/tester_result/profit_rows.h"
#include "pages/quote_detail/tester_result/strategy_profit_header.h"
#include "pages/quote_detail/tester_result/strategy_profit_item.h"
#include "utils/format/format.h"

namespace velkan {

namespace {

// A null record pointer becomes one static empty vector, so records_ can always be dereferenced
// and a list made without records has zero rows.
const ProfitRecords& orEmpty(const ProfitRecords& records) {
  static const ProfitRecords empty =
      std::make_shared<const std::vector<goproto::quant::trade_report::StrategyProfitItem>>();
  return records ? records : empty;
}

// Draws the rows with the row painter, so a million rows cost no widgets.
class ProfitRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* model = static_cast<const ProfitListModel*>(index.model());
    paintProfitRow(*painter, option.rect, option.widget, &model->item(index.row()));
  }
  // Width 0 leaves the width to the view, and every row gets the same fixed height, which matches
  // the uniform item sizes set on the view.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, ProfitList::kRowHeight}; }
};

}  // namespace

ProfitListModel::ProfitListModel(ProfitRecords records, QObject* parent)
    : QAbstractListModel(parent), records_(orEmpty(records)), order_(tester_result::sortedRows(*records_, 0, true)) {}

int ProfitListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

QVariant ProfitListModel::data(const QModelIndex& index, int role) const {
  // Only the accessible text is served; everything visible is painted by the delegate from item().
  if (!index.isValid() || role != Qt::AccessibleTextRole) return {};
  const auto& p = item(index.row());
  return tester_result::profitTimeText(p.tradingtime()) + QLatin1Char(' ') + tester_result::profitText(p.profit());
}

const goproto::quant::trade_report::StrategyProfitItem& ProfitListModel::item(int row) const {
  return (*records_)[order_[static_cast<std::size_t>(row)]];
}

void ProfitListModel::sort(int tag, bool ascending) {
  // This is a reset rather than moved rows because any row may land anywhere, though the row count
  // stays the same.
  beginResetModel();
  order_ = tester_result::sortedRows(*records_, tag, ascending);
  endResetModel();
}

ProfitList::ProfitList(ProfitRecords items, QWidget* parent) : QWidget(parent) {
  model_ = new ProfitListModel(std::move(items), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new StrategyProfitHeader([this](int tag, bool ascending) { sort(tag, ascending); }, this);
  column->addWidget(header_);
  empty_ = new QLabel(QStringLiteral("暂无数据"), this);
  QPalette hint = empty_->palette();
  hint.setColor(QPalette::WindowText, hintColor(this));
  empty_->setPalette(hint);
  empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  empty_->setContentsMargins(0, 8, 0, 0);
  // The label is set only once, because sorting only permutes rows and the count never changes for
  // the list's life.
  empty_->setVisible(model_->rowCount() == 0);
  column->addWidget(empty_);
  view_ = new QListView(this);
  view_->setModel(model_);
  view_->setItemDelegate(new ProfitRowDelegate(view_));
  view_->setUniformItemSizes(true);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  column->addWidget(view_, 1);
}

void ProfitList::sort(int tag, bool ascending) { model_->sort(tag, ascending); }

}  // namespace velkan
