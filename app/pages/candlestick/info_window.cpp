/*
 * Builds the window shown for one candlestick bar: a margined Panel holding nine label and value
 * rows and, when the registered chart controller has orders under the bar's timeKey, an OrderList
 * table of that bar's traded orders. OrderList::rowTexts turns each order into seven cells in the
 * order of the table's headings, and the OrderList constructor adds one row per order with traded
 * volume. The value labels are kept in row order for values(). sizeHint adds the fixed margins
 * around the panel and caps its height at kMaxHeight.
 */
#include "pages/candlestick/info_window.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "framework/registry.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "utils/format/format.h"
#include "utils/format/number_text.h"
#include "utils/message_rules/records.h"

namespace velkan {

namespace {

using goproto::quant::db_model::Order;
namespace records = gateway::rules::records;

// kMarginSide and kMarginTop are the outer layout's margins around the panel, and sizeHint adds
// them back, so a change here changes the reported size as well.
constexpr int kMarginSide = 8;
constexpr int kMarginTop = 32;
constexpr int kPadding = 8;
constexpr int kLabelWidth = 40;

// A one-line text that ends with an ellipsis when it is too long for its width.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // A minimum width of 0 lets the layout squeeze the label below its text's width, and paintEvent
  // then shortens the text instead of the row growing.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    // The text is elided against the label's current width, so a wider window shows more of it.
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }
};

// The window's box: it keeps every click, so the chart under it never sees one.
class Panel : public QWidget {
 public:
  Panel() {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
  }

