// The strategy list's rules without views: sorting by header presses, the local search, the
// header tick box and the batch question.
#include <gtest/gtest.h>

#include <cmath>

#include "pages/strategy/list/strategy_list_rules.h"

namespace velkan::strategy {
namespace {

StrategyInfo row(std::int64_t id, const char* label, double totalProfit, double winRate) {
  StrategyInfo s;
  s.set_id(id);
  s.set_strategylabel(label);
  s.set_totalprofit(totalProfit);
  s.set_winrate(winRate);
  return s;
}

std::vector<std::int64_t> ids(const std::vector<StrategyInfo>& rows) {
  std::vector<std::int64_t> out;
  for (const auto& r : rows) out.push_back(r.id());
  return out;
}

TEST(StrategyListRules, HeaderPressesSortDescendingThenFlip) {
  std::vector<StrategyInfo> rows{row(1, "a", 10, 0.5), row(2, "b", -5, 0.9), row(3, "c", 0, 0.1)};
  SortOrder order;
  struct Step {
    SortKey key;
    bool ascending;
    std::vector<std::int64_t> ids;
  };
  const Step steps[] = {
      {SortKey::TotalProfit, false, {1, 3, 2}},
      {SortKey::TotalProfit, true, {2, 3, 1}},
      {SortKey::TotalProfit, false, {1, 3, 2}},
      {SortKey::WinRate, false, {2, 1, 3}},
  };
  for (const Step& s : steps) {
    order = pressSort(order, s.key);
    EXPECT_EQ(order.ascending, s.ascending);
    sortStrategies(rows, order);
    EXPECT_EQ(ids(rows), s.ids);
  }
  // A new reply keeps the chosen order; a missing figure counts as 0.
  std::vector<StrategyInfo> reply{row(7, "x", 0, 0), row(8, "y", 0, 0.2), row(9, "z", 0, 0.95)};
  reply[0].clear_winrate();
  sortStrategies(reply, order);
  EXPECT_EQ(ids(reply), (std::vector<std::int64_t>{9, 8, 7}));
}

// A strategy holds whole lots: a count that is not a whole number of at least 0 is not a figure.
TEST(StrategyListRules, APositionThatIsNotWholeLotsShowsAsDashes) {
  const struct {
    double lots;
    const char* text;
  } cases[] = {
      {0, "0"},   {3, "3"},     {12000, "12,000"},    {2.5, "--"},   {0.5, "--"},
      {-1, "--"}, {-2.5, "--"}, {std::nan(""), "--"}, {1e300, "--"}, {2.0000001, "--"},
  };
  for (const auto& c : cases) EXPECT_EQ(positionText(c.lots), QString::fromUtf8(c.text)) << c.lots;
}

TEST(StrategyListRules, SearchIsCaseSensitiveAndTheTickBoxCountsHiddenRows) {
  const std::vector<StrategyInfo> rows{row(1, "MA金叉", 0, 0), row(2, "ma死叉", 0, 0), row(3, "RSI", 0, 0)};
  EXPECT_EQ(visibleRows(rows, "MA").size(), 1u);
  EXPECT_EQ(visibleRows(rows, "").size(), 3u);

  // Ticking the header box with a search on ticks every strategy, the hidden ones too.
  auto selected = toggleAllSelection({}, rows);
  EXPECT_EQ(selected, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_TRUE(headerTicked(selected.size(), rows.size()));
  EXPECT_TRUE(toggleAllSelection(selected, rows).empty());
  selected = toggleSelection(selected, 2);
  EXPECT_FALSE(headerTicked(selected.size(), rows.size()));
  EXPECT_EQ(toggleAllSelection(selected, rows).size(), 3u);
  // An empty list: never ticked, and ticking selects nothing.
  EXPECT_FALSE(headerTicked(0, 0));
  EXPECT_TRUE(toggleAllSelection({}, {}).empty());
}

TEST(StrategyListRules, BatchQuestionAndSelectedStrategies) {
  EXPECT_EQ(batchConfirmTitle(2, StrategyOperation::Run), QStringLiteral("确认对选中的2个策略执行\"运行\"操作?"));
  EXPECT_EQ(batchConfirmTitle(1, StrategyOperation::CloseAndStop),
            QStringLiteral("确认对选中的1个策略执行\"平仓, 并关闭\"操作?"));
  const std::vector<StrategyInfo> rows{row(1, "a", 0, 0), row(2, "b", 0, 0)};
  EXPECT_EQ(ids(*selectedStrategies({2, 1}, rows)), (std::vector<std::int64_t>{2, 1}));
  EXPECT_FALSE(selectedStrategies({2, 5}, rows)) << "a ticked strategy no longer listed";
  EXPECT_EQ(tradingStatusText(1), QStringLiteral("运行"));
  EXPECT_EQ(tradingStatusText(9), QStringLiteral("9"));
  EXPECT_EQ(strategyTypeText(1), QStringLiteral("市场"));
}

}  // namespace
}  // namespace velkan::strategy
