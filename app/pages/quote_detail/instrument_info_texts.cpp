/*
 * Builds the label/value texts of the reference-data tab and the one-lot margin figure from what
 * may not be known yet. An absent input is turned into NaN before it is formatted, so one missing
 * factor shows as "--" in its own cell and also in the worked result. instrumentInfoCells takes
 * the margin as a number already worked out; marginCard works it out itself through marginPrice.
 */
#include "pages/quote_detail/instrument_info_texts.h"

#include <array>
#include <charconv>
#include <limits>

#include "utils/format/format.h"
#include "utils/format/number_text.h"

namespace velkan {

std::string priceTickText(double tick) {
  std::array<char, 64> buffer{};
  // Fixed notation at the shortest precision that reads back exactly, as a tick size is read.
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), tick, std::chars_format::fixed);
  // A value too long for 64 characters in fixed notation (a huge magnitude) fails here and falls
  // back to std::to_string, which uses six decimals.
  if (ec != std::errc()) return std::to_string(tick);
  std::string text(buffer.data(), end);
  // Only digits and a sign means a whole number: "1" becomes "1.0", while "0.2" already has a
  // point and stays as it is.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

namespace {

// What is not known goes on as NaN, which every number text shows as "--".
double knownOrNaN(std::optional<double> value) { return value.value_or(std::numeric_limits<double>::quiet_NaN()); }

}  // namespace

double marginPrice(std::optional<double> close, std::optional<double> volumeMultiple,
                   std::optional<double> marginRatio) {
  // A missing or impossible close gives NaN at once; a missing multiplier or ratio turns the
  // product into NaN. For example, close 3500 × multiple 10 × ratio 0.1 gives 3500.
  if (!close || impossibleFigure(*close, FigureKind::price)) return std::numeric_limits<double>::quiet_NaN();
  return *close * knownOrNaN(volumeMultiple) * knownOrNaN(marginRatio);
}

std::vector<InfoCell> instrumentInfoCells(const goproto::quant::admin::GetInstrumentInfoDetailRsp& detail,
                                          bool withMargin, std::optional<double> marginRatio, double margin) {
  const auto& info = detail.info();
  const auto& block = detail.blockinfo();
  auto q = [](const std::string& s) { return QString::fromStdString(s); };
  // The vector's order is the display order; the delivery cell joins start and end with " ~ " even
  // when either one is empty.
  std::vector<InfoCell> cells{
      {QStringLiteral("名称"), q(info.instrumentname())},
      {QStringLiteral("代码"), q(info.instrumentid())},
      {QStringLiteral("上市时间"), q(info.opendate())},
      {QStringLiteral("交割时间"), q(info.startdelivdate()) + QStringLiteral(" ~ ") + q(info.enddelivdate())},
      {QStringLiteral("最小变动价位"), q(priceTickText(info.pricetick()))},
      {QStringLiteral("交易所"), q(block.marketnameshort())},
      {QStringLiteral("交易品种"), q(block.blockname())},
      {QStringLiteral("交易代码"), q(block.codeshort())},
  };
  // The margin cells always come last, after the eight reference cells.
  if (withMargin) {
    cells.push_back({QStringLiteral("交易保证金率"), percent(knownOrNaN(marginRatio))});
    cells.push_back({QStringLiteral("一手保证金"), decimal(margin)});
  }
  return cells;
}

std::vector<InfoCell> marginCard(std::optional<double> close, std::optional<double> volumeMultiple,
                                 std::optional<double> marginRatio) {
  // Each factor row formats only its own input, so a known price still shows while the "= " row
  // reads "--".
  return {
      {QStringLiteral("最新价"), decimal(knownOrNaN(close), FigureKind::price)},
      {QStringLiteral("交易乘数"), QStringLiteral("x ") + decimal(knownOrNaN(volumeMultiple))},
      {QStringLiteral("保证金率"), QStringLiteral("x ") + percent(knownOrNaN(marginRatio))},
      {QStringLiteral("一手保证金"), QStringLiteral("= ") + decimal(marginPrice(close, volumeMultiple, marginRatio))},
  };
}

}  // namespace velkan