 protected:
  // Accepting each mouse event stops it from passing on to the parent widgets, which is how the
  // chart under the panel never receives it.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
  void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

QStringList OrderList::rowTexts(const Order& order) {
  const auto kind = gateway::rules::labelOf(records::orderKindLabels(), order.ordertype());
  // "2024-05-06T09:30:15" shows as "05-06 09:30:15".
  QString time = QString::fromStdString(order.datecreated()).mid(5, 14);
  time.replace(QLatin1Char('T'), QLatin1Char(' '));
  // These cells must stay in the same order as the headings in the constructor. A direction of 0
  // reads as a buy and any other value as a sell. An order kind with no label gives an empty cell.
  return {QString::fromStdString(order.orderconditionname()),
          decimal(order.orderprice(), FigureKind::price),
          decimal(order.ordertradedvolume(), FigureKind::volume),
          kind ? utf8Text(*kind) : QString(),
          order.buydirection() == 0 ? QStringLiteral("买入") : QStringLiteral("卖出"),
          records::orderSucceeded(order) ? QStringLiteral("成功") : QStringLiteral("失败"),
          time};
}

OrderList::OrderList(const std::vector<Order>& orders, QWidget* parent) : QTableWidget(parent) {
  const QStringList headings{QStringLiteral("条件"), QStringLiteral("价格"), QStringLiteral("成交"),
                             QStringLiteral("类型"), QStringLiteral("方向"), QStringLiteral("状态"),
                             QStringLiteral("时间")};
  setColumnCount(static_cast<int>(headings.size()));
  setHorizontalHeaderLabels(headings);
  verticalHeader()->hide();
  setEditTriggers(NoEditTriggers);
  setSelectionMode(NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setShowGrid(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The bottom viewport margin leaves kPadding of space under the last row.
  setViewportMargins(0, 0, 0, kPadding);
  QFont f = font();
  f.setPixelSize(10);
  setFont(f);
  horizontalHeader()->setFont(f);
  QPalette headerPalette = horizontalHeader()->palette();
  headerPalette.setColor(QPalette::ButtonText, palette().color(QPalette::Link));
  horizontalHeader()->setPalette(headerPalette);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Each row is the 10 px font's line height plus 6 px.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

  for (const Order& order : orders) {
    // Orders with no traded volume get no row, so the table can end up with no rows.
    if (!(order.ordertradedvolume() > 0)) continue;
    const int row = rowCount();
    insertRow(row);
    const QStringList cells = rowTexts(order);
    for (int c = 0; c < cells.size(); ++c) setItem(row, c, new QTableWidgetItem(cells[c]));
  }
  // Columns are sized once, after every row is in, and the horizontal scroll bar appears only when
  // they are wider than the panel.
  resizeColumnsToContents();
}

InfoWindow::InfoWindow(const CandlestickData& bar, bool wide, QWidget* parent)
    : QWidget(parent), width_(wide ? kWideWidth : kNarrowWidth) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kMarginSide, kMarginTop, kMarginSide, 0);
  panel_ = new Panel;
  panel_->setFixedWidth(width_);
  outer->addWidget(panel_);

  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(2);

  const double d = priceDifference(bar.close, bar.preSettlement);
  // Without either price the change is not known: "--", in the rows' own colour, no rise or fall.
  const QColor c = std::isnan(d) ? palette().color(QPalette::WindowText) : d > 0 ? kRiseColor : kFallColor;
  const double pct = calcChange(bar.preSettlement, bar.close, c).percent;
  // The bar time is floored to whole milliseconds since the epoch, which is the unit
  // fromMSecsSinceEpoch takes.
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(bar.time).time_since_epoch().count();
  // The exchanges' time, as the bar's order rows below give it.
  const QString time = standardDateTimeText(QDateTime::fromMSecsSinceEpoch(ms, exchangeTimeZone())).left(19);
  struct Row {
    const char16_t* label;
    QString value;
    bool colored;
  };
  // This array's order is the order of the rows on screen and of values(). Only the two change
  // rows take the rise or fall colour.
  const Row rows[] = {
      {u"时间", time, false},
      {u"开", decimal(bar.open, FigureKind::price), false},
      {u"高", decimal(bar.high, FigureKind::price), false},
      {u"低", decimal(bar.low, FigureKind::price), false},
      {u"收", decimal(bar.close, FigureKind::price), false},
      {u"平均价", decimal(bar.average, FigureKind::price), false},
      {u"涨跌额", decimal(d), true},
      {u"涨跌幅", changePercentText(pct, false), true},
      {u"成交量", decimal(bar.vol, FigureKind::volume), false},
  };
  for (const Row& r : rows) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* label = new QLabel(QString::fromUtf16(r.label));
    label->setFixedWidth(kLabelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, palette().color(QPalette::Link));
    label->setPalette(lp);
    auto* value = new ElidedLabel(r.value);
    QFont vf = value->font();
    vf.setWeight(QFont::Bold);
    value->setFont(vf);
    QPalette vp = value->palette();
    // Rows that are not coloured use the window's text colour, which is the same colour c takes
    // when the change is unknown.
    vp.setColor(QPalette::WindowText, r.colored ? c : palette().color(QPalette::WindowText));
    value->setPalette(vp);
    line->addWidget(label);
    line->addWidget(value, 1);
    column->addLayout(line);
    // The value labels are kept in the same top-to-bottom order that values() returns.
    valueLabels_.append(value);
  }

  // Without a registered controller, or with no orders under this bar's key, no table is made and
  // orders_ stays null, so orderList() returns null.
  if (const auto* page = Registry::findOrNull<CandlestickChartController>()) {
    const auto it = page->orderMap().find(bar.timeKey);
    if (it != page->orderMap().end() && !it->second.empty()) {
      orders_ = new OrderList(it->second);
      // A stretch of 1 gives the table whatever height the rows above leave.
      column->addWidget(orders_, 1);
    }
  }
}

QStringList InfoWindow::values() const {
  QStringList out;
  for (const QLabel* l : valueLabels_) out << l->text();
  return out;
}

QSize InfoWindow::sizeHint() const {
  // For example, a panel hint of 420 is capped to 300, so a wide window reports 8 + 300 + 8 = 316
  // by 32 + 300 = 332.
  const int panelHeight = std::min(panel_->sizeHint().height(), kMaxHeight);
  return {kMarginSide + width_ + kMarginSide, kMarginTop + panelHeight};
}

}  // namespace velkan
