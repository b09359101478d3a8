#pragma once
// The names of the pages that page groups open for one another (framework/routes.h), each with
// the group that provides it, the argument it takes and who opens it. A group adds the names of
// its own pages here when another group needs them.

namespace velkan::routes {

// The account overview `DashboardPage` (pages/dashboard); no argument. The "my" page's entry
// "账户统计" opens it.
inline constexpr char kDashboard[] = "dashboard";
// The user's own strategy templates `MyStrategyTemplateListPage` (pages/strategy_template); no
// argument. The "my" page's entry "我的策略模板" opens it.
inline constexpr char kMyStrategyTemplates[] = "my-strategy-templates";
// Order entry `CreateOrderPage` (pages/create_order) with the back button shown; the argument is
// the tab it opens on (0 持仓, 1 挂单, 2 委托, 3 成交). The trade home's tiles open it.
inline constexpr char kCreateOrder[] = "create-order";
// The option board's tab `OptionsHome` (pages/quotes/option); no argument. The quotes page shows it
// under its tab "期权", and an empty page while no group provides it.
inline constexpr char kOptionsHome[] = "options-home";
// The trading account's analysis `AccountStatPage`, its settlement statements `BillPage` and the
// bank transfers `TransferPage` (pages/trade, with the account reports); no argument. The trade
// home's links "账户分析", "结算单" and "银期转账" open them.
inline constexpr char kAccountStat[] = "account-stat";
inline constexpr char kBill[] = "bill";
inline constexpr char kTransfer[] = "transfer";
// The quote detail page `QuoteDetailPage` (pages/quote_detail) of one instrument, owning its
// controllers; the argument is a map {"ExchangeID", "InstrumentID", "InstrumentName",
// "panelIndex" (0 交易, 1 策略, 2 测试器, 3 深度测试)}. The strategy pages and the orders and
// positions tables open it when no detail page is open (else they switch the open one).
inline constexpr char kQuoteDetail[] = "quote-detail";
// A running strategy's page `StrategyDetailPage` (the strategies' group); the argument is a
// serialized `AiStrategyInfo` (QByteArray). The positions table's "查看策略" opens it.
inline constexpr char kStrategyDetail[] = "strategy-detail";

// The strategy editor `StrategyEditPage` (pages/strategy); the argument is a `StrategyEditReq`
// in its binary form (a QByteArray), empty for a new strategy. The strategy list opens it to edit
// and copy; the positions table's menu opens it for a position migration
// (pages/strategy/rules/strategy.h positionMigrationRequest).
inline constexpr char kStrategyEdit[] = "strategy-edit";

// The strategy template market `StrategyList` (pages/strategy_template); no argument. The
// strategy page shows it under its segment "模板", and an empty page while no group provides it.
inline constexpr char kStrategyTemplateMarket[] = "strategy-template-market";
// One strategy template's page `StrategyTemplateDetailPage` (pages/strategy_template/detail); the
// argument is a map {"info": the `StrategyTemplateInfo` in its binary form (QByteArray), "isMine":
// bool (opened from the user's own templates: no 复制)}. The template cards open it.
inline constexpr char kStrategyTemplateDetail[] = "strategy-template-detail";
// The publishing form `StrategyTemplateRequestModal` (pages/strategy_template/request); the
// argument is a map, either {"taskInfo": a finished deep back-test's `SimulatorTaskInfoV2` in its
// binary form} for a new template, or {"templateInfo": the `StrategyTemplateInfo` in its binary
// form, "tagMap": the tags offered as a list of [ID (qint64), name (QString)] pairs in the
// server's order} for one of the user's templates. The template cards' 编辑 and the deep
// back-test result page's "申请发布到策略模板" open it.
inline constexpr char kStrategyTemplateRequest[] = "strategy-template-request";

}  // namespace velkan::routes
