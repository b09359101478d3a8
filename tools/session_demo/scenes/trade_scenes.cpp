// The trading screens: the trade tab on the demo user's real account and on the simulated one,
// the account picker with the broker login inside it, account opening and its dialog.
#include <QPushButton>
#include <QToolButton>

#include "framework/overlay.h"
#include "pages/trade/accounts/account_select.h"
#include "pages/trade/accounts/account_type_switch.h"
#include "pages/trade/ctp_apply/apply_dialog.h"
#include "pages/trade/ctp_apply/apply_list_page.h"
#include "pages/trade/ctp_login/ctp_login_page.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

// The dashboard of mode `mode` with the figures of its account in.
bool dashboardShown(Demo& d, int mode) {
  auto* page = d.find<TradeHomePage>();
  if (!page || !page->dashboard() || page->body() != page->dashboard()) return false;
  // The figures are cleared whenever the account in use changes, so present ones are its own.
  const TradeHomeController* c = page->controller();
  return c->tradeMode() == mode && c->currentAccount() && c->assetsInfo();
}

void closeOverlays() {
  const auto open = Overlay::open();
  for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->closeWith();
}

const Scene tradeTab{
    700, "trade", [](Demo& d) {
      d.homeTab(HomeTab::Trade);
      if (!d.waitFor([&] { return dashboardShown(d, 2); }, 20000, "the trade tab did not show the real account"))
        return;
      d.wideAndNarrow("trade-real");
      d.find<TradeHomePage>()->modeSwitch()->segment(1)->click();
      if (!d.waitFor([&] { return dashboardShown(d, 1); }, 20000, "the simulated account did not show")) return;
      d.wideAndNarrow("trade-simulated");
      d.find<TradeHomePage>()->modeSwitch()->segment(2)->click();
      d.waitFor([&] { return dashboardShown(d, 2); }, 20000, "the real account did not come back");
    }};

const Scene accountPicker{
    710, "account picker", [](Demo& d) {
      auto* page = d.find<TradeHomePage>();
      if (!page || !page->dashboard()) return d.fail(QStringLiteral("the trade tab is not shown"));
      page->dashboard()->chooseAccount();
      if (!d.waitFor([&] { return d.find<AccountSelect>() && !d.find<AccountSelect>()->rows().isEmpty(); }, 20000,
                     "the account picker did not list the accounts"))
        return closeOverlays();
      d.shot("account-picker");
      d.find<AccountSelect>()->addButton()->click();
      if (!d.waitFor([&] { return d.find<CTPLoginPage>() != nullptr; }, 20000,
                     "添加账号 did not open the broker login"))
        return closeOverlays();
      d.shot("add-account");
      d.find<CTPLoginPage>()->applyButton()->click();
      if (!d.waitFor([&] { return d.find<ApplyListPage>() && !d.find<ApplyListPage>()->applyButtons().isEmpty(); },
                     20000, "account opening did not list the brokers"))
        return closeOverlays();
      d.shot("account-opening");
      d.find<ApplyListPage>()->applyButtons().front()->click();
      if (d.waitFor([&] { return d.find<ApplyDialog>() != nullptr; }, 20000, "预约开户 did not open the dialog"))
        d.shot("account-opening-dialog");
      closeOverlays();
      d.waitFor([&] { return Overlay::open().isEmpty(); }, 20000, "the picker did not close");
    }};

}  // namespace
}  // namespace velkan::demo
