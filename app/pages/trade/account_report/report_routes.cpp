/*
 * Builds the page for the requested account report from the trade home's current account; with no
 * account it shows a warning and returns nullptr.
 */
#include "pages/trade/account_report/report_routes.h"

#include "pages/trade/account_report/account_stat_page.h"
#include "pages/trade/account_report/bill_page.h"
#include "pages/trade/account_report/report_rules.h"
#include "pages/trade/account_report/transfer_page.h"
#include "pages/trade/trade_home_controller.h"
#include "widgets/notify.h"

namespace velkan {

QWidget* accountReportPage(AccountReport report) {
  auto* trade = Registry::findOrNull<TradeHomeController>();
  // Having no TradeHomeController registered is treated the same as having no current account.
  const auto account = trade ? trade->currentAccount() : std::nullopt;
  if (!account) {
    warningMessage(QString::fromUtf8(account_report::kNoAccount.data(), qsizetype(account_report::kNoAccount.size())));
    return nullptr;
  }
  switch (report) {
    case AccountReport::Statistics:
      return new AccountStatPage(*account);
    case AccountReport::Statement:
      return new BillPage(*account);
    case AccountReport::Transfer:
      return new TransferPage(*account);
  }
  // Reached only for a value outside the three handled enumerators.
  return nullptr;
}

}  // namespace velkan
