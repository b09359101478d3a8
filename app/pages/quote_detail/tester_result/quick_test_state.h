#pragma once
// What the 测试器 tab shows of the quick test the strategy list runs: the strategy, the period
// (edited in place by the tab's period fields), whether the test is being followed, the last
// poll's error and reply, and the finished test's orders, profits and script log. The strategy
// list's controller keeps it and registers under this type too
// (Registry::alias<QuickTestState>); until then the tab shows nothing.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/simulator/simulator.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan {

class QuickTestState : public Controller {
  Q_OBJECT
 public:
  using Orders = std::shared_ptr<const std::vector<goproto::quant::db_model::Order>>;
  using Profits = std::shared_ptr<const std::vector<goproto::quant::trade_report::StrategyProfitItem>>;
  using Logs = google::protobuf::RepeatedPtrField<goproto::quant::db_model::QuantSDKLogInfo>;

  Rx<std::optional<goproto::quant::db_model::AiStrategyInfo>> testStrategy;
  // StartTime and EndTime of the period; a new pointer when the period is replaced.
  Rx<std::shared_ptr<goproto::quant::simulator::SubmitSimulatorTaskReq>> testWindow{
      std::make_shared<goproto::quant::simulator::SubmitSimulatorTaskReq>()};
  Rx<bool> testing{false};
  Rx<QString> testError;
  Rx<std::optional<goproto::quant::trade_report::GetSimulatorTestResultRsp>> testResult;
  // Held once for every view of the result; replaced, never changed.
  Orders testOrders = std::make_shared<const std::vector<goproto::quant::db_model::Order>>();
  Profits testProfits = std::make_shared<const std::vector<goproto::quant::trade_report::StrategyProfitItem>>();
  Logs testLogs;

  // A test of `strategy` over the period (the quick-test dialog, as for a first test).
  virtual void startTest(const goproto::quant::db_model::AiStrategyInfo& strategy, std::int64_t startTime,
                         std::int64_t endTime) = 0;
  // Follows the same task again after a failure.
  virtual void retryFetchTestResult() = 0;
};

}  // namespace velkan
