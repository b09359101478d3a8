#pragma once
// The texts of the reference-data tab: the detail record's cells and the worked margin of one
// lot, from what the quote detail controller holds (each value absent until it is loaded).

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"

namespace velkan {

// The shortest decimal text that reads back as the number; a whole number keeps ".0", so a
// tick of 1 shows as "1.0" and 0.2 as "0.2".
std::string priceTickText(double tick);

// The margin of one lot at the last price: close × volume multiple × long margin ratio by
// money; NaN (not known, shown as "--") while a factor is absent or the close is no price.
double marginPrice(std::optional<double> close, std::optional<double> volumeMultiple,
                   std::optional<double> marginRatio);

struct InfoCell {
  QString label;
  QString value;
};

// The reference cells in their order; the two margin cells only when `withMargin` (not an
// option with a known underlying).
std::vector<InfoCell> instrumentInfoCells(const goproto::quant::admin::GetInstrumentInfoDetailRsp& detail,
                                          bool withMargin, std::optional<double> marginRatio, double margin);

// The four rows of the "how much is one lot" card: the last price, "x " multiplier, "x " margin
// rate and "= " margin; "--" for each that is not known.
std::vector<InfoCell> marginCard(std::optional<double> close, std::optional<double> volumeMultiple,
                                 std::optional<double> marginRatio);

}  // namespace velkan
