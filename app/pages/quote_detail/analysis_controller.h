#pragma once
// The scores behind the analysis tab: the gateway's long/short scores, the institutions'
// positions and their rank lists for the chart's instrument, and the rank list chosen. One
// instance serves every analysis tab (it stays registered), so the rank choice carries over.
//
//   auto* c = Registry::put(std::make_unique<AnalysisController>());   // or the registered one
//   c->load(chart->exchangeId(), chart->instrumentId());
//   watch(view, [=] { ... c->score() ... }, c->score);

#include <optional>
#include <string>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/invest_recommend/invest_recommend.pb.h"

namespace velkan {

class AnalysisController : public Controller {
  Q_OBJECT
 public:
  enum Rank { longPositions = 0, shortPositions = 1, volume = 2 };

  // None until the reply for the instrument asked for last arrives; a failed request gives an
  // empty reply.
  Rx<std::optional<goproto::quant::invest_recommend::GetInstrumentPredictScoreRsp>> score;
  // The last request failed (no connection, an unreadable reply): the rank lists say that they
  // could not be loaded rather than that they are empty.
  Rx<bool> failed{false};
  Rx<int> rankChoice{longPositions};

  // Asks quietly for the instrument's scores. What was shown for another instrument is dropped
  // at once, and so is a late reply for it. A failed request is asked again when the gateway
  // answers again.
  void load(const std::string& exchangeId, const std::string& instrumentId);

 private:
  int generation_ = 0;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
