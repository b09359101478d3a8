// The analysis of an instrument (5205): AI long and short scores, the top institutions' long
// and short positions and their rank lists by long positions and by short positions; the list
// by volume is sent empty, as the gateway does for instruments it does not rank by volume.
// Every figure follows from the instrument's code, so a page shows the same on every visit.
#include <cstdint>
#include <string>

#include "command/invest_recommend_commands.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {
namespace {

using namespace goproto::quant::invest_recommend;
using goproto::quant::db_model::FuturesPositionRankInfo;

constexpr const char* kInstitutions[] = {"青岚期货", "北辰期货", "远航期货", "东屿期货", "白鹭期货",
                                         "南山期货", "松涛期货", "海棠期货", "鸿川期货", "星桥期货",
                                         "云杉期货", "金岸期货", "明湖期货", "长汀期货", "赤城期货",
                                         "枫林期货", "晴川期货", "西岭期货", "银滩期货", "翠谷期货"};
constexpr int kRanked = 20;

std::uint64_t seedOf(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A small deterministic sequence of numbers.
struct Draw {
  std::uint64_t state;
  std::uint64_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  }
};

void addRanks(google::protobuf::RepeatedPtrField<FuturesPositionRankInfo>* list,
              const GetInstrumentPredictScoreReq& req, int rankType, Draw& draw) {
  std::int64_t qty = 20000 + std::int64_t(draw.next() % 20000);
  for (int rank = 1; rank <= kRanked; ++rank) {
    auto* r = list->Add();
    r->set_exchangeid(req.exchangeid());
    r->set_instrumentid(req.instrumentid());
    r->set_ranktype(rankType);
    r->set_rank(rank);
    r->set_orgname(kInstitutions[(draw.next() + std::uint64_t(rank)) % kRanked]);
    r->set_qty(qty);
    // Some institutions hold still: their change is 0.
    r->set_changeqty(rank % 5 == 0 ? 0 : std::int64_t(draw.next() % 2001) - 1000);
    qty -= 300 + std::int64_t(draw.next() % 700);
  }
}

class PredictScoreService final : public Service {
 public:
  PredictScoreService() {
    handlers_.on(gateway::cmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD,
                 [](const GetInstrumentPredictScoreReq& req, const CallInfo&) { return score(req); });
  }

 private:
  static HandlerResult score(const GetInstrumentPredictScoreReq& req) {
    Draw draw{seedOf(req.exchangeid() + "." + req.instrumentid())};
    GetInstrumentPredictScoreRsp rsp;
    auto* ai = rsp.mutable_airecommendinfo();
    ai->set_exchangeid(req.exchangeid());
    ai->set_instrumentid(req.instrumentid());
    ai->set_longscore(double(20 + draw.next() % 61));
    ai->set_shortscore(100 - ai->longscore());
    addRanks(rsp.mutable_buyranklist(), req, 1, draw);
    addRanks(rsp.mutable_sellranklist(), req, 2, draw);
    double longs = 0, shorts = 0;
    for (const auto& r : rsp.buyranklist()) longs += double(r.qty());
    for (const auto& r : rsp.sellranklist()) shorts += double(r.qty());
    rsp.mutable_positionstat()->set_longposition(longs);
    rsp.mutable_positionstat()->set_shortposition(shorts);
    return HandlerResult::ok(rsp);
  }
};

}  // namespace

std::unique_ptr<Service> makePredictScoreService(const ServiceSetup&) {
  return std::make_unique<PredictScoreService>();
}

}  // namespace velkan::local_gateway
