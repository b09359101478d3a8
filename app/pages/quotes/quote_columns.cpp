#include "pages/quotes/quote_columns.h"

#include <limits>

#include "utils/format/format.h"
#include "utils/format/number_text.h"
#include "utils/message_rules/quote.h"

namespace velkan {
namespace {

using quotes::QuoteInfo;
namespace rules = gateway::rules::quote;

// A favourite kept without its day's statistics makes a row of its own fields alone: every record
// of a day names its trading day, and a row without one knows none of the day's figures.
bool dayKnown(const QuoteInfo& q) { return q.stat.tradingday() != 0; }

// The row shows the previous settlement its changes are measured against (昨结): a change against
// one it shows as "--" cannot be told as a figure either.
bool referenceShown(const QuoteInfo& q) {
  return dayKnown(q) && !impossibleFigure(q.stat.presettlementprice(), FigureKind::price);
}

double priceChange(const QuoteInfo& q) {
  return referenceShown(q) ? rules::priceChange(q.bar) : std::numeric_limits<double>::quiet_NaN();
}

// The change in percent; 0 without a previous settlement.
double changePercent(const QuoteInfo& q) {
  return referenceShown(q) ? rules::changePercent(q.bar).value_or(0) : std::numeric_limits<double>::quiet_NaN();
}

// A figure of the day's record, or nothing while the row has no record.
std::optional<double> dayFigure(const QuoteInfo& q, double value) {
  return dayKnown(q) ? std::optional<double>(value) : std::nullopt;
}

QString dayText(const QuoteInfo& q, const QString& text) {
  return dayKnown(q) ? text : QString::fromLatin1(kNoFigure.data(), qsizetype(kNoFigure.size()));
}

}  // namespace

const std::vector<QuoteColumn>& quoteColumns() {
  static const std::vector<QuoteColumn> columns = {
      {QStringLiteral("最新"), 100, [](const QuoteInfo& q) { return decimal(q.bar.close(), FigureKind::price); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.bar.close(); }, true},
      {QStringLiteral("涨幅"), 80, [](const QuoteInfo& q) { return percent(changePercent(q) / 100); },
       [](const QuoteInfo& q) -> std::optional<double> { return changePercent(q); }, false},
      {QStringLiteral("涨跌"), 80, [](const QuoteInfo& q) { return decimal(priceChange(q)); },
       [](const QuoteInfo& q) -> std::optional<double> { return priceChange(q); }, true},
      {QStringLiteral("成交量"), 100, [](const QuoteInfo& q) { return decimal(q.bar.volume(), FigureKind::volume); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.bar.volume(); }, true},
      {QStringLiteral("持仓量"), 100,
       [](const QuoteInfo& q) { return dayText(q, decimal(q.stat.openinterest(), FigureKind::volume)); },
       [](const QuoteInfo& q) { return dayFigure(q, q.stat.openinterest()); }, true},
      // Without a low price there is no amplitude: a blank cell that sorts as 0.
      {QStringLiteral("振幅"), 80,
       [](const QuoteInfo& q) {
         const auto a = rules::amplitude(q.bar);
         return a ? percent(*a) : QString();
       },
       [](const QuoteInfo& q) { return rules::amplitude(q.bar); }, false},
      {QStringLiteral("沉淀资金"), 100,
       [](const QuoteInfo& q) { return dayText(q, compactDecimal(q.stat.depositcapitalvalue(), FigureKind::holding)); },
       [](const QuoteInfo& q) { return dayFigure(q, q.stat.depositcapitalvalue()); }, false},
      {QStringLiteral("资金流向"), 100,
       [](const QuoteInfo& q) { return dayText(q, compactDecimal(q.stat.captialflowvalue())); },
       [](const QuoteInfo& q) { return dayFigure(q, q.stat.captialflowvalue()); }, false},
      {QStringLiteral("昨结"), 100,
       [](const QuoteInfo& q) { return dayText(q, decimal(q.stat.presettlementprice(), FigureKind::price)); },
       [](const QuoteInfo& q) { return dayFigure(q, q.stat.presettlementprice()); }, true},
      {QStringLiteral("昨收"), 100, [](const QuoteInfo& q) { return decimal(q.bar.preclose(), FigureKind::price); },
       [](const QuoteInfo& q) -> std::optional<double> { return q.bar.preclose(); }, true},
  };
  return columns;
}

bool rowRises(const goproto::quant::quote::BarInfo& bar) { return bar.close() > bar.presettlementprice(); }

}  // namespace velkan
