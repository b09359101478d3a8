// The shared strategy list controller against the local gateway: the batch operations with
// their question and refusals, 全部平仓, and the one outstanding list request across a filter
// change while the gateway answers slowly.
#include "command/admin_commands.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "strategy_fixture.h"

namespace velkan::strategy_test {
namespace {

using strategy::StrategyInfo;
using strategy::StrategyOperation;
using OperateReq = goproto::quant::admin::AiStrategyOperateReq;
using ListReq = goproto::quant::admin::GetAiStrategyInfoListReq;

// Command numbers that sent<>() and sentCount() filter the gateway's traffic by: kList for list
// requests, kOperate for strategy operations.
constexpr std::uint32_t kList = 38019;
constexpr std::uint32_t kOperate = 38027;

class ListControllerTest : public StrategyFixture {
 protected:
  // Registers a fresh controller, fetches once and waits up to 20000 for a non-empty list with no
  // fetch in flight, so c_ points at a loaded controller; every test except the slow-gateway one
  // begins here.
  MyStrategyListController& start() {
    c_ = Registry::put(std::make_unique<MyStrategyListController>(60'000));
    c_->fetch();
    EXPECT_TRUE(waitUntil([&] { return !c_->strategies().empty() && !c_->fetching(); }, 20000));
    return *c_;
  }
  // Returns the first listed row whose running state (tradingstatus 1) and holding state (position
  // above 0) both match the flags, or null when none does.
  const StrategyInfo* find(bool running, bool holding) const {
    for (const auto& s : c_->strategies())
      if ((s.tradingstatus() == 1) == running && (s.position() > 0) == holding) return &s;
    return nullptr;
  }
  MyStrategyListController* c_ = nullptr;
};

TEST_F(ListControllerTest, TheListRequestFollowsTheHomeFilter) {
  auto& c = start();
  // Six rows for all accounts; narrowing to one investor below leaves three, and the last list
  // request carries that investor id.
  EXPECT_EQ(c.strategies().size(), 6u);
  const auto first = sent<ListReq>(kList).back();
  EXPECT_EQ(first.wantnum(), 200);
  EXPECT_EQ(first.userid(), 10001);
  c.investorFilter.set(QStringLiteral("88001234"));
  c.fetch();
  ASSERT_TRUE(waitUntil([&] { return c.strategies().size() == 3u && !c.fetching(); }, 20000));
  EXPECT_EQ(sent<ListReq>(kList).back().investorid(), "88001234");
}

TEST_F(ListControllerTest, BatchRunSendsTheTickedIdsInOrderAndClearsTheTicks) {
  auto& c = start();
  std::vector<StrategyInfo> stopped;
  for (const auto& s : c.strategies())
    if (s.tradingstatus() != 1) stopped.push_back(s);
  ASSERT_GE(stopped.size(), 2u);
  // Ticked in reverse list order, so the check below proves ids go out in tick order: stopped[1]
  // before stopped[0].
  c.toggle(stopped[1]);
  c.toggle(stopped[0]);
  c.actionAll(StrategyOperation::Run);
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("操作成功")); }, 20000));
  const auto op = sent<OperateReq>(kOperate);
  ASSERT_EQ(op.size(), 1u);
  // One operate request for the whole batch, whatever the number of ticked rows.
  EXPECT_EQ(op[0].operatetype(), 100);
  EXPECT_EQ(std::vector<std::int64_t>(op[0].strategyidlist().begin(), op[0].strategyidlist().end()),
            (std::vector<std::int64_t>{stopped[1].id(), stopped[0].id()}));
  EXPECT_TRUE(c.selectedIds().empty());
  ASSERT_TRUE(waitUntil([&] { return find(false, false) == nullptr || c.strategies().size() == 6u; }));
}

