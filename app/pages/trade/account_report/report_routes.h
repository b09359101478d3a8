#pragma once
// The reports of the trade home's current account: 账户分析, 结算单 and 银期转账. Each needs an
// account in use; without one the user is told to choose one and nothing opens.

#include <QWidget>

namespace velkan {

enum class AccountReport { Statistics, Statement, Transfer };

// The report's page for the current account, or nullptr after the warning "请选择交易账户".
QWidget* accountReportPage(AccountReport report);

}  // namespace velkan
