#pragma once
// What the quote detail page knows of its instrument beyond the chart: the reference record,
// the detail record with its block, the underlying of an option, the account's margin rate and
// the option row it was opened from. Its registration is the sign that a detail page is open:
// other pages switch that page with setInstrument instead of opening another.
//
//   auto* c = Registry::findOrNull<QuoteDetailController>();
//   if (c) c->setInstrument("rb2605", "SHFE");
//
// Each switch is a generation of its own: the four records are emptied at once and a reply
// for an earlier instrument is dropped, so the page never shows one instrument's figures with
// another's. A reply whose record names another instrument than the one asked for is no answer:
// nothing of it is shown or saved. Records that failed to load are asked again when the gateway
// answers again (framework/gateway_return.h), for the instrument shown only.

#include <QPointer>
#include <optional>
#include <string>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"
#include "grpc/gateway_call.h"
#include "pages/quote_detail/quote_chart.h"

namespace velkan {

class QuoteDetailPage;
class QuotesController;

class QuoteDetailController : public Controller {
  Q_OBJECT
 public:
  // The chart controller must be registered first: the instrument shown is the chart's.
  QuoteDetailController();

  Rx<std::optional<goproto::quant::admin::GetInstrumentInfoDetailRsp>> detail;
  Rx<std::optional<goproto::quant::quote_stat::TQuoteInfo>> currentOption;
  Rx<std::optional<goproto::quant::quote_stat::UnderlyingInstrument>> underlying;
  // Whether `underlying` says what the records say of the instrument shown: false from a switch
  // until its record (and an option's underlying's) has been read, so that "none yet" is not
  // taken for "none".
  Rx<bool> underlyingKnown{false};
  // The panel shown (0 交易, 1 策略, 2 测试器, 3 深度测试), shared by every panel view of the
  // page; none until the page sets it.
  Rx<std::optional<int>> panelTab;
  Rx<std::optional<goproto::quant::db_model::InstrumentInfo>> instrumentInfo;
  Rx<std::optional<goproto::quant::db_model::InstrumentMarginRate>> marginRate;
  // The records of the instrument shown failed to load (no answer, or one that cannot be read);
  // they are asked again until they come.
  Rx<bool> recordsFailed{false};
  // Counts the switches of instrument; views that hold per-instrument lists start afresh.
  Rx<int> switches;
  // The first page that started with this controller; the underlying strip brings it back.
  QPointer<QuoteDetailPage> pageState;

  // Loads the instrument's records; completes when the steps have run, fails at the first
  // failed load (which runs again at the gateway's return). Unless `tmpUpdate`, the quote store
  // then polls the instrument's block for the related tab.
  gateway::GatewayCall<gateway::Done> init(bool tmpUpdate = false);
  // Switches the page (chart and records) to another instrument; returns at once.
  void setInstrument(const std::string& instrumentId, const std::string& exchangeId);
  // Whether the page shows that instrument already (its chart does): following it there would
  // load everything again.
  bool shows(const std::string& instrumentId, const std::string& exchangeId) const;

  gateway::GatewayCall<gateway::Done> fetchInstrumentInfo();
  gateway::GatewayCall<gateway::Done> fetchInstrumentMarginRate();
  gateway::GatewayCall<gateway::Done> fetchDetail();

  // Margin of one lot at the last price: the chart's newest Close × VolumeMultiple ×
  // LongMarginRatioByMoney; NaN (not known) while a factor is absent or the close is no price.
  double marginPrice() const;

  QuoteChart& chart() const { return *chart_; }

  void onClose() override;

 private:
  bool current(int generation) const { return generation == generation_ && chart_; }
  // The steps of init for the instrument of `generation`.
  gateway::GatewayCall<gateway::Done> load(int generation, bool tmpUpdate);
  void loadMarginRate(int generation);

  QPointer<QuoteChart> chart_;
  QPointer<QuotesController> store_;
  int generation_ = 0;
  Reloads* reloads_;
};

}  // namespace velkan
