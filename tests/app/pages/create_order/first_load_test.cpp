// The tables of order entry while their first page is late: 持仓, 挂单 and 资金明细 show the
// placeholder rows of their grid, never a blank table, then their rows or that the page could not
// be loaded.
#include <QImage>
#include <QLabel>
#include <chrono>
#include <functional>

#include "command/admin_commands.h"
#include "command/trade_report_commands.h"
#include "contrast.h"
#include "pages/create_order/investor_info/investor_info.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/instrument_trading/order_rules.h"
#include "pages/instrument_trading/orders.h"
#include "pages/trade/trade_home_controller.h"
#include "trade_fixture.h"
#include "user_input.h"

namespace velkan::trade_test {
namespace {

namespace admin = goproto::quant::admin;
namespace report = goproto::quant::trade_report;
namespace cmd = gateway::cmd;
using Positions = decltype(cmd::GET_INVESTOR_POSITION_V2_REQ_CMD);
using PendingOrders = decltype(cmd::INVESTOR_ORDER_LIST_REQ);
using BalanceDetails = decltype(cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD);

// Whether anything but the background is drawn in `w`: a table on its way that draws nothing
// cannot be told from one that has nothing to show.
bool drawsSomething(QWidget* w) {
  // Grabs the widget and asks test::inkBox for the box of pixels that stand out from the palette's
  // Window colour. A non-empty box counts as drawn, so placeholder rows pass and a bare background
  // fails.
  return !test::inkBox(w->grab().toImage(), w->palette().color(QPalette::Window), 13).isEmpty();
}

// The fixture starts the trade controller and answers each of the three list commands with exactly
// one row. That is why a successful load below ends with itemCount() == 1.
class FirstLoadTest : public TradeFixture {
 protected:
  void SetUp() override {
    TradeFixture::SetUp();
    // A fatal failure in the base fixture leaves no gateway to install handlers on, so the rest is
    // skipped.
    if (HasFatalFailure()) return;
    trade_ = Registry::put(std::make_unique<TradeHomeController>(60'000));
    // The test reads currentAccount() without checking it, and the pending orders view is built on
    // its investor id, so the account must be known before any test runs.
    ASSERT_TRUE(waitUntil([&] { return trade_->currentAccount().has_value(); }, 20000));
    // One row of each kind.
    gateway_->handlers().on(cmd::GET_INVESTOR_POSITION_V2_REQ_CMD,
                            [](const admin::GetInvestorPositionV2Req&, const CallInfo&) {
                              admin::GetInvestorPositionV2Rsp rsp;
                              auto* p = rsp.add_positionlist();
                              p->set_id(1);
                              p->set_instrumentid("rb2610");
                              p->set_totalposition(1);
                              return HandlerResult::ok(rsp);
                            });
    gateway_->handlers().on(cmd::INVESTOR_ORDER_LIST_REQ, [](const admin::InvestorOrderListReq&, const CallInfo&) {
      admin::InvestorOrderListRsp rsp;
      auto* o = rsp.add_orderlist();
      o->set_id(1);
      o->set_status(1);
      o->set_instrumentid("rb2610");
      return HandlerResult::ok(rsp);
    });
    gateway_->handlers().on(cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD,
                            [](const report::GetInvestorBalanceDetailListReq&, const CallInfo&) {
                              report::GetInvestorBalanceDetailListRsp rsp;
                              auto* d = rsp.add_infolist();
                              d->set_amount(1500);
                              d->set_balance(200000);
                              d->set_remark("入金");
                              return HandlerResult::ok(rsp);
                            });
  }
  TradeHomeController* trade_ = nullptr;
};

TEST_F(FirstLoadTest, ATableOnItsWayShowsPlaceholderRowsThenItsRowsOrTheFailure) {
  // selector and cmd pick the reply to delay or break. make builds the view and hands back its
  // grid through the out-parameter, since each view type exposes its grid differently.
  struct Table {
    const char* name;
    std::uint32_t selector, cmd;
    std::function<QWidget*(DataGridWidget** grid)> make;
  };
  const std::string investor = trade_->currentAccount()->investorid();
  const Table tables[] = {
      {"持仓", Positions::defaultSelector, Positions::number,
       [](DataGridWidget** grid) {
         auto* list = new create_order::PositionList;
         *grid = list->grid();
         return list;
       }},
      {"挂单", PendingOrders::defaultSelector, PendingOrders::number,
       [&](DataGridWidget** grid) {
         auto* orders =
             new instrument_trading::Orders({.investorId = investor, .type = instrument_trading::kPendingOrders});
         *grid = orders->grid();
         return orders;
       }},
      {"资金明细", BalanceDetails::defaultSelector, BalanceDetails::number,
       [](DataGridWidget** grid) {
         auto* records = new create_order::BalanceRecords;
         *grid = records->grid();
         return records;
       }},
  };
  for (const Table& table : tables) {
    // Each table is checked twice: once ending in its row, once ending in the failure notice.
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(std::string(table.name) + (fails ? ", then the failure" : ", then the rows"));
      // A failing reply stays failing, so that the failure stays on screen.
      gateway_->setFault(
          table.selector, table.cmd,
          {.delay = std::chrono::milliseconds(3000), .malformedInnerBody = fails, .times = fails ? 0 : 1});
      DataGridWidget* grid = nullptr;
      QWidget* view = table.make(&grid);
      // Parenting to the sandbox root lets the view be shown and exposed. The grid must then be
      // visible, or the drawing check would grab nothing.
      view->setParent(sandbox_.root());
      view->resize(900, 500);
      view->show();
      test::showExposed(view);
      ASSERT_TRUE(grid->isVisible());
      auto* c = grid->controller();
      // The controller has to be asking for its first page before the check. processPending then
      // lets the placeholder rows paint, and loaded() still being false proves the grab happens
      // before the reply.
      ASSERT_TRUE(waitUntil([&] { return c->loading(); }));
      test::processPending();
      ASSERT_FALSE(c->loaded());
      EXPECT_TRUE(drawsSomething(grid->viewport())) << "a blank table while the first page is on its way";
      if (fails) {
        // Up to 10 s: long enough for the 3 s delay plus the failing reply.
        EXPECT_TRUE(waitUntil([&] { return grid->noticeText() == "数据加载失败"; }, 10000));
      } else {
        EXPECT_TRUE(waitUntil(
            [&] { return c->itemCount() == 1 && grid->cellWidget(0) && grid->noticeText().isEmpty(); }, 10000));
      }
      // Faults are cleared before the next run so it starts from a normal gateway.
      gateway_->clearFaults();
      // The next table of this kind loads afresh.
      delete view;
      Registry::removeInstance(c);
    }
  }
}

}  // namespace
}  // namespace velkan::trade_test
