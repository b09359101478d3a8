// The account reports of the trade tab on the demo user's real account: 账户分析 with each of
// its charts, 结算单 with a statement, 交易记录, and the three tabs of 转账, opened from the
// dashboard's links as a tap does.
#include <QPushButton>
#include <QTabBar>

#include "framework/page.h"
#include "pages/trade/account_report/account_stat_page.h"
#include "pages/trade/account_report/bill_page.h"
#include "pages/trade/account_report/trade_logs_page.h"
#include "pages/trade/account_report/transfer_page.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

// Taps the dashboard's link with this title; false when the dashboard or the link is missing.
bool tapLink(Demo& d, const QString& title) {
  auto* page = d.find<TradeHomePage>();
  if (!page || !page->dashboard()) return false;
  for (auto* link : page->dashboard()->links()) {
    if (link->title() != title) continue;
    link->tap();
    return true;
  }
  return false;
}

// Closes `page` as its back button does and waits until it is gone.
template <class P>
void leave(Demo& d, P* page) {
  if (!page) return;
  pop(page);
  d.waitFor([&] { return d.find<P>() == nullptr; }, 20000, "the page did not close");
}

const Scene reports{
    720, "account reports", [](Demo& d) {
      d.homeTab(HomeTab::Trade);
      if (!d.waitFor(
              [&] {
                auto* page = d.find<TradeHomePage>();
                return page && page->controller()->tradeMode() == 2 && page->controller()->currentAccount();
              },
              20000, "the trade tab has no real account in use"))
        return;

      if (!tapLink(d, QStringLiteral("账户分析"))) return d.fail(QStringLiteral("no link 账户分析"));
      if (!d.waitFor([&] { return d.find<AccountStatPage>() != nullptr; }, 20000, "账户分析 did not open")) return;
      auto* stat = d.find<AccountStatPage>();
      stat->tabBar()->setCurrentIndex(3);
      if (d.waitFor([&] { return stat->period(3) && !stat->period(3)->isSkeleton(); }, 20000, "全部 did not load")) {
        const char* names[] = {"yield", "equity", "profit"};
        for (int chart = 0; chart < 3; ++chart) {
          stat->period(3)->segment(chart)->click();
          d.wideAndNarrow(QStringLiteral("account-stat-%1").arg(QLatin1String(names[chart])));
        }
      }
      leave(d, stat);

      if (!tapLink(d, QStringLiteral("结算单"))) return d.fail(QStringLiteral("no link 结算单"));
      if (!d.waitFor([&] { return d.find<BillPage>() != nullptr; }, 20000, "结算单 did not open")) return;
      auto* bill = d.find<BillPage>();
      bill->queryButton()->click();
      d.waitFor([&] { return !bill->content().isEmpty(); }, 20000, "no statement came");
      d.wideAndNarrow("bill");
      bill->logsButton()->click();
      if (d.waitFor([&] { return d.find<TradeLogsPage>() != nullptr; }, 20000, "交易记录 did not open")) {
        d.wideAndNarrow("trade-logs");
        leave(d, d.find<TradeLogsPage>());
      }
      leave(d, bill);

      if (!tapLink(d, QStringLiteral("银期转账"))) return d.fail(QStringLiteral("no link 银期转账"));
      if (!d.waitFor([&] { return d.find<TransferPage>() && !d.find<TransferPage>()->isSkeleton(); }, 20000,
                     "转账 did not load"))
        return;
      auto* transfer = d.find<TransferPage>();
      const char* tabs[] = {"transfer-from-bank", "transfer-to-bank", "transfer-records"};
      for (int tab = 0; tab < 3; ++tab) {
        transfer->tabBar()->setCurrentIndex(tab);
        d.wideAndNarrow(QLatin1String(tabs[tab]));
      }
      leave(d, transfer);
    }};

}  // namespace
}  // namespace velkan::demo