TEST_F(ListControllerTest, DeleteRefusalsSendNothingAndKeepTheTicks) {
  auto& c = start();
  // Ids, not the rows: the refetch below replaces the list they point into.
  const StrategyInfo* running = find(true, true);
  ASSERT_TRUE(running);
  const auto runningId = running->id();
  const StrategyInfo* flat = find(false, false);
  ASSERT_TRUE(flat);
  const auto flatId = flat->id();
  ASSERT_TRUE(store().setRunState(flatId, 2, 0.5));  // stopped, still holding half a lot
  c.refetch();
  ASSERT_TRUE(waitUntil([&] { return !c.fetching() && find(false, true); }, 20000));

  struct Case {
    std::int64_t id;
    QString warning;
  };
  const Case cases[] = {{runningId, QStringLiteral("策略正在运行，请先关闭")},
                        {flatId, QStringLiteral("策略存在持仓，请先平仓")}};
  // Each refusal toasts its warning after the question is answered yes and keeps the single tick;
  // dismissing the toasts stops one case's warning from satisfying the next case's check.
  for (const Case& k : cases) {
    c.selectedIds.set({k.id});
    c.actionAll(StrategyOperation::Delete);
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitUntil([&] { return toastShown(k.warning); })) << k.warning.toStdString();
    EXPECT_EQ(c.selectedIds().size(), 1u);
    for (Toast* t : openToasts()) t->dismiss();
  }
  // Cancelled: nothing either.
  c.actionAll(StrategyOperation::Delete);
  ASSERT_TRUE(answer(false));
  // Counted over the whole test: neither refusal nor the cancel reached the gateway.
  EXPECT_EQ(sentCount(kOperate), 0);
}

TEST_F(ListControllerTest, ClosingOutOneStrategyKeepsItRunning) {
  auto& c = start();
  const StrategyInfo* holding = find(true, true);
  ASSERT_TRUE(holding);
  const auto id = holding->id();
  // Closing out sends operation 2 for this one id; the row must then show no position while still
  // running.
  c.closePosition(*holding);
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("操作成功")); }, 20000));
  const auto op = sent<OperateReq>(kOperate);
  ASSERT_EQ(op.size(), 1u);
  EXPECT_EQ(op[0].operatetype(), 2);
  EXPECT_EQ(op[0].strategyidlist_size(), 1);
  EXPECT_EQ(op[0].strategyidlist(0), id);
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const auto& s : c.strategies())
          if (s.id() == id) return s.position() == 0 && s.tradingstatus() == 1;
        return false;
      },
      20000));
}

TEST_F(ListControllerTest, ASlowGatewayNeverHasTwoListRequestsAndAnOldReplyNeverShows) {
  // Built directly rather than through start(), so nothing waits for a first reply; the 2500 ms
  // delay keeps the all-accounts request outstanding while the filter changes.
  c_ = Registry::put(std::make_unique<MyStrategyListController>(200));
  auto& c = *c_;
  std::vector<std::size_t> shown;
  // Records the list size at every change notification; each entry must be 3, the filtered size,
  // proving a six-row reply for all accounts never reached the list.
  QObject::connect(c.strategies.notifier(), &Notifier::changed, [&] { shown.push_back(c.strategies().size()); });
  gateway_->setFault(kAdmin, kList, Fault{.delay = std::chrono::milliseconds(2500)});
  c.startTimers();
  c.fetch();
  ASSERT_TRUE(waitUntil([&] { return sentCount(kList) == 1; }, 5000));
  // The filter changes while the request for all accounts is on its way.
  c.investorFilter.set(QStringLiteral("S10001"));
  const bool settled = waitUntil(
      [&] {
        // Checked on every poll: requests sent may exceed replies received by at most one. Two
        // sent with one reply passes; three sent with one reply fails.
        EXPECT_LE(sentCount(kList), c.repliesReceived() + 1) << "two list requests outstanding";
        // Two replies means both the all-accounts request and the filtered one have come back.
        return c.repliesReceived() >= 2 && !shown.empty();
      },
      20000);
  ASSERT_TRUE(settled);
  ASSERT_FALSE(shown.empty());
  for (std::size_t n : shown) EXPECT_EQ(n, 3u) << "a reply for all accounts was shown after the filter changed";
  // The last request sent carries the new filter.
  EXPECT_EQ(sent<ListReq>(kList).back().investorid(), "S10001");
  // The timers were started by this test, so it stops them before the controller is torn down.
  c.stopTimers();
}

}  // namespace
}  // namespace velkan::strategy_test
