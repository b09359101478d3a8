// The account line, the asset row and the fund records against the local gateway.
#include <QSignalSpy>

#include "command/trade_report_commands.h"
#include "pages/create_order/investor_info/balance_rules.h"
#include "pages/create_order/investor_info/investor_info.h"
#include "pages/trade/trade_home_controller.h"
#include "trade_fixture.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/data_grid/table_row.h"
#include "widgets/shrink_label.h"

namespace velkan::trade_test {
namespace {

using namespace velkan::create_order;

// startTrading creates the trade controller on demand, so a test can first set up the accounts or
// a reply handler that the controller's start-up requests will meet.
class InvestorInfoTest : public TradeFixture {
 protected:
  TradeHomeController& startTrading() {
    trade_ = Registry::put(std::make_unique<TradeHomeController>(60'000));
    // EXPECT rather than ASSERT because the helper returns a reference, which an ASSERT macro
    // cannot do.
    EXPECT_TRUE(waitUntil([&] { return !trade_->loading(); }, 20000));
    return *trade_;
  }
  TradeHomeController* trade_ = nullptr;
};

TEST_F(InvestorInfoTest, TheLineFollowsTheAccountInUse) {
  auto& trade = startTrading();
  InvestorInfo line({});
  ASSERT_TRUE(trade.currentAccount().has_value());
  EXPECT_EQ(line.title(), QString::fromStdString(trade.currentAccount()->label()));
  EXPECT_EQ(line.investorId(), QString::fromStdString(trade.currentAccount()->investorid()));
  EXPECT_EQ(line.badge(), "实盘");
  // Mode 1 turns the badge to 模拟 while the same account stays in use.
  trade.setTradeMode(1);
  EXPECT_EQ(line.badge(), "模拟");
  EXPECT_EQ(line.investorId(), QString::fromStdString(trade.currentAccount()->investorid()));

  // A fixed simulated account keeps its badge whatever the mode.
  trade.setTradeMode(2);
  InvestorInfo fixed({.account = account("S1", 1, "模拟账户")});
  EXPECT_EQ(fixed.badge(), "模拟");
  EXPECT_EQ(fixed.title(), "模拟账户");
}

TEST_F(InvestorInfoTest, WithoutAnAccountTheLineAsksForOneAndTheFiguresAreZero) {
  // An empty account list leaves the controller with no current account.
  answerAccounts({});
  auto& trade = startTrading();
  InvestorInfo line({});
  EXPECT_EQ(line.title(), "请选择交易账户");
  EXPECT_EQ(line.investorId(), "");
  EXPECT_EQ(line.badge(), "实盘") << "the badge follows the trade mode";
  trade.setTradeMode(1);
  EXPECT_EQ(line.badge(), "模拟");

  AssetRow assets;
  QStringList values;
  for (auto* item : assets.items()) values << item->value();
  // Equity, available funds and the usage rate, which is the third item as in the usage test
  // below.
  EXPECT_EQ(values, (QStringList{"0", "0", "0.00%"}));

  // The fund records are asked for with no InvestorID.
  gateway_->clearReceived();
  BalanceRecords records;
  ASSERT_TRUE(waitUntil([&] { return records.grid()->controller()->loaded(); }));
  bool asked = false;
  for (const auto& m : gateway_->received()) {
    // Each message with command 4431 is parsed as a balance detail request and must ask for the
    // first page of 20 with an empty investor id. asked proves at least one was sent.
    if (m.cmd() != 4431) continue;
    goproto::quant::trade_report::GetInvestorBalanceDetailListReq req;
    ASSERT_TRUE(req.ParseFromString(m.body()));
    EXPECT_EQ(req.investorid(), "");
    EXPECT_EQ(req.offset(), 0);
    EXPECT_EQ(req.wantnum(), 20);
    asked = true;
  }
  EXPECT_TRUE(asked);
}

// The asset row of the order form (and of the quote page's 交易 panel) shows the account's figures
// as the trade home does: a refresh that fails leaves them on screen marked as old, "资金未更新" and
// greyed, until a refresh succeeds.
TEST_F(InvestorInfoTest, TheAssetRowMarksItsFiguresAsOldWhileTheRefreshesFail) {
  auto& trade = startTrading();
  ASSERT_TRUE(trade.currentAccount().has_value());
  AssetRow assets;
  assets.resize(400, 40);
  test::showExposed(&assets);
  // The fetch is started only when no assets request is in flight, and the lambda waits for it to
  // finish, so each call yields one fresh answer. processPending then lets the row update its
  // mark.
  const auto refresh = [&] {
    ASSERT_TRUE(waitUntil([&] { return !trade.assetsRequestInFlight(); }, 10000));
    trade.fetchAssetsInfo();
    ASSERT_TRUE(waitUntil([&] { return !trade.assetsRequestInFlight(); }, 10000));
    test::processPending();
  };
  refresh();
  ASSERT_TRUE(trade.assetsInfo().has_value());
  auto* mark = assets.findChild<QLabel*>(QStringLiteral("staleMark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isVisible());
  // The equity shown after the first successful refresh is the figure that must survive the
  // failing refreshes.
  const QString equity = assets.items()[0]->value();
  for (const local_gateway::Fault& fault :
       {local_gateway::Fault{.transportFailure = true}, local_gateway::Fault{.malformedInnerBody = true}}) {
    // The same selector and command that the usage test answers with an InvestorStatRsp. A clean
    // refresh after each fault hides the mark, so the second fault starts from fresh figures.
    gateway_->setFault(43, 4421, fault);
    refresh();
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->text(), QStringLiteral("资金未更新"));
    EXPECT_EQ(assets.items()[0]->value(), equity) << "the last figures stay";
    gateway_->clearFaults();
    refresh();
    EXPECT_FALSE(mark->isVisible());
  }
}

// 使用率 is margin over equity: never below 0, and above 100% when the margin exceeds the equity.
// One below 0 that the gateway sends shows as "--".
TEST_F(InvestorInfoTest, AUsageRateBelowZeroShowsAsDashes) {
  // The handler reads usage by reference, so each iteration changes the reply without registering
  // it again.
  double usage = 0;
  gateway_->handlers().on<goproto::quant::trade_report::InvestorStatReq>(
      43, 4421, [&usage](const goproto::quant::trade_report::InvestorStatReq& req, const CallInfo&) {
        goproto::quant::trade_report::InvestorStatRsp rsp;
        rsp.mutable_info()->set_investorid(req.investorid());
        rsp.mutable_info()->set_currentequity(100000);
        rsp.mutable_info()->set_availableamt(50000);
        rsp.mutable_info()->set_amtusagerate(usage);
        return HandlerResult::ok(rsp);
      });
  auto& trade = startTrading();
  ASSERT_TRUE(trade.currentAccount().has_value());
  AssetRow assets;
  for (const auto& [rate, text] :
       {std::pair{-0.3512, "--"}, std::pair{0.0, "0.00%"}, std::pair{0.3512, "35.12%"}, std::pair{1.5, "150.00%"}}) {
    usage = rate;
    ASSERT_TRUE(waitUntil([&] { return !trade.assetsRequestInFlight(); }, 10000));
    trade.fetchAssetsInfo();
    ASSERT_TRUE(waitUntil([&] { return !trade.assetsRequestInFlight(); }, 10000));
    ASSERT_TRUE(trade.assetsInfo().has_value());
    EXPECT_EQ(assets.items()[2]->value().toStdString(), text) << rate;
  }
}

TEST_F(InvestorInfoTest, ClosingThePickerCallsOnChangedEvenWithoutAChange) {
  auto& trade = startTrading();
  std::vector<std::optional<TradingAccount>> heard;
  InvestorInfo line({.selectable = true, .onChanged = [&](const auto& a) { heard.push_back(a); }});
  test::press(&line);
  ASSERT_TRUE(waitUntil([&] { return !Overlay::open().isEmpty(); }));
  // Closing the picker with no choice still reports once, with the account already in use.
  Overlay::open().back()->closeWith();
  ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; }));
  ASSERT_TRUE(heard[0].has_value());
  EXPECT_EQ(heard[0]->investorid(), trade.currentAccount()->investorid());
}

TEST_F(InvestorInfoTest, FundRecordSigns) {
  startTrading();
  gateway_->handlers().on<goproto::quant::trade_report::GetInvestorBalanceDetailListReq>(
      43, 4431, [](const goproto::quant::trade_report::GetInvestorBalanceDetailListReq&, const CallInfo&) {
        goproto::quant::trade_report::GetInvestorBalanceDetailListRsp rsp;
        // Three records, positive, negative and zero, all with the same balance, remark and time,
        // so only the amount's sign differs.
        for (double amount : {1500.5, -3.0, 0.0}) {
          auto* d = rsp.add_infolist();
          d->set_amount(amount);
          d->set_balance(200000);
          d->set_remark("入金");
          d->set_dateupdated(1'765'000'000);
        }
        return HandlerResult::ok(rsp);
      });
  BalanceRecords records;
  records.resize(600, 400);
  records.show();
  // Waiting for row 2's widget means all three rows are built before any is read.
  ASSERT_TRUE(waitUntil([&] { return dynamic_cast<TableRow*>(records.grid()->cellWidget(2)) != nullptr; }));
  struct Case {
    int row;
    QString text;
    QColor colour;
  };
  const QColor hint = hintColor(&records);
  // A positive amount gains a "+" and thousands separators and takes the rise colour. A negative
  // one keeps its "-" and takes the fall colour. Zero has no sign and takes the hint colour.
  for (const auto& k : {Case{0, "+1,500.5", kRiseColor}, Case{1, "-3", kFallColor}, Case{2, "0", hint}}) {
    auto* row = dynamic_cast<TableRow*>(records.grid()->cellWidget(k.row));
    ASSERT_NE(row, nullptr);
    // Cell 2 of each row holds the amount.
    auto* amount = qobject_cast<ShrinkLabel*>(row->cell(2));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), k.text) << k.row;
    EXPECT_EQ(amount->palette().color(QPalette::WindowText), k.colour) << k.row;
  }
}

TEST(BalanceRules, ThePageRequest) {
  goproto::quant::admin::PageInfo page;
  page.set_current(3);
  page.set_pagesize(20);
  // Page 3 of 20 gives an offset of 40, the two pages before it: (3 − 1) × 20. The user id and
  // investor id pass through unchanged.
  const auto req = balance::balanceRequest(7, std::string("88001234"), page);
  EXPECT_EQ(req.userid(), 7);
  EXPECT_EQ(req.investorid(), "88001234");
  EXPECT_EQ(req.offset(), 40);
  EXPECT_EQ(req.wantnum(), 20);
}

}  // namespace
}  // namespace velkan::trade_test
