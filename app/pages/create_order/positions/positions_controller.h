#pragma once
// The positions of the trading account in use, 100 a page, and the position the user picked.
// One instance per order entry page (registered by it), shared with the positions table and
// with whoever routes an order to the picked position.
//
//   auto& positions = Registry::find<PositionsController>();
//   if (const auto& p = positions.selectedPosition()) order.set_tradingid(p->tradingid());
//   connect(&positions, &PositionsController::positionPicked, form, [&](const auto& p) { ... });
//
// The selection stays only while it is on screen: a reload whose rows no longer hold the
// picked position's ID clears it, so an order is never routed to a position the user can no
// longer see. (Its instrument being left is the order entry's rule.)

#include <optional>
#include <vector>

#include "framework/observable.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "widgets/data_grid/data_grid_controller.h"

namespace velkan {

class PositionsController : public DataGridController<goproto::quant::db_model::InvestorPositionV2> {
  Q_OBJECT
 public:
  using Position = goproto::quant::db_model::InvestorPositionV2;
  static constexpr int kPageSize = 100;
  // The table reloads from the first page this often while it is shown.
  static constexpr int kReloadMs = 1000;

  PositionsController();

  // The picked row; empty at first.
  Rx<std::optional<Position>> selectedPosition;

  // A tap on a row: picks it, or clears the selection when it is the picked one already.
  void setPosition(const Position& position);
  // Empties the selection (and, through selectionCleared, the order form's volume).
  void clearSelectedPosition();
  // Loads page 1 again now, or as soon as the running load has ended.
  void reload() { requestReload(); }

 signals:
  // A row was picked: the order form takes its quantity, instrument and TradingID. Emitted
  // once selectedPosition holds it, so that the instrument change the pick causes finds the new
  // selection on the new instrument and keeps it (it drops only a selection of another one).
  void positionPicked(const goproto::quant::db_model::InvestorPositionV2& position);
  // The selection was emptied (a second tap, clearSelectedPosition, a reload without it).
  void selectionCleared();

 protected:
  gateway::GatewayCall<std::vector<Position>> fetchItemsInternal(const PageInfo& page) override;
  void afterUpdate() override;
};

}  // namespace velkan
