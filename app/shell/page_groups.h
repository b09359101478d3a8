#pragma once
// The one place that plugs the app together: the session's controller, the root screens (login
// and home) and every page group, listed once below. installPageGroups() runs at start.
//
// A page group plugs in through one function, plugIn<Name>Pages(PageGroupPlugs&), defined in its
// folder (pages/home/page_group.h shows one); adding its line X(Name) to the list is all the shell
// needs. The list follows the order of the subsystems; the home tabs take their order from
// HomeTab, and a tab whose group is not listed yet shows its title: 智选 (pages/recommend),
// 行情 (pages/quotes), 交易 (pages/trade), 策略 (pages/strategy), 我的 (pages/my).

#include <QWidget>
#include <functional>

#include "pages/home/page_group.h"

// One line per page group: X(Name) for plugInNamePages.
#define VELKAN_PAGE_GROUPS(X) \
  X(Recommend)                \
  X(Quotes)                   \
  X(QuoteDetail)              \
  X(Candlestick)              \
  X(DeepTest)                 \
  X(Options)                  \
  X(Trade)                    \
  X(CreateOrder)              \
  X(Dashboard)                \
  X(Strategy)                 \
  X(StrategyDetail)           \
  X(StrategyTemplate)         \
  X(My)

namespace velkan {

#define VELKAN_DECLARE_PAGE_GROUP(Name) void plugIn##Name##Pages(PageGroupPlugs& app);
VELKAN_PAGE_GROUPS(VELKAN_DECLARE_PAGE_GROUP)
#undef VELKAN_DECLARE_PAGE_GROUP

struct RootRoutes {
  std::function<QWidget*()> loginPage;
  std::function<QWidget*()> homePage;
};

RootRoutes& rootRoutes();
// Plugs in the session's controller, the root screens and every page group of the list; a second
// call starts from nothing again.
void installPageGroups();

}  // namespace velkan
