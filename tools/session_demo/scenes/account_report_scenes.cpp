// The account reports of the trade tab on the demo user's real account: 账户分析 with each of
// its charts, 结算单 with a statement, 交易记录, and the three tabs of 转账, opened from the
// dashboard's links as a tap does, once on a wide and once on a narrow window.
//
// A page opened inside the trade tab's frame on a wide window is disposed when the window turns
// narrow (the frame belongs to the wide layout), so each width opens its pages afresh and every
// page is held by a guarded pointer.
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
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

struct Width {
  int pixels;
  const char* name;
};
constexpr Width kWidths[] = {{1400, "wide"}, {800, "narrow"}};

QString shotName(const QString& what, const Width& w) { return what + QLatin1Char('-') + QLatin1String(w.name); }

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

// The shown page of type P; a closed one is hidden at once but deleted only once the scene
// returns to the event loop.
// Opens the page behind the dashboard's link `title` and waits for it.
template <class P>
QPointer<P> open(Demo& d, const QString& title) {
  if (!tapLink(d, title)) {
    d.fail(QStringLiteral("no link ") + title);
    return nullptr;
  }
  if (!d.waitFor([&] { return d.shown<P>() != nullptr; }, 20000, title + QStringLiteral(" did not open")))
    return nullptr;
  return d.shown<P>();
}

// Closes `page` as its back button does and waits until it is gone from the screen.
template <class P>
void leave(Demo& d, const QPointer<P>& page) {
  if (!page) return;
  pop(page);
  d.waitFor([&] { return page.isNull() || !page->isVisible(); }, 20000, "the page did not close");
}

void statistics(Demo& d, const Width& w) {
  auto stat = open<AccountStatPage>(d, QStringLiteral("账户分析"));
  if (!stat) return;
  stat->tabBar()->setCurrentIndex(3);
  if (d.waitFor([&] { return stat && stat->period(3) && !stat->period(3)->isSkeleton(); }, 20000,
                "全部 did not load")) {
    const char* names[] = {"yield", "equity", "profit"};
    for (int chart = 0; chart < 3 && stat; ++chart) {
      stat->period(3)->segment(chart)->click();
      // Down to the chart, which lies under the figures, once the new content is laid out.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      if (auto* view = qobject_cast<QScrollArea*>(stat->period(3)->content()))
        view->ensureWidgetVisible(stat->period(3)->shownChart(), 0, 0);
      d.shot(shotName(QStringLiteral("account-stat-%1").arg(QLatin1String(names[chart])), w));
    }
  }
  leave(d, stat);
}

void statement(Demo& d, const Width& w) {
  auto bill = open<BillPage>(d, QStringLiteral("结算单"));
  if (!bill) return;
  bill->queryButton()->click();
  d.waitFor([&] { return bill && !bill->content().isEmpty(); }, 20000, "no statement came");
  d.shot(shotName(QStringLiteral("bill"), w));
  if (bill) bill->logsButton()->click();
  if (d.waitFor([&] { return d.shown<TradeLogsPage>() != nullptr; }, 20000, "交易记录 did not open")) {
    QPointer<TradeLogsPage> logs = d.shown<TradeLogsPage>();
    d.shot(shotName(QStringLiteral("trade-logs"), w));
    leave(d, logs);
  }
  leave(d, bill);
}

void transfers(Demo& d, const Width& w) {
  auto transfer = open<TransferPage>(d, QStringLiteral("银期转账"));
  if (!transfer) return;
  if (!d.waitFor([&] { return transfer && !transfer->isSkeleton(); }, 20000, "转账 did not load")) return;
  const char* tabs[] = {"transfer-from-bank", "transfer-to-bank", "transfer-records"};
  for (int tab = 0; tab < 3 && transfer; ++tab) {
    transfer->tabBar()->setCurrentIndex(tab);
    d.shot(shotName(QLatin1String(tabs[tab]), w));
  }
  leave(d, transfer);
}

const Scene reports{720, "account reports", [](Demo& d) {
                      d.homeTab(HomeTab::Trade);
                      for (const Width& w : kWidths) {
                        d.resize(w.pixels, 900);
                        if (!d.waitFor(
                                [&] {
                                  auto* page = d.find<TradeHomePage>();
                                  return page && page->controller()->tradeMode() == 2 &&
                                         page->controller()->currentAccount();
                                },
                                20000, "the trade tab has no real account in use"))
                          break;
                        statistics(d, w);
                        statement(d, w);
                        transfers(d, w);
                      }
                      d.resize(1400, 900);
                    }};

}  // namespace
}  // namespace velkan::demo
