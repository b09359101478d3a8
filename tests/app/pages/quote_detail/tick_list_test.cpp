#include "pages/quote_detail/tick_list.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableView>
#include <set>

#include "command/quote_commands.h"
#include "command/wire.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/sim/messages.h"
#include "local_gateway/sim/scripted_ticks.h"
#include "quote_detail_fixture.h"
#include "utils/format/format.h"

namespace velkan::test {
namespace {

namespace cmd = gateway::cmd;

class TickListTest : public QuoteDetailFixture {
 protected:
  explicit TickListTest(std::int64_t marketStartMs = kMorningMs) : QuoteDetailFixture(marketStartMs) {}

  // A shown tick list of the instrument, its live poll every 20 ms.
  std::unique_ptr<TickList> shownList(const local_gateway::sim::Instrument& instrument) {
    registerControllers(instrument.instrumentId, instrument.exchangeId);
    auto list = std::make_unique<TickList>(nullptr, 20);
    list->resize(400, 600);
    list->show();
    return list;
  }
  // Asks for pages as a reader scrolling to the end does, until the gateway has no more.
  static bool pageToTheEnd(TickList& list) {
    return waitUntil(
        [&] {
          if (list.book().finished()) return true;
          if (!list.book().loading()) list.view()->model()->fetchMore({});
          return false;
        },
        20'000);
  }
  int pageRequests() const {
    int n = 0;
    for (const auto& m : gateway_.received())
      if (m.cmd() == cmd::HISTORY_TICK_REQ_CMD.number) {
        goproto::quant::quote::TicksHistoryReq req;
        req.ParseFromString(m.body());
        n += req.timecomparetype().empty();
      }
    return n;
  }
};

TEST_F(TickListTest, ScriptedHistoryShowsEveryKindAndSideAndEndsPaging) {
  const auto& future = mainContract("rb");
  gateway_.service<local_gateway::MarketService>().scriptTicks(future.instrumentId);
  auto list = shownList(future);
  ASSERT_TRUE(waitUntil([&] { return list->book().finished(); }));
  EXPECT_EQ(list->book().ticks().size(), std::size_t(local_gateway::sim::kScriptedTickCount));
  std::set<std::string> labels;
  std::set<TickSide> sides;
  for (const TickItem& row : list->book().rows()) {
    labels.insert(tickLabel(row.type, row.side));
    sides.insert(row.side);
  }
  EXPECT_EQ(labels, (std::set<std::string>{"", "双开", "多开", "空开", "多平", "空平", "多换", "空换", "双平"}));
  EXPECT_EQ(sides.size(), 3u);
  // One tick in eleven trades nothing and has no row; the oldest has no previous tick.
  EXPECT_EQ(list->book().rows().size(), 149u - 149u / 11u);
  // The model shows the book's rows, newest first, with the time, price and label.
  auto* model = list->view()->model();
  ASSERT_EQ(model->rowCount(), int(list->book().rows().size()));
  const TickItem& newest = list->book().rows().front();
  EXPECT_EQ(model->index(0, TickListModel::kind).data().toString().toStdString(), tickLabel(newest.type, newest.side));
  // Fewer than a page: the line after the rows stays blank and asks for nothing more.
  EXPECT_FALSE(list->emptyLabel()->isVisible());
  EXPECT_FALSE(model->canFetchMore({}));
  list->view()->scrollToBottom();
  QCoreApplication::processEvents();
  EXPECT_FALSE(list->book().loading());
  EXPECT_EQ(pageRequests(), 1);
}

TEST_F(TickListTest, UnknownInstrumentShowsNoData) {
  local_gateway::sim::Instrument unknown;
  unknown.instrumentId = "zz9999";
  unknown.exchangeId = "SHFE";
  auto list = shownList(unknown);
  ASSERT_TRUE(waitUntil([&] { return list->book().finished(); }));
  EXPECT_TRUE(list->emptyLabel()->isVisible());
  EXPECT_EQ(list->emptyLabel()->text(), "暂无数据");
}

TEST_F(TickListTest, LiveTicksGoOnTopWhileTheFirstRowIsInView) {
  const auto& future = mainContract("rb");
  auto list = shownList(future);
  ASSERT_TRUE(waitUntil([&] { return !list->book().rows().empty(); }));
  EXPECT_TRUE(list->live());
  const auto newestBefore = list->book().ticks().front().timestamp();
  const std::size_t rowsBefore = list->book().rows().size();
  market().clock().advance(5000);
  ASSERT_TRUE(waitUntil([&] { return list->book().ticks().front().timestamp() == newestBefore + 5000; }));
  EXPECT_GT(list->book().rows().size(), rowsBefore);
  EXPECT_EQ(list->view()->model()->rowCount(), int(list->book().rows().size()));
  // Far down the list the poll rests, and picks up every tick since when the top comes back.
  list->view()->scrollToBottom();
  ASSERT_TRUE(waitUntil([&] { return !list->live(); }));
  market().clock().advance(2000);
  list->view()->scrollToTop();
  ASSERT_TRUE(waitUntil([&] { return list->book().ticks().front().timestamp() == newestBefore + 7000; }));
  // A hidden tab polls no more.
  list->hide();
  EXPECT_FALSE(list->live());
}

TEST_F(TickListTest, ATabLeftOpenHoldsAWindowOfTicks) {
  const auto& future = mainContract("rb");
  auto list = shownList(future);
  ASSERT_TRUE(waitUntil([&] { return !list->book().rows().empty(); }));
  const auto newest = list->book().ticks().front().timestamp() + 30 * 60'000;
  market().clock().advance(30 * 60'000);  // half an hour of ticks while the tab stays open
  ASSERT_TRUE(waitUntil([&] { return list->book().ticks().front().timestamp() == newest; }, 30'000));
  EXPECT_LE(list->book().ticks().size(), TickBook::kDefaultCapacity);
  EXPECT_EQ(list->view()->model()->rowCount(), int(list->book().rows().size()));

  // Reading down to the end pages older ticks in again; the list stays within its window.
  const auto oldest = list->book().ticks().back().timestamp();
  ASSERT_TRUE(waitUntil([&] {
    list->view()->scrollToBottom();
    return list->book().ticks().back().timestamp() < oldest;
  }));
  EXPECT_LE(list->book().ticks().size(), TickBook::kDefaultCapacity);
  EXPECT_EQ(list->view()->model()->rowCount(), int(list->book().rows().size()));
  const TickItem& last = list->book().rows().back();
  auto* model = list->view()->model();
  EXPECT_EQ(model->index(model->rowCount() - 1, TickListModel::price).data().toString(),
            decimal(last.tick.lastprice()));
}

TEST_F(TickListTest, SwitchOfInstrumentStartsAfresh) {
  const auto& a = mainContract("rb");
  const auto& b = mainContract("cu");
  auto list = shownList(a);
  ASSERT_TRUE(waitUntil([&] { return !list->book().rows().empty(); }));
  Registry::find<QuoteDetailController>().setInstrument(b.instrumentId, b.exchangeId);
  ASSERT_TRUE(waitUntil([&] { return !list->book().rows().empty(); }));
  for (const auto& t : list->book().ticks()) EXPECT_EQ(t.instrumentid(), b.instrumentId);
  EXPECT_EQ(lastRequest<goproto::quant::quote::TicksHistoryReq>(cmd::HISTORY_TICK_REQ_CMD.number).instrumentid(),
            b.instrumentId);
}

TEST_F(TickListTest, FailedPageIsAskedForAgain) {
  const auto& future = mainContract("rb");
  gateway_.setFault(gateway::kSelectorQuote, cmd::HISTORY_TICK_REQ_CMD.number,
                    {.innerError = std::string("行情繁忙"), .times = 1});
  auto list = shownList(future);
  ASSERT_TRUE(waitUntil([&] { return !host_->toasts.empty(); }));
  EXPECT_EQ(host_->toasts.back(), "行情繁忙");
  ASSERT_TRUE(waitUntil([&] { return !list->book().loading() || pageRequests() == 2; }));
  // The end of the empty list is in view, so the view may ask for the page again on its next
  // layout before this line runs; a reader scrolling there asks too. Either way the page is
  // asked for once more, and only once.
  if (list->book().rows().empty() && !list->book().loading()) {
    EXPECT_TRUE(list->emptyLabel()->isVisible());
    ASSERT_TRUE(list->view()->model()->canFetchMore({}));
    list->view()->model()->fetchMore({});
  }
  ASSERT_TRUE(waitUntil([&] { return !list->book().rows().empty(); }));
  EXPECT_EQ(pageRequests(), 2);
}

// A reply that cannot be read is no empty tape: the list says the ticks could not be loaded. Once
// the gateway answers again the tape loads, when a reader at the end of the list asks again and
// also when nobody does (nothing else on screen polls).
TEST_F(TickListTest, AnUnreadableReplyShowsThatTheTicksCouldNotBeLoaded) {
  const auto& future = mainContract("rb");
  for (const bool readerAsks : {true, false}) {
    SCOPED_TRACE(readerAsks ? "a reader at the end asks again" : "nobody asks");
    gateway_.setFault(gateway::kSelectorQuote, cmd::HISTORY_TICK_REQ_CMD.number, {.malformedInnerBody = true});
    auto list = shownList(future);
    ASSERT_TRUE(waitUntil([&] { return list->emptyLabel()->text() == "数据加载失败"; }))
        << list->emptyLabel()->text().toStdString();
    EXPECT_TRUE(list->emptyLabel()->isVisible());
    EXPECT_TRUE(list->book().rows().empty());

    gateway_.clearFaults();
    // A request the view sent before the fault was cleared may still come back unreadable, and
    // the reader then asks once more.
    ASSERT_TRUE(waitUntil(
        [&] {
          if (readerAsks && !list->book().loading() && list->view()->model()->canFetchMore({}))
            list->view()->model()->fetchMore({});
          return !list->book().rows().empty();
        },
        20000));
    EXPECT_FALSE(list->emptyLabel()->isVisible());
  }
}

// Shortly after the day's open the tape is a few pages long.
class TickPagingTest : public TickListTest, public ::testing::WithParamInterface<bool> {
 protected:
  TickPagingTest() : TickListTest(kDayOpenMs + 250'000) {}
};

TEST_P(TickPagingTest, PagingToTheEndGivesTheGatewaysTapeOnce) {
  const bool inclusive = GetParam();
  gateway_.service<local_gateway::MarketService>().setInclusiveTickBound(inclusive);
  const auto& future = mainContract("rb");
  auto list = shownList(future);
  ASSERT_TRUE(pageToTheEnd(*list));
  const auto tape = market().ticks(future, kDayOpenMs, kDayOpenMs + 250'000);
  ASSERT_GT(tape.size(), 400u);
  ASSERT_EQ(list->book().ticks().size(), tape.size());
  std::size_t rows = 0;
  for (std::size_t k = 0; k < tape.size(); ++k) {
    const auto tick = local_gateway::sim::tick(tape[k]);
    EXPECT_EQ(list->book().ticks()[tape.size() - 1 - k].timestamp(), tick.timestamp());
    if (k > 0) {
      const auto previous = local_gateway::sim::tick(tape[k - 1]);
      rows += tickRow(tick, &previous).has_value();
    }
  }
  EXPECT_EQ(list->book().rows().size(), rows);
  EXPECT_GE(pageRequests(), 3);
}

INSTANTIATE_TEST_SUITE_P(Bound, TickPagingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Inclusive" : "Exclusive"; });

}  // namespace
}  // namespace velkan::test
