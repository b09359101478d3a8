#pragma once
// The option board's state: the varieties by exchange, the chosen variety and underlying, the
// underlying's newest bar, the board itself and its refresh.
//
//   auto* c = Registry::put(std::make_unique<OptionsController>());   // loads the first variety
//   c->setOption(variety);          // its underlyings, then the first one's board
//   c->setInstrument(underlying);   // its board, its bar, then the row at the money in view
//
// While a page that uses it is shown, the board and the underlying's bar refresh every two
// seconds, each without waiting for the other or for the previous tick. The varieties, the
// underlyings and the board that failed to load are asked again when the gateway answers again
// (framework/gateway_return.h), or at once when the user asks (retry).

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"
#include "grpc/gateway_call.h"
#include "pages/quotes/option/board.h"
#include "pages/quotes/option/reply_gate.h"
#include "utils/fetch/fetch.h"

namespace velkan::options {

namespace db = goproto::quant::db_model;

struct OptionsSettings {
  int refreshMs = 2000;
  // The time the board prices at (the time to expiry runs from it).
  std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };
};

class OptionsController : public Controller {
  Q_OBJECT
 public:
  using VarietyGroups = std::vector<std::pair<std::string, std::vector<db::InstrumentVarietyInfo>>>;

  explicit OptionsController(OptionsSettings settings = {});

  // By exchange name, in the order the gateway lists them.
  Rx<VarietyGroups> varieties;
  Rx<db::InstrumentVarietyInfo> currentVariety;
  Rx<std::vector<pb::UnderlyingInstrument>> underlyings;
  Rx<pb::UnderlyingInstrument> currentUnderlying;
  // The chosen underlying's newest bar; an empty one (all numbers 0) until it arrived.
  Rx<goproto::quant::quote::BarInfo> barInfo;
  // Both sides sorted by strike, priced, and joined by strike into rows.
  Rx<Board> board;
  // True from the first step towards a board (the varieties at the start, a variety's
  // underlyings, the board of an underlying) until a reply for the board is shown, or until a step
  // before the board failed or found nothing to load.
  Rx<bool> loading{false};
  // The last step towards the board (the varieties, the underlyings, the board itself) failed: a
  // board that is not there could not be loaded, which is not a board without options. It stays
  // while the steps are asked again by themselves, until one succeeds; the user's choice of a
  // variety or an underlying, or retry, takes it back at once.
  Rx<bool> loadFailed{false};
  // The last refresh of the board or of the underlying's bar failed (no connection, no answer in
  // time, an unreadable reply): what is shown is the last that arrived, and the views mark it as
  // old until both have been answered again.
  Rx<bool> stale{false};
  // The call nearest the money; an empty record until one was found.
  Rx<pb::TQuoteInfo> atTheMoney;
  // Height of the row area, written by the view on every layout.
  double viewportHeight = 0;

  void onInit() override;

  // The variety list (5307).
  gateway::GatewayCall<gateway::Done> fetch();
  // Chooses a variety: its underlyings (5309), then the first one.
  void setOption(const db::InstrumentVarietyInfo& variety);
  // Chooses an underlying: its board, then its bar, then the row at the money in view.
  void setInstrument(const pb::UnderlyingInstrument& underlying);
  // The board of the chosen underlying (5311, quiet); `reload` shows the loading look until it
  // is in. A reply for another underlying, or older than the board shown, is dropped.
  gateway::GatewayCall<gateway::Done> fetchOptionQuotes(bool reload = true);
  // The chosen underlying's newest bar (4503, quiet), then the call at the money. The board is
  // priced again when the underlying's price moved since it was priced.
  gateway::GatewayCall<gateway::Done> fetchBarInfo();
  // Scrolls the row at the money into the middle of the row area.
  void toCurrent(bool animated = true);
  // "重试": asks again at once for what failed on the way to the board, as the gateway's return
  // does by itself.
  void retry();

  const fetch::BarMap& bars() const { return bars_; }
  // Whether the chosen underlying's bar has arrived: before, barInfo's figures are not known.
  bool barKnown() const { return bars_.contains(currentUnderlying().instrumentid()); }
  const OptionsSettings& settings() const { return settings_; }
  // The price the board shown was priced at.
  double pricedAt() const { return pricedAt_; }

 signals:
  // Where toCurrent wants the row area: `offset` pixels from its top, within its range.
  void scrollRequested(double offset, bool animated);

 private:
  void tick();
  // The varieties, then the first one's underlyings.
  void loadFirstVariety();
  // setOption and setInstrument, without taking back a failure shown: the steps asked again
  // after one.
  void loadUnderlyings(const db::InstrumentVarietyInfo& variety);
  void loadBoard(const pb::UnderlyingInstrument& underlying);
  // The outcome of a refresh that still counts (no newer one was shown): the board or the bar.
  void refreshed(bool& failedFlag, bool failed);
  bool isCurrent(const pb::UnderlyingInstrument& underlying) const;
  goproto::quant::quote::BarInfo barOf(const pb::UnderlyingInstrument& underlying) const;

  OptionsSettings settings_;
  fetch::BarMap bars_;
  ReplyGate quoteReplies_;
  ReplyGate barReplies_;
  bool boardFailed_ = false;
  bool barFailed_ = false;
  double pricedAt_ = 0;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan::options
