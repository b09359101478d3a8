#pragma once
// The strategy editor without its view: the request being edited (`req`), its loading with the
// defaults and the default scripts, the save with its checks, the agreement and the version
// conflict, the unsaved-changes test and the market data of the margin estimate. The page
// (strategy_edit_page) draws it and answers its two questions.
//
//   auto* c = page->useController(std::make_unique<StrategyEditController>(opened));
//   c->askAgreement = [](auto answer) { ... answer(true); };
//   c->onConflict = [c] { ... c->overwrite(); };   // or createCopy(), loadNewest(), dismissConflict()
//   c->init();
//   c->submit();
//
// `req` is edited in place by the form's fields; it is replaced by a new object only by
// loadNewest(), and the form is rebuilt whenever `rebuilds` changes (a new object, or a new
// StrategyVersion after a save). A strategy that failed to load loads again when the gateway
// answers again, as 重试 does, and so does the market data of the estimate that failed
// (framework/gateway_return.h).

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "grpc/gateway_error.h"

namespace velkan {

class StrategyEditController : public Controller {
  Q_OBJECT
 public:
  using Req = goproto::quant::strategy::StrategyEditReq;
  using Account = goproto::quant::db_model::UserAccountTradingInfo;

  // The settings keys of the two strategies whose scripts are the default scripts.
  static constexpr const char* kPythonTemplateKey = "pythonTemplateStrategyID";
  static constexpr const char* kFormulaTemplateKey = "formulaTemplateStrategyID";
  struct Settings {
    std::int64_t pythonTemplateId = 0;
    std::int64_t formulaTemplateId = 0;
    static Settings fromStorage();  // the shipped IDs unless the settings name others
  };

  explicit StrategyEditController(std::optional<Req> opened = std::nullopt,
                                  Settings settings = Settings::fromStorage());

  Req& req() { return *req_; }
  const Req& req() const { return *req_; }

  Rx<bool> loading{true};
  Rx<bool> saving{false};
  Rx<QString> loadError;  // why the strategy could not be loaded; the page offers "重试"
  Rx<int> revision;       // every change the form redraws for
  Rx<int> rebuilds;       // the form is built afresh
  Rx<bool> agreed{false};
  bool activated() const { return activated_; }
  bool needInstrument() const { return needInstrument_; }
  const std::optional<Account>& fixedAccount() const { return fixedAccount_; }
  Rx<std::optional<goproto::quant::trade_report::InvestorStatInfo>> fixedAccountStat;
  const QString& pythonTemplate() const { return pythonTemplate_; }
  const QString& formulaTemplate() const { return formulaTemplate_; }

  // Market data of the margin estimate.
  Rx<goproto::quant::db_model::InstrumentInfo> instrumentInfo;
  std::optional<goproto::quant::db_model::InstrumentInfo> underlyingInfo;
  Rx<goproto::quant::db_model::InstrumentMarginRate> marginRate;
  Rx<std::optional<goproto::quant::quote::Tick>> lastTick;
  std::optional<goproto::quant::quote::Tick> underlyingTick;

  // The page answers these; without them a save asks nothing and a conflict is dismissed.
  std::function<void(std::function<void(bool agreed)>)> askAgreement;
  std::function<void()> onConflict;

  // Loads (again, after a failure: "重试").
  void init();
  // Checks, asks, saves; `back` shows "保存成功". `done` runs when the save has ended either way.
  void submit(bool back = true, std::function<void()> done = {});
  // The three ways out of a version conflict, and its dismissal; `done` tells whether the
  // dialog may close (false: a request failed, the dialog stays).
  void createCopy(std::function<void(bool)> done = {});
  void loadNewest(std::function<void(bool)> done = {});
  void overwrite(std::function<void(bool)> done = {});
  void dismissConflict();
  bool conflictOpen() const { return conflictOpen_; }

  // Unsaved changes: the deterministic binary form of `req` differs from the snapshot taken
  // after loading and after each save. A page that never loaded has nothing to lose.
  bool dirty() const;
  static std::string serialize(const Req& req);

  // Form operations.
  void changed() { revision.set(revision() + 1); }
  void setMode(goproto::quant::strategy::StrategyMode mode);
  void chooseAccount(const std::optional<Account>& account);
  void chooseInstrument(const std::string& instrumentId, const std::string& exchangeId);
  void updateInstrument();

  // The account the margin rate is asked for: the strategy's once saved, else the current one.
  std::string investorId() const;
  double marginPrice() const;
  // Whole contracts the investment opens at the current quote; none without a margin.
  std::optional<std::int64_t> maxContracts() const;

 private:
  void applyDefault();
  void loadStrategy();
  void loadDefaultScripts();
  // One default script into `into`, then `next` (when given) whatever came of it.
  void loadDefaultScript(std::int64_t id, QString* into, std::function<void()> next);
  void finishLoading();
  void failLoading(const gateway::GatewayError& e);
  void save(bool examine, std::function<void(bool)> done);
  void copyBack(const goproto::quant::strategy::StrategyEditRsp& rsp);
  // The user's trading account of the strategy's InvestorID into fixedAccount_; false without one.
  bool findFixedAccount();
  goproto::quant::trade_report::InvestorStatReq fixedAccountStatRequest() const;
  // After a save gave the strategy its account: that account's figures, asked again when the
  // gateway answers again.
  void fetchFixedAccountStat();
  void endSave();
  void fetchInstrumentInfo();
  void fetchLastTick();
  void fetchInstrumentMarginRate();

  std::optional<Req> opened_;
  Settings settings_;
  std::unique_ptr<Req> req_;
  bool copyMark_ = false;
  bool activated_ = false;
  bool needInstrument_ = false;
  std::string snapshot_;
  std::optional<Account> fixedAccount_;
  QString pythonTemplate_;
  QString formulaTemplate_;
  std::function<void()> saveDone_;
  bool saveBack_ = true;
  bool conflictOpen_ = false;
  int loadGeneration_ = 0;
  std::string marginRateFor_;  // the instrument the last margin rate was asked for
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
