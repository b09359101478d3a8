#include "pages/create_order/positions/positions_controller.h"

#include <google/protobuf/util/message_differencer.h>

#include <algorithm>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/create_order/positions/position_rules.h"
#include "pages/trade/trade_home_controller.h"

namespace velkan {

namespace {

}  // namespace

PositionsController::PositionsController() : DataGridController(Options{.pageSize = kPageSize}) {
  // The one-second reload mostly brings the rows it already shows: only the rows whose figures
  // moved are built anew.
  sameRow = [](const Position& a, const Position& b) {
    return google::protobuf::util::MessageDifferencer::Equals(a, b);
  };
}

gateway::GatewayCall<std::vector<PositionsController::Position>> PositionsController::fetchItemsInternal(
    const PageInfo& page) {
  gateway::GatewayPromise<std::vector<Position>> rows(this);
  auto* trade = Registry::findOrNull<TradeHomeController>();
  const auto account = trade ? trade->currentAccount() : std::nullopt;
  if (!account) {
    rows.resolve({});
    return rows.call();
  }
  gateway::grpcRequest(gateway::cmd::GET_INVESTOR_POSITION_V2_REQ_CMD,
                       create_order::positions::positionsRequest(UserController::currentUserId().value_or(0), account->investorid(), page),
                       {.context = this, .quiet = true})
      .then([rows](const goproto::quant::admin::GetInvestorPositionV2Rsp& rsp) {
        rows.resolve(std::vector<Position>(rsp.positionlist().begin(), rsp.positionlist().end()));
      })
      .fail([rows](const gateway::GatewayError& e) { rows.reject(e); });
  return rows.call();
}

void PositionsController::setPosition(const Position& position) {
  if (selectedPosition() && selectedPosition()->id() == position.id()) {
    clearSelectedPosition();
    return;
  }
  // Stored before the order form hears of it: the form's change of instrument then finds the
  // new pick on that instrument and keeps it, with its quantity.
  selectedPosition.set(position);
  emit positionPicked(position);
}

void PositionsController::clearSelectedPosition() {
  if (!selectedPosition()) return;
  selectedPosition.set(std::nullopt);
  emit selectionCleared();
}

void PositionsController::afterUpdate() {
  DataGridController::afterUpdate();
  const auto& picked = selectedPosition();
  if (!picked) return;
  const auto& rows = items();
  const bool held = std::any_of(rows.begin(), rows.end(), [&](const Position& p) { return p.id() == picked->id(); });
  if (!held) clearSelectedPosition();
}

}  // namespace velkan
