#include "pages/quotes/quote_columns.h"

#include <cmath>
#include <limits>

#include "utils/format/format.h"
#include "utils/format/number_text.h"
#include "utils/message_rules/quote.h"

namespace velkan {
namespace {

using quotes::QuoteInfo;
namespace rules = gateway::rules::quote;

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A figure as the row holds it: not a number ("--", and after every figure in a sort) where it
// is none or cannot be true.
double figure(double value, FigureKind kind) { return impossibleFigure(value, kind) ? kUnknown : value; }

// A favourite kept without its day's statistics makes a row of its own fields alone: every record
// of a day names its trading day, and a row without one knows none of the day's figures.
bool dayKnown(const QuoteInfo& q) { return q.stat.tradingday() != 0; }

// A figure of the day's record; not a number while the row has no record.
double dayFigure(const QuoteInfo& q, double value, FigureKind kind) {
  return dayKnown(q) ? figure(value, kind) : kUnknown;
}

// The row shows the previous settlement its changes are measured against (昨结): a change against
// one it shows as "--" cannot be told as a figure either.
bool referenceShown(const QuoteInfo& q) {
  return !std::isnan(dayFigure(q, q.stat.presettlementprice(), FigureKind::price));
}

double priceChange(const QuoteInfo& q) { return referenceShown(q) ? rules::priceChange(q.bar) : kUnknown; }

double changePercent(const QuoteInfo& q) { return referenceShown(q) ? rules::changePercent(q.bar) : kUnknown; }

// The figures of the columns, from the row's bar (changes, prices, volume) and its day's record.
double lastPrice(const QuoteInfo& q) { return figure(q.bar.close(), FigureKind::price); }
double volume(const QuoteInfo& q) { return figure(q.bar.volume(), FigureKind::volume); }
double openInterest(const QuoteInfo& q) { return dayFigure(q, q.stat.openinterest(), FigureKind::volume); }
double amplitude(const QuoteInfo& q) { return rules::amplitude(q.bar); }
double capitalHeld(const QuoteInfo& q) { return dayFigure(q, q.stat.depositcapitalvalue(), FigureKind::holding); }
double capitalFlow(const QuoteInfo& q) { return dayFigure(q, q.stat.captialflowvalue(), FigureKind::amount); }
double previousSettlement(const QuoteInfo& q) { return dayFigure(q, q.stat.presettlementprice(), FigureKind::price); }
double previousClose(const QuoteInfo& q) { return figure(q.bar.preclose(), FigureKind::price); }

QString cellDecimal(double v) { return decimal(v); }
QString cellCompact(double v) { return compactDecimal(v); }
QString cellPercent(double v) { return percent(v); }
QString cellChangePercent(double v) { return percent(v / 100); }

// A column whose cell is `text` of its figure and which sorts by that figure.
QuoteColumn column(const char16_t* title, int width, double (*value)(const QuoteInfo&), QString (*text)(double),
                   bool shrinking) {
  return {QString::fromUtf16(title), width, [value, text](const QuoteInfo& q) { return text(value(q)); },
          [value](const QuoteInfo& q) -> std::optional<double> { return value(q); }, shrinking};
}

}  // namespace

const std::vector<QuoteColumn>& quoteColumns() {
  static const std::vector<QuoteColumn> columns = {
      column(u"最新", 100, lastPrice, cellDecimal, true),
      column(u"涨幅", 80, changePercent, cellChangePercent, false),
      column(u"涨跌", 80, priceChange, cellDecimal, true),
      column(u"成交量", 100, volume, cellDecimal, true),
      column(u"持仓量", 100, openInterest, cellDecimal, true),
      column(u"振幅", 80, amplitude, cellPercent, false),
      column(u"沉淀资金", 100, capitalHeld, cellCompact, false),
      column(u"资金流向", 100, capitalFlow, cellCompact, false),
      column(u"昨结", 100, previousSettlement, cellDecimal, true),
      column(u"昨收", 100, previousClose, cellDecimal, true),
  };
  return columns;
}

std::optional<QColor> rowColor(const QuoteInfo& q) {
  const double change = priceChange(q);
  if (std::isnan(change)) return std::nullopt;
  return change > 0 ? kRiseColor : kFallColor;
}

}  // namespace velkan
