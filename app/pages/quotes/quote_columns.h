#pragma once
// The ten value columns of the quotes list, in order, built once for the whole app: title,
// width, the text of a row's cell and the value the list sorts by.
//
//   for (const QuoteColumn& c : quoteColumns()) header << c.title;
//   QString cell = quoteColumns()[0].text({bar, stat});          // "3,125" under "最新"
//   QColor colour = rowRises(bar) ? kRiseColor : kFallColor;

#include <QString>
#include <functional>
#include <vector>

#include "pages/quotes/quote_info.h"
#include "pages/quotes/quote_sort.h"

namespace velkan {

struct QuoteColumn {
  QString title;
  int width;
  std::function<QString(const quotes::QuoteInfo&)> text;
  quotes::SortValue sortValue;
  bool shrinking;  // the text shrinks down to 8 pixels to fit
};

const std::vector<QuoteColumn>& quoteColumns();

// A row is drawn in the rise colour only while its last price is above the previous settlement.
bool rowRises(const goproto::quant::quote::BarInfo& bar);

// The width of the name cell that stays in place while the values scroll sideways.
inline constexpr int kQuoteNameWidth = 100;
inline constexpr int kQuoteRowHeight = 52;
inline constexpr int kQuoteHeaderHeight = 40;

}  // namespace velkan
