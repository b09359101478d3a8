/*
 * Builds the widgets of a back-test result body. ResultTabs wraps an exclusive button group whose
 * ids are the tab positions, and re-emits clicks as chosen. Each free function returns a new
 * widget owned by the given parent, and a null record list is turned into an empty one before it
 * reaches the order or profit list. RecordTable and recordTable show a shared list as a read-only
 * table, or as a centred placeholder when the list is empty.
 */
#include "pages/quote_detail/deep_test/result_views.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "pages/instrument_trading/orders.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "pages/quote_detail/tester_result/profit_list.h"
#include "utils/format/format.h"
#include "utils/message_rules/labels.h"
#include "utils/message_rules/records.h"
#include "widgets/loading.h"

namespace velkan {
namespace {

namespace records = gateway::rules::records;
using goproto::quant::db_model::Order;
using goproto::quant::trade_report::StrategyProfitItem;

// A read-only table over a shared record list: the list is held, never copied.
template <class T>
class RecordTable : public QAbstractTableModel {
 public:
  // One column: its header text, and how a cell's text is made from a record.
  struct Column {
    QString title;
    std::function<QString(const T&)> text;
  };
  RecordTable(deep_test::RecordList<T> rows, std::vector<Column> columns, QObject* parent)
      : QAbstractTableModel(parent), rows_(std::move(rows)), columns_(std::move(columns)) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat table: child indexes have no rows, and a null list gives none.
    return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Only the display role gets text; the column's function formats the record on each request,
    // so no cell text is stored.
    return columns_[index.column()].text((*rows_)[index.row()]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // Header text is given only for horizontal sections; recordTable hides the vertical header.
    return columns_[section].title;
  }

 private:
  deep_test::RecordList<T> rows_;
  std::vector<Column> columns_;
};

template <class T>
QWidget* recordTable(deep_test::RecordList<T> rows, std::vector<typename RecordTable<T>::Column> columns,
                     QWidget* parent) {
  // A null or empty list gets a centred label instead of an empty table.
  if (!rows || rows->empty()) {
    auto* empty = new QLabel(QStringLiteral("暂无数据"), parent);
    empty->setAlignment(Qt::AlignCenter);
    return empty;
  }
  auto* view = new QTableView(parent);
  // The model is parented to the view, so it is deleted with the view and holds the list that
  // long.
  view->setModel(new RecordTable<T>(std::move(rows), std::move(columns), view));
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(32);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

}  // namespace

ResultTabs::ResultTabs(std::initializer_list<const char*> labels, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  int i = 0;
  for (const char* label : labels) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(label));
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(32);
    // Ids follow the label order, so an id is the tab's index, starting at 0.
    group_->addButton(b, i++);
    row->addWidget(b);
  }
  group_->setExclusive(true);
  // The first tab starts chosen; with no labels there is no button, and current() gives -1.
  if (auto* first = group_->button(0)) first->setChecked(true);
  // idClicked fires only on clicks, so setCurrent moves the choice without emitting chosen.
  connect(group_, &QButtonGroup::idClicked, this, &ResultTabs::chosen);
}

void ResultTabs::setCurrent(int index) {
  // An index with no button is ignored.
  if (auto* b = group_->button(index)) b->setChecked(true);
}
int ResultTabs::current() const { return group_->checkedId(); }
int ResultTabs::count() const { return static_cast<int>(group_->buttons().size()); }

QWidget* waitingView(const QString& text, QWidget* parent) {
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("waitingView"));
  auto* column = new QVBoxLayout(view);
  // The stretches above and below keep the spinner and text centred vertically.
  column->addStretch(1);
  auto* spinner = new Loading(view);
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  auto* label = new QLabel(text, view);
  label->setObjectName(QStringLiteral("waitingText"));
  QPalette p = label->palette();
  // The hint colour is read once, from the view's palette at creation.
  p.setColor(QPalette::WindowText, hintColor(view));
  label->setPalette(p);
  column->addWidget(label, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return view;
}

QWidget* errorView(const QString& message, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QStringLiteral("errorView"));
  // The label is resized to the area's width, so the text wraps and only its height scrolls.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Made without a parent; setWidget hands it to the scroll area.
  auto* label = new QLabel(message);
  label->setObjectName(QStringLiteral("errorText"));
  // Plain text, so markup characters in the message are shown as they are.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  label->setContentsMargins(16, 16, 16, 16);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, kErrorColor);
  label->setPalette(p);
  scroll->setWidget(label);
  return scroll;
}

QWidget* reportView(const goproto::quant::trade_report::GetSimulatorTestResultRsp& result,
                    std::function<void(std::int64_t)> onDateTap, QWidget* parent) {
  auto* view = new TesterReport(
      result, [onDateTap = std::move(onDateTap)](qint64 day) { onDateTap(day); }, parent);
  view->setObjectName(QStringLiteral("reportView"));
  return view;
}

QWidget* ordersView(const deep_test::RecordList<Order>& orders, QWidget* parent) {
  // A null list is shown as an empty one.
  auto* view = new instrument_trading::OrderList(orders ? *orders : std::vector<Order>{}, parent);
  view->setObjectName(QStringLiteral("ordersView"));
  return view;
}

QWidget* profitsView(const deep_test::RecordList<StrategyProfitItem>& profits, QWidget* parent) {
  // ProfitList takes the shared list itself; a null one is replaced by a new empty list.
  auto* view = new ProfitList(profits ? profits : std::make_shared<const std::vector<StrategyProfitItem>>(), parent);
  view->setObjectName(QStringLiteral("profitsView"));
  return view;
}

}  // namespace velkan
