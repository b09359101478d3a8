#pragma once
// The ten value columns of the quotes list, in order, built once for the whole app: title,
// width, the text of a row's cell and the value the list sorts by.
//
//   for (const QuoteColumn& c : quoteColumns()) header << c.title;
//   QString cell = quoteColumns()[0].text({bar, stat});          // "3,125" under "最新"
//   std::optional<QColor> colour = rowColor({bar, stat});       // none while the change is not known

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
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

// A row is drawn in the rise colour while its last price is above the previous settlement its
// changes are measured against, in the fall colour while it is not; in neither while that change
// is not known (no last price, no previous settlement shown): a colour would tell it.
std::optional<QColor> rowColor(const quotes::QuoteInfo& q);

// The width of the name cell that stays in place while the values scroll sideways.
inline constexpr int kQuoteNameWidth = 100;
inline constexpr int kQuoteRowHeight = 52;
inline constexpr int kQuoteHeaderHeight = 40;

}  // namespace velkan
