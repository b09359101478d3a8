/*
 * Defines the columns of an orders table. Each column has a width, a header and a cell builder
 * wrapped by cell, so that a null row gets a placeholder cell; numeric columns also have a
 * valueGetter that returns 0 for a null row. Cells are small 12 px widgets. The "操作" cell calls
 * the caller's CancelHandler, the "合约" cell opens the quote detail, and the "状态" colour comes from
 * statusColour. Texts come from the order_rules and records helpers.
 */
#include "pages/instrument_trading/order_columns.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

#include "pages/instrument_trading/order_rules.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "utils/format/format.h"
#include "utils/message_rules/records.h"
#include "widgets/shrink_label.h"

namespace velkan::instrument_trading {

namespace records = gateway::rules::records;

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// 合约 holds an option's code whole (IO2606-C-4000, m2701-C-2650) and a blank before 类型 beside
// it; a code longer still is elided before the blank, never run into the type.
constexpr int kCodeWidth = 112;
// Used as the code column's right padding and taken off the elide width, leaving 112 - 8 = 104 px
// for the text.
constexpr int kCodeGap = 8;

// Small body text, set on every cell itself: the styled buttons do not follow the row's font.
template <class W>
W* small(W* w) {
  QFont f = w->font();
  f.setPixelSize(12);
  w->setFont(f);
  return w;
}

QLabel* label(const QString& text, std::optional<QColor> colour = std::nullopt) {
  // Without a colour, the label keeps its palette's default text colour.
  auto* l = small(new QLabel(text));
  if (colour) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, *colour);
    l->setPalette(p);
  }
  return l;
}

QWidget* shrinking(const QString& text) {
  // Starts at 12 px with a minimum pixel size of 8.
  auto* l = new ShrinkLabel(text, 12);
  l->setMinimumPixelSize(8);
  return l;
}

// Placeholder rows of the first load show the grid's grey bars: a table on its way never stands
// blank.
template <class F>
std::function<QWidget*(const Order*)> cell(F build) {
  // The builder is copied into the returned function, so it stays valid after orderColumns
  // returns.
  return [build](const Order* o) -> QWidget* { return o ? build(*o) : placeholderCell(); };
}

}  // namespace

QColor errorColour() { return QColor(0xBA, 0x1A, 0x1A); }

std::optional<QColor> statusColour(const QWidget* context, std::int32_t status) {
  // Error tone maps to errorColour, Hint tone to the widget's hint colour, and any other tone to
  // no override.
  switch (records::orderStatusTone(status)) {
    case gateway::rules::Tone::Error:
      return errorColour();
    case gateway::rules::Tone::Hint:
      return hintColor(context);
    default:
      return std::nullopt;
  }
}

std::vector<DataGridColumn<Order>> orderColumns(CancelHandler cancel) {
  return {
      {.width = 48, .label = "操作", .cellBuilder = cell([cancel](const Order& o) -> QWidget* {
                                       // Only a cancellable status gets a button; any other row
                                       // shows "--" in the system fixed-width font.
                                       if (records::orderCancellable(o.status())) {
                                         auto* b = small(new QPushButton("撤单"));
                                         b->setFlat(true);
                                         b->setCursor(Qt::PointingHandCursor);
                                         // The order is captured by value, so the handler receives
                                         // the row as it was when the cell was built. The
                                         // connection's context is the button, so it ends with the
                                         // button. An empty handler makes the click do nothing.
                                         QObject::connect(b, &QPushButton::clicked, b, [b, cancel, o] {
                                           if (cancel) cancel(b, o);
                                         });
                                         return b;
                                       }
                                       auto* dash = new QLabel("--");
                                       dash->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
                                       return small(dash);
                                     })},
      {.width = kCodeWidth,
       .label = "合约",
       .cellBuilder = cell([](const Order& o) -> QWidget* {
         const QString id = qs(o.instrumentid());
         auto* b = small(new QPushButton);
         // The code is elided to 104 px, and the tooltip carrying the full code is set only when
         // the code was shortened.
         b->setText(b->fontMetrics().elidedText(id, Qt::ElideRight, kCodeWidth - kCodeGap));
         if (b->text() != id) b->setToolTip(id);
         b->setFlat(true);
         b->setStyleSheet("QPushButton{border:none;text-align:left;padding:0;}");
         b->setCursor(Qt::PointingHandCursor);
         // The instrument and exchange ids of the row are copied into the message that opens the
         // quote detail.
         goproto::quant::admin::InstrumentCodeInfo code;
         code.set_instrumentid(o.instrumentid());
         code.set_exchangeid(o.exchangeid());
         QObject::connect(b, &QPushButton::clicked, b, [b, code] { openQuoteDetail(b, code); });
         return b;
       }),
       .padding = QMargins(0, 0, kCodeGap, 0)},
      {.width = 64, .label = "类型", .cellBuilder = cell([](const Order& o) -> QWidget* {
                                       return label(qs(typeText(o)));
                                     })},
      {.width = 100,
       .label = "报单价格",
       .cellBuilder = cell([](const Order& o) -> QWidget* { return label(decimal(o.orderprice())); }),
       .valueGetter = [](const Order* o) { return o ? o->orderprice() : 0.0; }},
      {.width = 100,
       .label = "成交价",
       // The book holds 0 for an order that traded nothing: no price, not a price of 0.
       .cellBuilder = cell([](const Order& o) { return shrinking(decimal(o.pricetraded(), FigureKind::price)); }),
       .valueGetter = [](const Order* o) { return o ? o->pricetraded() : 0.0; }},
      {.width = 100,
       .label = "平仓盈亏",
       .cellBuilder = cell([](const Order& o) -> QWidget* {
         // Zero counts as a rise: only a negative profit takes kFallColor.
         return label(decimal(o.closeprofit()), o.closeprofit() >= 0 ? kRiseColor : kFallColor);
       }),
       .valueGetter = [](const Order* o) { return o ? o->closeprofit() : 0.0; }},
      {.width = 92, .label = "成交/报单量", .cellBuilder = cell([](const Order& o) -> QWidget* {
                                              // Traded volume over ordered volume, for example
                                              // 3/10 for an order of 10 with 3 filled.
                                              return label(decimal(o.ordertradedvolume()) + "/" +
                                                           decimal(o.ordervolume()));
                                            })},
      {.width = 140, .label = "报单时间", .cellBuilder = cell([](const Order& o) -> QWidget* {
                                            return label(qs(records::orderTimeText(o)));
                                          })},
      {.width = 72,
       .label = "状态",
       .cellBuilder = cell([](const Order& o) -> QWidget* {
         // The label itself is the context, so the hint colour comes from its own palette.
         auto* l = label(qs(statusText(o.status())));
         if (auto colour = statusColour(l, o.status())) {
           QPalette p = l->palette();
           p.setColor(QPalette::WindowText, *colour);
           l->setPalette(p);
         }
         return l;
       }),
       .valueGetter = [](const Order* o) { return o ? static_cast<double>(o->status()) : 0.0; }},
      {.width = 120, .label = "触发条件", .cellBuilder = cell([](const Order& o) -> QWidget* {
                                            auto* l = label(qs(records::orderTriggerText(o)));
                                            l->setWordWrap(true);
                                            QFont f = l->font();
                                            f.setPixelSize(11);
                                            l->setFont(f);
                                            // The height is capped at two line spacings of the 11
                                            // px font, so wrapped trigger text shows at most two
                                            // lines.
                                            l->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2);
                                            return l;
                                          })},
  };
}

}  // namespace velkan::instrument_trading
