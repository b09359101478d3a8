#include "pages/quotes/option/options_controller.h"

#include <google/protobuf/util/message_differencer.h>
#include <QTimer>

#include "command/quote_commands.h"
#include "command/quote_stat_commands.h"
#include "grpc/grpc_request.h"
#include "utils/message_rules/quote_stat.h"

namespace velkan::options {

namespace rules = gateway::rules::quote_stat;
using gateway::Done;
using gateway::GatewayCall;
using gateway::GatewayError;
using gateway::GatewayPromise;

OptionsController::OptionsController(OptionsSettings settings) : settings_(std::move(settings)) {
  // A tick waits for the previous one's answers (framework/poll.h) but not for a choice in
  // progress; the reply gates keep late answers off the board.
  every(settings_.refreshMs, [this] { tick(); });
}

void OptionsController::onInit() { loadFirstVariety(); }

void OptionsController::retry() {
  // The load shows as on its way again at once; a step that fails again says so again.
  loadFailed.set(false);
  reloads_->runNow();
}

void OptionsController::loadFirstVariety() {
  // The board is on its way from the first of the steps that lead to it. A failure already shown
  // stays while the steps are asked again by themselves: the page does not flicker between it and
  // the spinner while the gateway stays away.
  loading.set(true);
  fetch()
      .then([this] {
        reloads_->done("varieties");
        loadFailed.set(false);
        const VarietyGroups& groups = varieties();
        if (!groups.empty() && !groups.front().second.empty())
          setOption(groups.front().second.front());
        else
          loading.set(false);  // no variety has options: there is no board to wait for
      })
      .fail([this](const GatewayError&) {
        loading.set(false);
        loadFailed.set(true);
        reloads_->failed("varieties", [this] { loadFirstVariety(); });
      });
}

GatewayCall<Done> OptionsController::fetch() {
  GatewayPromise<Done> done(this);
  gateway::grpcRequest(gateway::cmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD, rules::varietyListRequest(),
                       {.context = this})
      .then([this, done](const pb::GetInstrumentVarietyListRsp& rsp) {
        // Vectors of messages cannot be compared, so they are replaced in place.
        varieties.update([&](VarietyGroups& groups) { groups = rules::varietiesByExchange(rsp); });
        done.resolve({});
      })
      .fail([done](const GatewayError& e) { done.reject(e); });
  return done.call();
}

void OptionsController::setOption(const db::InstrumentVarietyInfo& variety) {
  loadFailed.set(false);
  loadUnderlyings(variety);
}

void OptionsController::loadUnderlyings(const db::InstrumentVarietyInfo& variety) {
  currentVariety.set(variety);
  loading.set(true);
  gateway::grpcRequest(gateway::cmd::QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD, rules::underlyingsRequest(variety),
                       {.context = this})
      .then([this, variety](const pb::GetUnderlyingInstrumentRsp& rsp) {
        // The user picked another variety while this one's list was on its way.
        if (!google::protobuf::util::MessageDifferencer::Equals(currentVariety(), variety)) return;
        reloads_->done("underlyings");
        loadFailed.set(false);
        underlyings.update([&](std::vector<pb::UnderlyingInstrument>& list) {
          list.assign(rsp.infolist().begin(), rsp.infolist().end());
        });
        if (!underlyings().empty())
          setInstrument(underlyings().front());
        else
          loading.set(false);
      })
      .fail([this, variety](const GatewayError&) {
        if (!google::protobuf::util::MessageDifferencer::Equals(currentVariety(), variety)) return;
        loading.set(false);
        loadFailed.set(true);
        reloads_->failed("underlyings", [this, variety] {
          if (google::protobuf::util::MessageDifferencer::Equals(currentVariety(), variety)) loadUnderlyings(variety);
        });
      });
}

void OptionsController::setInstrument(const pb::UnderlyingInstrument& underlying) {
  loadFailed.set(false);
  loadBoard(underlying);
}

void OptionsController::loadBoard(const pb::UnderlyingInstrument& underlying) {
  currentUnderlying.set(underlying);
  // What failed for the previous underlying says nothing of this one's.
  boardFailed_ = barFailed_ = false;
  stale.set(false);
  barInfo.set(barOf(underlying));
  fetchOptionQuotes(true).then([this, underlying] {
    if (!isCurrent(underlying)) return;
    fetchBarInfo().then([this, underlying] {
      if (!isCurrent(underlying)) return;
      // After the rows of the new board are laid out.
      QTimer::singleShot(0, this, [this, underlying] {
        if (isCurrent(underlying)) toCurrent(false);
      });
    });
  });
}

GatewayCall<Done> OptionsController::fetchOptionQuotes(bool reload) {
  if (reload) loading.set(true);
  const ReplyStamp stamp = quoteReplies_.stamp(currentUnderlying());
  GatewayPromise<Done> done(this);
  gateway::grpcRequest(gateway::cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD, rules::optionBoardRequest(currentUnderlying()),
                       {.context = this, .quiet = true})
      .then([this, stamp, done](const pb::GetTQuoteRsp& rsp) {
        if (quoteReplies_.take(stamp, currentUnderlying())) {
          pricedAt_ = barInfo().close();
          board.set(prepareBoard(rsp, pricedAt_, settings_.clock()));
          loading.set(false);
          loadFailed.set(false);
          reloads_->done("board");
          refreshed(boardFailed_, false);
        }
        done.resolve({});
      })
      .fail([this, stamp, done](const GatewayError& e) {
        if (quoteReplies_.wanted(stamp, currentUnderlying())) {
          refreshed(boardFailed_, true);
          loadFailed.set(true);
          // A board that never came (the choice of an underlying) is chosen again whole, with its
          // bar and the jump to the money; one on screen is refreshed.
          reloads_->failed("board", [this] {
            if (loading())
              loadBoard(currentUnderlying());
            else
              fetchOptionQuotes(false);
          });
        }
        done.reject(e);
      });
  return done.call();
}

GatewayCall<Done> OptionsController::fetchBarInfo() {
  const pb::UnderlyingInstrument underlying = currentUnderlying();
  goproto::quant::quote::InstrumentItem item;
  item.set_exchangeid(underlying.exchangeid());
  item.set_instrumentid(underlying.instrumentid());
  const ReplyStamp stamp = barReplies_.stamp(underlying);
  GatewayPromise<Done> done(this);
  fetch::fetchLatestBarInfo(bars_, {item}, this)
      .then([this, stamp, done] {
        if (barReplies_.take(stamp, currentUnderlying())) {
          barInfo.set(barOf(currentUnderlying()));
          const double close = barInfo().close();
          // The board was priced with the price known when it arrived, which may be an empty
          // bar's 0 right after a choice, or the previous tick's.
          if (close != pricedAt_ && !board().rows.empty()) {
            pricedAt_ = close;
            board.update([&](Board& b) { priceBoard(b.quote, close, settings_.clock()); });
          }
          const auto& calls = board().quote.calllist();
          if (const auto i = atTheMoneyCall(calls, close)) atTheMoney.set(calls[*i]);
          refreshed(barFailed_, false);
        }
        done.resolve({});
      })
      .fail([this, stamp, done](const GatewayError& e) {
        if (barReplies_.wanted(stamp, currentUnderlying())) refreshed(barFailed_, true);
        done.reject(e);
      });
  return done.call();
}

void OptionsController::toCurrent(bool animated) {
  const int rows = static_cast<int>(board().rows.size());
  const int row = rowOfCall(board(), atTheMoney().instrumentid());
  emit scrollRequested(clampOffset(centredOffset(row, viewportHeight), rows, viewportHeight), animated);
}

void OptionsController::tick() {
  // Nothing to ask for before the first underlying is chosen.
  if (currentUnderlying().instrumentid().empty()) return;
  fetchBarInfo();
  fetchOptionQuotes(false);
}

void OptionsController::refreshed(bool& failedFlag, bool failed) {
  failedFlag = failed;
  stale.set(boardFailed_ || barFailed_);
}

bool OptionsController::isCurrent(const pb::UnderlyingInstrument& underlying) const {
  return sameUnderlying(currentUnderlying(), underlying);
}

goproto::quant::quote::BarInfo OptionsController::barOf(const pb::UnderlyingInstrument& underlying) const {
  const auto found = bars_.find(underlying.instrumentid());
  return found == bars_.end() ? goproto::quant::quote::BarInfo{} : found->second;
}

}  // namespace velkan::options
