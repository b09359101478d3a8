#include "pages/recommend/recommend_controller.h"

#include "command/invest_recommend_commands.h"
#include "controllers/user_controller.h"
#include "framework/storage.h"
#include "grpc/grpc_request.h"
#include "pages/recommend/recommend_requests.h"
#include "pages/recommend/recommend_rules.h"

namespace velkan {

namespace rules = gateway::rules::recommend;

std::int64_t aiSectionAccountId() {
  bool ok = false;
  const qint64 id =
      storage().value(kAiSectionAccountIdKey, qint64(recommend::kDefaultAiSectionAccountId)).toLongLong(&ok);
  return ok ? id : recommend::kDefaultAiSectionAccountId;
}

bool showsAiSection() {
  const auto* user = UserController::current();
  return recommend::showsAiSection(user ? user->userId() : std::nullopt, aiSectionAccountId());
}

RecommendController::RecommendController() {
  poll_ = every(int(kPollInterval.count()), [this] { fetchLatest(); });
}

void RecommendController::init() {
  // A new page shows the loads on their way, not the failure of an earlier page's.
  listFailed.set(false);
  averagesFailed.set(false);
  fetchItems();
  // The list of an earlier page gets its prices at once; a first list brings its own.
  if (!items().empty()) fetchLatest();
  fetchGeneralStat();
}

void RecommendController::fetchGeneralStat() {
  goproto::quant::invest_recommend::GetAiPredictionStatReq req;
  if (const auto* user = UserController::current(); user && user->userId()) req.set_userid(*user->userId());
  gateway::onceGrpcStreamRequest(gateway::cmd::GET_AI_PREDICTION_STAT_REQ, req,
                                 gateway::RequestOptions{.context = this})
      .then([this](const goproto::quant::invest_recommend::GetAiPredictionStatRsp& rsp) {
        reloads_->done("averages");
        averagesFailed.set(false);
        generalStat.update([&](auto& stat) { stat = rsp.generalstat(); });
      })
      .fail([this](const gateway::GatewayError&) {
        reloads_->failed("averages", [this] { fetchGeneralStat(); });
        averagesFailed.set(true);
      });
}

void RecommendController::fetchItems() {
  ++listAsked_;
  listLoading.set(true);
  gateway::onceGrpcStreamRequest(gateway::cmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD, rules::latestRequest(),
                                 gateway::RequestOptions{.context = this})
      .then([this](const goproto::quant::invest_recommend::GetLatestRecommendListRsp& rsp) {
        reloads_->done("list");
        listFailed.set(false);
        listLoading.set(--listAsked_ > 0);
        items.update([&](std::vector<Item>& list) { list.assign(rsp.infolist().begin(), rsp.infolist().end()); });
        // The prices follow the list at once, not a poll interval later; the poll counts from here.
        fetchLatest();
        poll_->restart();
      })
      .fail([this](const gateway::GatewayError&) {
        reloads_->failed("list", [this] { fetchItems(); });
        listFailed.set(true);
        listLoading.set(--listAsked_ > 0);
      });
}

void RecommendController::retry() {
  // The loads show as on their way again at once; one that fails again says so again.
  listFailed.set(false);
  averagesFailed.set(false);
  reloads_->runNow();
}

void RecommendController::fetchLatest() {
  std::vector<goproto::quant::quote::InstrumentItem> wanted;
  wanted.reserve(items().size());
  for (const Item& item : items()) {
    goproto::quant::quote::InstrumentItem i;
    i.set_exchangeid(item.info().exchangeid());
    i.set_instrumentid(item.info().instrumentid());
    wanted.push_back(std::move(i));
  }
  const std::uint64_t poll = ++lastBarPoll_;
  // Views redraw only when some bar was stored anew.
  fetch::fetchLatestBarInfo(bars, wanted, this)
      .then([this, poll](const std::vector<std::string>& moved) {
        if (!moved.empty()) barsVersion.set(barsVersion() + 1);
        if (poll == lastBarPoll_) barsStale.set(false);
      })
      .fail([this, poll](const gateway::GatewayError&) {
        if (poll == lastBarPoll_) barsStale.set(true);
      });
}

}  // namespace velkan
