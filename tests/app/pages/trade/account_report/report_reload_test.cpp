// The account reports' loads that fail, whether the gateway cannot be reached or answers what
// cannot be read, are asked again without the page being opened anew; once the gateway answers
// each page ends as a good first load leaves it.
#include <QDateTime>
#include <functional>
#include <memory>

#include "command/wire.h"
#include "gateway_outage.h"
#include "pages/trade/account_report/account_stat_page.h"
#include "pages/trade/account_report/trade_logs_page.h"
#include "pages/trade/account_report/transfer_page.h"
#include "report_fixture.h"
#include "user_input.h"

namespace velkan::trade_test {
namespace {

class ReportReloadTest : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    if (HasFatalFailure()) return;
    // One entry on every day.
    gateway_->handlers().on<goproto::quant::admin::GetAppBizLogReq>(
        39, 38031, [](const goproto::quant::admin::GetAppBizLogReq& req, const CallInfo&) {
          goproto::quant::admin::GetAppBizLogRsp rsp;
          rsp.add_infolist()->set_summary(std::to_string(req.logdate()));
          return HandlerResult::ok(rsp);
        });
  }
};

TEST_F(ReportReloadTest, WhatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  struct Case {
    const char* what;
    std::uint32_t selector, command;
    Fault fault;
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> whileFailing;
    std::function<bool(QWidget*)> whole;
  };
  const Case cases[] = {
      {"账户分析's statistics cannot be reached", 43, 4423, test::kUnreachable,
       [] { return new AccountStatPage(realAccount()); },
       [](QWidget* page) { EXPECT_TRUE(static_cast<AccountStatPage*>(page)->period(0)->isSkeleton()); },
       [](QWidget* page) {
         auto* period = static_cast<AccountStatPage*>(page)->period(0);
         return !period->isSkeleton() && period->content() && !period->figure("盈亏").isEmpty();
       }},
      {"交易记录's day cannot be read", 39, 38031, test::kUnreadable, [] { return new TradeLogsPage(realAccount()); },
       [](QWidget* page) { EXPECT_TRUE(static_cast<TradeLogsPage*>(page)->entries().empty()); },
       [](QWidget* page) {
         auto* logs = static_cast<TradeLogsPage*>(page);
         return logs->entries().size() == 1 && !logs->emptyText()->isVisibleTo(logs);
       }},
      {"转账's bank registration cannot be reached", gateway::kSelectorDivoziRelay, 5007, test::kUnreachable,
       [] { return new TransferPage(realAccount()); },
       [](QWidget* page) {
         // The failure says so, not a skeleton for as long as the gateway stays away.
         auto* transfer = static_cast<TransferPage*>(page);
         EXPECT_FALSE(transfer->isSkeleton());
         EXPECT_TRUE(transfer->controller()->loadFailed());
       },
       [](QWidget* page) {
         auto* transfer = static_cast<TransferPage*>(page);
         return !transfer->isSkeleton() && transfer->fromBank()->transferButton()->isEnabled();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int asked = received(c.selector, c.command);
    gateway_->setFault(c.selector, c.command, c.fault);
    std::unique_ptr<QWidget> page(c.open());
    page->resize(800, 800);
    page->show();
    EXPECT_TRUE(waitUntil([&] { return received(c.selector, c.command) >= asked + 2; }, 20000)) << "never asked again";
    c.whileFailing(page.get());
    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil([&] { return c.whole(page.get()); }, 20000));
  }
}

}  // namespace
}  // namespace velkan::trade_test
