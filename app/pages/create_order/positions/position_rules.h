#pragma once
// The positions table's Qt-free rules: the page request and what the cells show.

#include <cstdint>
#include <optional>
#include <string>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"

namespace velkan::create_order::positions {

// One page of an account's positions: Offset = (current − 1) × pageSize, WantNum = pageSize.
goproto::quant::admin::GetInvestorPositionV2Req positionsRequest(std::int64_t userId, const std::string& investorId,
                                                                 const goproto::quant::admin::PageInfo& page);

// "多" for a long position (posiDirection 0), "空" for a short one (1), "--" for a direction
// that is neither: a position of unknown direction is never shown as either side.
std::string directionText(std::int32_t posiDirection);
// The colour of the direction: the gain colour for a long, the loss colour for a short, none
// (the text's own) for an unknown direction.
std::optional<std::uint32_t> directionColour(std::int32_t posiDirection);

// The colours of signed figures: red from 0 up, green below.
inline constexpr std::uint32_t kGainColour = 0xFFC15466;
inline constexpr std::uint32_t kLossColour = 0xFF4DAA90;
std::uint32_t signedColour(double value);

// The quote detail page's instrument for a position.
goproto::quant::admin::InstrumentCodeInfo instrumentOf(const goproto::quant::db_model::InvestorPositionV2& position);

// A new strategy that takes the position over.
goproto::quant::strategy::StrategyEditReq migrateRequest(const goproto::quant::db_model::InvestorPositionV2& position);
// The strategy that runs the position: the position's fields by name, its ID the strategy's.
goproto::quant::db_model::AiStrategyInfo strategyOf(const goproto::quant::db_model::InvestorPositionV2& position);

}  // namespace velkan::create_order::positions
