/*
 * Checks the gateway command catalogue against a table written out by hand and against the command
 * enums. Each cmd:: descriptor is a value whose type carries the command number, reply number,
 * enum name, default selector, name and request and response message types; rowOf reads them into
 * an Actual row, and catalogue() pairs each with its Expected values. One test compares each pair
 * field by field, another requires the set of every enumerator to equal the table's (enum, number)
 * pairs, and the rest, partly static_asserts, pin the shared number 4415, the selector constants
 * and which commands may be sent without a selector.
 */
#include "command/catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "goproto/quant/msg/sys_enum.pb.h"

namespace {

using namespace velkan::gateway;

// What a descriptor says about itself, read through its type.
struct Actual {
  std::uint32_t number;
  // Kept apart from number so the test can require it to be number + 1, e.g. 4503 gives 4504;
  // Expected has no such column because it is derived rather than written out.
  std::uint32_t replyNumber;
  // The command enum the descriptor belongs to, e.g. "AccountCmd"; together with number it forms
  // the key the enum test matches on, since a number alone is not unique.
  std::string_view enumName;
  // Compared with the selector column of the table, e.g. 45 for every QuoteCmd row and 0 for the
  // VelkanCmd row.
  std::uint32_t defaultSelector;
  std::string_view name;
  // Full protobuf message names taken from the Request and Response descriptors and held in owned
  // strings, e.g. "goproto.quant.quote.GetBarReq".
  std::string request;
  std::string response;
};

// What the catalogue table says.
struct Expected {
  // The request number only; the reply number is checked as this plus one rather than listed.
  std::uint32_t number;
  std::string_view enumName;
  std::uint32_t defaultSelector;
  std::string_view name;
  // Views over the string literals of the table; EXPECT_EQ compares them with Actual's strings by
  // content.
  std::string_view request;
  std::string_view response;
};

// Accepts only types that satisfy GatewayCommand, so passing anything that is not a command
// descriptor fails to compile rather than producing a row.
template <GatewayCommand C>
Actual rowOf(C) {
  // Every value comes from C's static members and nested message types; the argument exists only
  // to deduce C, which lets a row be written as rowOf(cmd::X).
  return {C::number,
          C::replyNumber,
          C::enumName,
          C::defaultSelector,
          C::name,
          C::Request::descriptor()->full_name(),
          C::Response::descriptor()->full_name()};
}

// clang-format off
const std::vector<std::pair<Actual, Expected>>& catalogue() {
  // Built on the first call and kept for the rest of the run, so both tests that call catalogue()
  // read the same rows; the message descriptors are consulted when it is built. Each row names the
  // command twice, once through the descriptor and once as text, so a renamed or renumbered
  // descriptor shows up as a mismatch in its own row.
  static const std::vector<std::pair<Actual, Expected>> rows = {
    {rowOf(cmd::ACCOUNT_REGISTER_REQ_CMD), {4401, "AccountCmd", 44, "ACCOUNT_REGISTER_REQ_CMD", "goproto.quant.account.AccountRegisterReq", "goproto.quant.account.AccountRegisterRsp"}},
    {rowOf(cmd::VERIFY_CODE_SEND_REQ_CMD), {4403, "AccountCmd", 44, "VERIFY_CODE_SEND_REQ_CMD", "goproto.quant.account.VerifyCodeSendReq", "goproto.quant.account.VerifyCodeSendReq"}},
    {rowOf(cmd::PASSWORD_RESET_REQ_CMD), {4405, "AccountCmd", 44, "PASSWORD_RESET_REQ_CMD", "goproto.quant.account.PasswordResetReq", "goproto.quant.account.PasswordResetRsp"}},
    {rowOf(cmd::ACCOUNT_LOGIN_REQ_CMD), {4407, "AccountCmd", 44, "ACCOUNT_LOGIN_REQ_CMD", "goproto.quant.account.AccountLoginReq", "goproto.quant.account.AccountLoginRsp"}},
    {rowOf(cmd::ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD), {4409, "AccountCmd", 44, "ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD", "goproto.quant.account.ImageVerifyCodeReq", "goproto.quant.account.ImageVerifyCodeRsp"}},
    {rowOf(cmd::GET_ACCOUNT_DETAIL_INFO_REQ_CMD), {4413, "AccountCmd", 44, "GET_ACCOUNT_DETAIL_INFO_REQ_CMD", "goproto.quant.account.GetAccountInfoDetailReq", "goproto.quant.account.GetAccountInfoDetailRsp"}},
    {rowOf(cmd::ACCOUNT_UNREGISTER_REQ_CMD), {4415, "AccountCmd", 44, "ACCOUNT_UNREGISTER_REQ_CMD", "goproto.quant.account.AccountUnregisterReq", "goproto.quant.account.AccountUnregisterRsp"}},
    {rowOf(cmd::TOKEN_AUTH_REQ_CMD), {3803, "AdminCmd", 39, "TOKEN_AUTH_REQ_CMD", "goproto.quant.admin.TokenAuthReq", "goproto.quant.admin.TokenAuthRsp"}},
    {rowOf(cmd::INSTRUMENTINFO_LIST_REQ), {3833, "AdminCmd", 39, "INSTRUMENTINFO_LIST_REQ", "goproto.quant.admin.InstrumentInfoListReq", "goproto.quant.admin.InstrumentInfoListRsp"}},
    {rowOf(cmd::INVESTOR_POSITION_LIST_REQ), {3847, "AdminCmd", 39, "INVESTOR_POSITION_LIST_REQ", "goproto.quant.admin.InvestorPositionListReq", "goproto.quant.admin.InvestorPositionListRsp"}},
    {rowOf(cmd::INVESTOR_ORDER_LIST_REQ), {3851, "AdminCmd", 39, "INVESTOR_ORDER_LIST_REQ", "goproto.quant.admin.InvestorOrderListReq", "goproto.quant.admin.InvestorOrderListRsp"}},
    {rowOf(cmd::APP_LOG_UPLOAD_REQ_CMD), {3871, "AdminCmd", 39, "APP_LOG_UPLOAD_REQ_CMD", "goproto.quant.admin.AppLogsUploadReq", "goproto.quant.admin.AppLogsUploadRsp"}},
    {rowOf(cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD), {3879, "AdminCmd", 39, "APP_UPGRADE_GET_LAST_VERSION_REQ_CMD", "goproto.quant.admin.AppUpgradeGetLastVersionReq", "goproto.quant.admin.AppUpgradeGetLastVersionRsp"}},
    {rowOf(cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD), {3883, "AdminCmd", 39, "USER_INSTRUMENT_TRADING_LIST_REQ_CMD", "goproto.quant.admin.UserInstrumentTradingListReq", "goproto.quant.admin.UserInstrumentTradingListRsp"}},
    {rowOf(cmd::TRADING_INDICATOR_EDIT_REQ_CMD), {3887, "AdminCmd", 39, "TRADING_INDICATOR_EDIT_REQ_CMD", "goproto.quant.admin.TradingIndicatorEditReq", "goproto.quant.admin.TradingIndicatorEditRsp"}},
    {rowOf(cmd::GET_TRADING_INDICATOR_REQ_CMD), {3889, "AdminCmd", 39, "GET_TRADING_INDICATOR_REQ_CMD", "goproto.quant.admin.GetTradingIndicatorReq", "goproto.quant.admin.GetTradingIndicatorRsp"}},
    {rowOf(cmd::USER_STRATEGY_EDIT_REQ_CMD), {3891, "AdminCmd", 39, "USER_STRATEGY_EDIT_REQ_CMD", "goproto.quant.strategy.StrategyEditReq", "goproto.quant.strategy.StrategyEditRsp"}},
    {rowOf(cmd::USER_STRATEGY_REQ_CMD), {3893, "AdminCmd", 39, "USER_STRATEGY_REQ_CMD", "goproto.quant.strategy.StrategyReq", "goproto.quant.strategy.StrategyRsp"}},
    {rowOf(cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD), {38001, "AdminCmd", 39, "GET_INSTRUMENT_CODE_LIST_REQ_CMD", "goproto.quant.admin.GetInstrumentCodeListReq", "goproto.quant.admin.GetInstrumentCodeListRsp"}},
    {rowOf(cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD), {38003, "AdminCmd", 39, "GET_INVESTOR_MARGIN_RATE_REQ_CMD", "goproto.quant.admin.GetInvestorMarginRateReq", "goproto.quant.admin.GetInvestorMarginRateRsp"}},
    {rowOf(cmd::GET_USER_PORTFOLIO_REQ_CMD), {38005, "AdminCmd", 39, "GET_USER_PORTFOLIO_REQ_CMD", "goproto.quant.admin.GetUserPortfolioReq", "goproto.quant.admin.GetUserPortfolioRsp"}},
    {rowOf(cmd::UPDATE_USER_PORTFOLIO_REQ_CMD), {38007, "AdminCmd", 39, "UPDATE_USER_PORTFOLIO_REQ_CMD", "goproto.quant.admin.UpdateUserPortfolioReq", "goproto.quant.admin.UpdateUserPortfolioRsp"}},
    {rowOf(cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD), {38009, "AdminCmd", 39, "GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD", "goproto.quant.admin.GetUserAccountTradingInfoReq", "goproto.quant.admin.GetUserAccountTradingInfoRsp"}},
    {rowOf(cmd::GET_INVESTOR_POSITION_V2_REQ_CMD), {38011, "AdminCmd", 39, "GET_INVESTOR_POSITION_V2_REQ_CMD", "goproto.quant.admin.GetInvestorPositionV2Req", "goproto.quant.admin.GetInvestorPositionV2Rsp"}},
    {rowOf(cmd::GET_BROKER_INFO_LIST_REQ_CMD), {38013, "AdminCmd", 39, "GET_BROKER_INFO_LIST_REQ_CMD", "goproto.quant.admin.GetBrokerInfoListReq", "goproto.quant.admin.GetBrokerInfoListRsp"}},
    {rowOf(cmd::GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD), {38015, "AdminCmd", 39, "GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD", "goproto.quant.admin.GetAccountOpenApplyListReq", "goproto.quant.admin.GetAccountOpenApplyListRsp"}},
    {rowOf(cmd::UPDATE_ACCOUNT_OPEN_APPLY_REQ_CMD), {38017, "AdminCmd", 39, "UPDATE_ACCOUNT_OPEN_APPLY_REQ_CMD", "goproto.quant.admin.UpdateAccountOpenApplyReq", "goproto.quant.admin.UpdateAccountOpenApplyRsp"}},
    {rowOf(cmd::GET_AI_STRATEGY_LIST_REQ_CMD), {38019, "AdminCmd", 39, "GET_AI_STRATEGY_LIST_REQ_CMD", "goproto.quant.admin.GetAiStrategyInfoListReq", "goproto.quant.admin.GetAiStrategyInfoListRsp"}},
    {rowOf(cmd::GET_INSTRUMENT_DETAIL_REQ_CMD), {38023, "AdminCmd", 39, "GET_INSTRUMENT_DETAIL_REQ_CMD", "goproto.quant.admin.GetInstrumentInfoDetailReq", "goproto.quant.admin.GetInstrumentInfoDetailRsp"}},
    {rowOf(cmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD), {38025, "AdminCmd", 39, "GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD", "goproto.quant.admin.GetAiStrategyDetailInfoReq", "goproto.quant.admin.GetAiStrategyDetailInfoRsp"}},
    {rowOf(cmd::AI_STRATEGY_OPERATE_REQ_CMD), {38027, "AdminCmd", 39, "AI_STRATEGY_OPERATE_REQ_CMD", "goproto.quant.admin.AiStrategyOperateReq", "goproto.quant.admin.AiStrategyOperateRsp"}},
    {rowOf(cmd::GET_APP_BIZ_LOG_REQ_CMD), {38031, "AdminCmd", 39, "GET_APP_BIZ_LOG_REQ_CMD", "goproto.quant.admin.GetAppBizLogReq", "goproto.quant.admin.GetAppBizLogRsp"}},
    {rowOf(cmd::COMMIT_APP_BIZ_LOG_REQ_CMD), {38033, "AdminCmd", 39, "COMMIT_APP_BIZ_LOG_REQ_CMD", "goproto.quant.admin.CommitAppBizLogReq", "goproto.quant.admin.CommitAppBizLogRsp"}},
    {rowOf(cmd::GET_MAIN_INSTRUMENT_REQ_CMD), {38039, "AdminCmd", 39, "GET_MAIN_INSTRUMENT_REQ_CMD", "goproto.quant.admin.GetMainInstrumentReq", "goproto.quant.admin.GetMainInstrumentRsp"}},
    {rowOf(cmd::GET_SIMILATOR_LOG_REQ_CMD), {38043, "AdminCmd", 39, "GET_SIMILATOR_LOG_REQ_CMD", "goproto.quant.admin.GetSimulatorLogReq", "goproto.quant.admin.GetSimulatorLogRsp"}},
    {rowOf(cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ), {390007, "AdminCmd", 39, "GET_STRATEGY_TEMPLATE_INFO_LIST_REQ", "goproto.quant.strategy_product.StrategyTemplateInfoListReq", "goproto.quant.strategy_product.StrategyTemplateInfoListRsp"}},
    {rowOf(cmd::STRATEGY_TEMPLATE_INFO_EDIT_REQ), {390009, "AdminCmd", 39, "STRATEGY_TEMPLATE_INFO_EDIT_REQ", "goproto.quant.strategy_product.StrategyTemplateInfoEditReq", "goproto.quant.strategy_product.StrategyTemplateInfoEditRsp"}},
    {rowOf(cmd::STRATEGY_TEMPLATE_INFO_DELETE_REQ), {390011, "AdminCmd", 39, "STRATEGY_TEMPLATE_INFO_DELETE_REQ", "goproto.quant.strategy_product.StrategyTemplateInfoDeleteReq", "goproto.quant.strategy_product.StrategyTemplateInfoDeleteRsp"}},
    {rowOf(cmd::STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD), {390017, "AdminCmd", 39, "STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD", "goproto.quant.strategy_product.StrategyTemplateTagListReq", "goproto.quant.strategy_product.StrategyTemplateTagListRsp"}},
    {rowOf(cmd::STRATEGY_SHARE_REQ_CMD), {390021, "AdminCmd", 39, "STRATEGY_SHARE_REQ_CMD", "goproto.quant.strategy.StrategyShareReq", "goproto.quant.strategy.StrategyShareRsp"}},
    {rowOf(cmd::STRATEGY_IMPORT_REQ_CMD), {390023, "AdminCmd", 39, "STRATEGY_IMPORT_REQ_CMD", "goproto.quant.strategy.StrategyImportReq", "goproto.quant.strategy.StrategyImportRsp"}},
    {rowOf(cmd::STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD), {390027, "AdminCmd", 39, "STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD", "goproto.quant.strategy_product.StrategyTemplateAuditEditReq", "goproto.quant.strategy_product.StrategyTemplateInfoEditRsp"}},
    {rowOf(cmd::STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD), {390029, "AdminCmd", 39, "STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD", "goproto.quant.strategy_product.StrategyTemplateStatusUpdateReq", "goproto.quant.strategy_product.StrategyTemplateStatusUpdateRsp"}},
    {rowOf(cmd::KLINE_FORMULA_LIST_REQ_CMD), {390065, "AdminCmd", 39, "KLINE_FORMULA_LIST_REQ_CMD", "goproto.quant.admin.KLineFormulaListReq", "goproto.quant.admin.KLineFormulaListRsp"}},
    {rowOf(cmd::KLINE_FORMULA_EDIT_REQ_CMD), {390067, "AdminCmd", 39, "KLINE_FORMULA_EDIT_REQ_CMD", "goproto.quant.admin.KLineFormulaEditReq", "goproto.quant.admin.KLineFormulaEditRsp"}},
    {rowOf(cmd::FILE_UPLOAD_REQ_CMD), {2925, "ProductCmd", 39, "FILE_UPLOAD_REQ_CMD", "goproto.quant.product.FileUploadReq", "goproto.quant.product.FileUploadRsp"}},
    {rowOf(cmd::NOTIFICATIONS_LIST_REQ_CMD), {5111, "PushCmd", 47, "NOTIFICATIONS_LIST_REQ_CMD", "goproto.quant.push.NotificationsListReq", "goproto.quant.push.NotificationsListRsp"}},
    {rowOf(cmd::QUOTE_GET_BAR_REQ_CMD), {4501, "QuoteCmd", 45, "QUOTE_GET_BAR_REQ_CMD", "goproto.quant.quote.GetBarReq", "goproto.quant.quote.GetBarRsp"}},
    {rowOf(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD), {4503, "QuoteCmd", 45, "QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD", "goproto.quant.quote.GetBatchNewestBarReq", "goproto.quant.quote.GetBatchNewestBarRsp"}},
    {rowOf(cmd::TICK_REQ_CMD), {4505, "QuoteCmd", 45, "TICK_REQ_CMD", "goproto.quant.quote.TickReq", "goproto.quant.quote.TickRsp"}},
    {rowOf(cmd::TICKS_LAST_REQ_CMD), {4507, "QuoteCmd", 45, "TICKS_LAST_REQ_CMD", "goproto.quant.quote.TicksLastReq", "goproto.quant.quote.TicksLastRsp"}},
    {rowOf(cmd::HISTORY_TICK_REQ_CMD), {4509, "QuoteCmd", 45, "HISTORY_TICK_REQ_CMD", "goproto.quant.quote.TicksHistoryReq", "goproto.quant.quote.TicksHistoryRsp"}},
    {rowOf(cmd::QUOTE_STAT_BLOCK_LIST_REQ_CMD), {5303, "QuoteStatCmd", 53, "QUOTE_STAT_BLOCK_LIST_REQ_CMD", "goproto.quant.quote_stat.GetBlockListReq", "goproto.quant.quote_stat.GetBlockListRsp"}},
    {rowOf(cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD), {5305, "QuoteStatCmd", 53, "QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD", "goproto.quant.quote_stat.GetInstrumentDailyStatReq", "goproto.quant.quote_stat.GetInstrumentDailyStatRsp"}},
    {rowOf(cmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD), {5307, "QuoteStatCmd", 53, "QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD", "goproto.quant.quote_stat.GetInstrumentVarietyListReq", "goproto.quant.quote_stat.GetInstrumentVarietyListRsp"}},
    {rowOf(cmd::QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD), {5309, "QuoteStatCmd", 53, "QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD", "goproto.quant.quote_stat.GetUnderlyingInstrumentReq", "goproto.quant.quote_stat.GetUnderlyingInstrumentRsp"}},
    {rowOf(cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD), {5311, "QuoteStatCmd", 53, "QUOTE_STAT_GET_T_QUOTE_REQ_CMD", "goproto.quant.quote_stat.GetTQuoteReq", "goproto.quant.quote_stat.GetTQuoteRsp"}},
    {rowOf(cmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD), {5201, "InvestRecommendCmd", 52, "GET_LATEST_RECOMMEND_LIST_REQ_CMD", "goproto.quant.invest_recommend.GetLatestRecommendListReq", "goproto.quant.invest_recommend.GetLatestRecommendListRsp"}},
    {rowOf(cmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD), {5205, "InvestRecommendCmd", 52, "GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD", "goproto.quant.invest_recommend.GetInstrumentPredictScoreReq", "goproto.quant.invest_recommend.GetInstrumentPredictScoreRsp"}},
    {rowOf(cmd::GET_AI_PREDICTION_STAT_REQ), {5207, "InvestRecommendCmd", 52, "GET_AI_PREDICTION_STAT_REQ", "goproto.quant.invest_recommend.GetAiPredictionStatReq", "goproto.quant.invest_recommend.GetAiPredictionStatRsp"}},
    {rowOf(cmd::SUBMIT_SIMULATOR_TASK_REQ_CMD), {5701, "SimulatorCmd", 57, "SUBMIT_SIMULATOR_TASK_REQ_CMD", "goproto.quant.simulator.SubmitSimulatorTaskReq", "goproto.quant.simulator.SubmitSimulatorTaskRsp"}},
    {rowOf(cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD), {5703, "SimulatorCmd", 57, "SUBMIT_SIMULATOR_TASK_V2_REQ_CMD", "goproto.quant.simulator.SubmitSimulatorTaskV2Req", "goproto.quant.simulator.SubmitSimulatorTaskV2Rsp"}},
    {rowOf(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD), {5705, "SimulatorCmd", 57, "GET_SIMULATOR_TASK_V2_LIST_REQ_CMD", "goproto.quant.simulator.GetSimulatorTaskV2ListReq", "goproto.quant.simulator.GetSimulatorTaskV2ListRsp"}},
    {rowOf(cmd::UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD), {5707, "SimulatorCmd", 57, "UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD", "goproto.quant.simulator.UpdateSimulatorTaskInfoV2Req", "goproto.quant.simulator.UpdateSimulatorTaskInfoV2Rsp"}},
    {rowOf(cmd::DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD), {5709, "SimulatorCmd", 57, "DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD", "goproto.quant.simulator.DeleteSimulatorTaskInfoV2Req", "goproto.quant.simulator.DeleteSimulatorTaskInfoV2Rsp"}},
    {rowOf(cmd::SIMULATOR_TASK_TERMINATE_REQ_CMD), {5711, "SimulatorCmd", 57, "SIMULATOR_TASK_TERMINATE_REQ_CMD", "goproto.quant.simulator.SimulatorTaskTerminateReq", "goproto.quant.simulator.SimulatorTaskTerminateRsp"}},
    {rowOf(cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD), {4415, "TradeReportCmd", 43, "TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD", "goproto.quant.trade_report.UserAccountInvestStatReq", "goproto.quant.trade_report.UserAccountInvestStatRsp"}},
    {rowOf(cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD), {4417, "TradeReportCmd", 43, "TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD", "goproto.quant.trade_report.UserDailyProfitReq", "goproto.quant.trade_report.UserDailyProfitRsp"}},
    {rowOf(cmd::TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD), {4419, "TradeReportCmd", 43, "TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD", "goproto.quant.trade_report.UserAccumulateProfitListReq", "goproto.quant.trade_report.UserAccumulateProfitListRsp"}},
    {rowOf(cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD), {4421, "TradeReportCmd", 43, "TRADE_REPORT_INVESTOR_STAT_REQ_CMD", "goproto.quant.trade_report.InvestorStatReq", "goproto.quant.trade_report.InvestorStatRsp"}},
    {rowOf(cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD), {4423, "TradeReportCmd", 43, "TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD", "goproto.quant.trade_report.InvestorIntervalStatReq", "goproto.quant.trade_report.InvestorIntervalStatRsp"}},
    {rowOf(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD), {4425, "TradeReportCmd", 43, "TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD", "goproto.quant.trade_report.GetSimulatorTestResultReq", "goproto.quant.trade_report.GetSimulatorTestResultRsp"}},
    {rowOf(cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD), {4427, "TradeReportCmd", 43, "TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD", "goproto.quant.trade_report.GetStrategyProfitDetailListReq", "goproto.quant.trade_report.GetStrategyProfitDetailListRsp"}},
    {rowOf(cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD), {4429, "TradeReportCmd", 43, "TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD", "goproto.quant.trade_report.GetStrategyOverviewStatReq", "goproto.quant.trade_report.GetStrategyOverviewStatRsp"}},
    {rowOf(cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD), {4431, "TradeReportCmd", 43, "TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD", "goproto.quant.trade_report.GetInvestorBalanceDetailListReq", "goproto.quant.trade_report.GetInvestorBalanceDetailListRsp"}},
    {rowOf(cmd::DIVOZI_RELAY_LOGIN_REQ_CMD), {5001, "DivoziRelayCmd", 50, "DIVOZI_RELAY_LOGIN_REQ_CMD", "goproto.quant.divozi_relay.UserLoginReq", "goproto.quant.divozi_relay.UserLoginRsp"}},
    {rowOf(cmd::GET_SETTLEMENT_INFO_REQ_CMD), {5005, "DivoziRelayCmd", 50, "GET_SETTLEMENT_INFO_REQ_CMD", "goproto.quant.divozi_relay.GetSettlementInfoReq", "goproto.quant.divozi_relay.GetSettlementInfoRsp"}},
    {rowOf(cmd::GET_BANK_ACCOUNT_REGISTER_REQ_CMD), {5007, "DivoziRelayCmd", 50, "GET_BANK_ACCOUNT_REGISTER_REQ_CMD", "goproto.quant.divozi_relay.GetBankAccountRegisterReq", "goproto.quant.divozi_relay.GetBankAccountRegisterRsp"}},
    {rowOf(cmd::BANK_TO_FUTURES_REQ_CMD), {5009, "DivoziRelayCmd", 50, "BANK_TO_FUTURES_REQ_CMD", "goproto.quant.divozi_relay.BankToFuturesReq", "goproto.quant.divozi_relay.BankToFuturesRsp"}},
    {rowOf(cmd::FUTURES_TO_BANK_REQ_CMD), {5011, "DivoziRelayCmd", 50, "FUTURES_TO_BANK_REQ_CMD", "goproto.quant.divozi_relay.FuturesToBankReq", "goproto.quant.divozi_relay.BankToFuturesRsp"}},
    {rowOf(cmd::GET_TRANSFER_RECORD_REQ_CMD), {5013, "DivoziRelayCmd", 50, "GET_TRANSFER_RECORD_REQ_CMD", "goproto.quant.divozi_relay.GetTransferRecordReq", "goproto.quant.divozi_relay.GetTransferRecordRsp"}},
    {rowOf(cmd::GET_BANK_AVAILABLE_AMOUNT_REQ_CMD), {5015, "DivoziRelayCmd", 50, "GET_BANK_AVAILABLE_AMOUNT_REQ_CMD", "goproto.quant.divozi_relay.GetBankAvailableAmountReq", "goproto.quant.divozi_relay.GetBankAvailableAmountRsp"}},
    {rowOf(cmd::GATE_BIZ_HEARTBEAT_REQ_CMD), {1011, "QGateCmd", 10, "GATE_BIZ_HEARTBEAT_REQ_CMD", "goproto.quant.qgate.QGateHeartbeatReq", "goproto.quant.qgate.QGateHeartbeatRsp"}},
    {rowOf(cmd::ORDER_ACTION_REQ_CMD), {3521, "VelkanCmd", 0, "ORDER_ACTION_REQ_CMD", "goproto.quant.velkan.OrderActionReq", "goproto.quant.velkan.OrderActionRsp"}},
  };
  return rows;
}
// clang-format on

TEST(CommandCatalogue, EveryDescriptorMatchesItsTableRow) {
  // The two halves of a row come from independent sources, the descriptor type and the literal
  // columns, so each field below is a comparison between them.
  for (const auto& [actual, expected] : catalogue()) {
    // Labels every failure inside the loop with the command's name, so a mismatch points at its
    // row among the 84.
    SCOPED_TRACE(std::string(expected.name));
    EXPECT_EQ(actual.number, expected.number);
    // Every request number in the table is odd, e.g. 4501, 38001 and 390007; an even number fails
    // here even when it matches its column.
    EXPECT_EQ(actual.number % 2, 1u) << "request numbers are odd";
    // A reply is the next number up: for 4501 the descriptor must report 4502, so the reply
    // numbers follow from the odd request numbers checked above.
    EXPECT_EQ(actual.replyNumber, expected.number + 1);
    // Compares the enum name, which the enum test also relies on as part of its key.
    EXPECT_EQ(actual.enumName, expected.enumName);
    EXPECT_EQ(actual.defaultSelector, expected.defaultSelector);
    EXPECT_EQ(actual.name, expected.name);
    // Request and response are compared by full protobuf name, so a descriptor bound to a message
    // of another package fails even if the short names agree.
    EXPECT_EQ(actual.request, expected.request);
    EXPECT_EQ(actual.response, expected.response);
  }
}

// Adds every enumerator of Enum to out as a pair of the enum's name and its numeric value, listing
// the values and naming them through CommandEnumTraits.
template <typename Enum>
void collect(std::set<std::pair<std::string_view, std::uint32_t>>& out) {
  using Traits = CommandEnumTraits<Enum>;
  // Traits::values lists the enumerators; a value outside that list is never seen here, which the
  // table comparison then reports as missing.
  for (Enum e : Traits::values) {
    // Each enumerator needs a non-empty name; the failure message carries the enum name and the
    // number, e.g. "QuoteCmd 4501".
    EXPECT_FALSE(Traits::name(e).empty()) << Traits::enumName << " " << static_cast<std::uint32_t>(e);
    // emplace reports false in .second when the pair is already present, so an enumerator
    // collected twice fails, while the same number in two different enums does not, because the
    // enum name is part of the key.
    EXPECT_TRUE(out.emplace(Traits::enumName, static_cast<std::uint32_t>(e)).second);
  }
}

// The enums hold exactly the commands of the table: none without a descriptor, none twice.
TEST(CommandCatalogue, EnumsHoldExactlyTheEightyFourCommands) {
  // Ordered by enum name, then number; set equality below ignores the order in which the enums are
  // collected.
  std::set<std::pair<std::string_view, std::uint32_t>> inEnums;
  // One call per enum that appears in the table's enum column; an enum left out here would leave
  // its table rows only in inTable and make the comparison fail.
  collect<AccountCmd>(inEnums);
  collect<AdminCmd>(inEnums);
  collect<ProductCmd>(inEnums);
  collect<PushCmd>(inEnums);
  collect<QuoteCmd>(inEnums);
  collect<QuoteStatCmd>(inEnums);
  collect<InvestRecommendCmd>(inEnums);
  collect<SimulatorCmd>(inEnums);
  collect<TradeReportCmd>(inEnums);
  collect<DivoziRelayCmd>(inEnums);
  collect<QGateCmd>(inEnums);
  collect<VelkanCmd>(inEnums);

  std::set<std::pair<std::string_view, std::uint32_t>> inTable;
  // Built with the same key as inEnums; ACCOUNT_UNREGISTER_REQ_CMD and
  // TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD both use 4415 yet make two entries,
  // ("AccountCmd", 4415) and ("TradeReportCmd", 4415).
  for (const auto& [actual, expected] : catalogue()) inTable.emplace(expected.enumName, expected.number);

  // The table has 84 rows; with the set also at 84, no two rows share both enum name and number.
  EXPECT_EQ(catalogue().size(), 84u);
  EXPECT_EQ(inTable.size(), 84u);
  // Set equality rules out both an enumerator that has no table row and a table row that has no
  // enumerator.
  EXPECT_EQ(inEnums, inTable);
}

// CommandEnumTraits::name gives an empty result for a value that is no enumerator, rather than a
// name of some other command.
TEST(CommandCatalogue, NameOfANumberTheEnumLacksIsEmpty) {
  // 4416 is the reply to 4415; replies have no enumerators.
  EXPECT_TRUE(CommandEnumTraits<AccountCmd>::name(static_cast<AccountCmd>(4416)).empty());
  // The table's only VelkanCmd command is 3521, and the enum test holds the enum to exactly the
  // table, so 0 is no enumerator and names nothing.
  EXPECT_TRUE(CommandEnumTraits<VelkanCmd>::name(static_cast<VelkanCmd>(0)).empty());
}

// 4415 is two different commands; only the selector tells the gateway which one is meant.
TEST(CommandCatalogue, SharedNumberReachesDifferentServices) {
  using Unregister = decltype(cmd::ACCOUNT_UNREGISTER_REQ_CMD);
  using InvestStat = decltype(cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD);
  // Checked while compiling: if either descriptor's number changed, the build stops here before
  // any test runs.
  static_assert(Unregister::number == InvestStat::number);
  EXPECT_EQ(Unregister::number, 4415u);
  // The two descriptors keep different default selectors, kSelectorAccount and
  // kSelectorTradeReport, matching the 44 and 43 in their table rows.
  EXPECT_EQ(Unregister::defaultSelector, kSelectorAccount);
  EXPECT_EQ(InvestStat::defaultSelector, kSelectorTradeReport);
  EXPECT_NE(Unregister::defaultSelector, InvestStat::defaultSelector);
}

TEST(CommandCatalogue, SelectorConstantsMatchTheEnvelopeEnum) {
  namespace msg = goproto::quant::msg;
  // Each selector constant of the catalogue paired with the BigCmd value of the protobuf envelope
  // enum for the same service; the loop requires the numbers to be equal.
  const std::vector<std::pair<std::uint32_t, int>> pairs = {
      {kSelectorUndefined, msg::BIG_CMD_UNDEFINED},
      {kSelectorQGate, msg::BIG_CMD_QGATE},
      {kSelectorAdmin, msg::BIG_CMD_ADMIN},
      {kSelectorTradeReport, msg::BIG_CMD_TRADE_REPORT},
      {kSelectorAccount, msg::BIG_CMD_ACCOUNT},
      {kSelectorQuote, msg::BIG_CMD_QUOTE},
      {kSelectorPush, msg::BIG_CMD_PUSH},
      {kSelectorDivoziRelay, msg::BIG_CMD_DIVOZI_RELAY},
      {kSelectorInvestRecommend, msg::BIG_CMD_INVEST_RECOMMEND},
      {kSelectorQuoteStat, msg::BIG_CMD_QUOTE_STAT},
      {kSelectorGtjaRelay, msg::BIG_CMD_GTJA_RELAY},
      {kSelectorSimulator, msg::BIG_CMD_SIMULATOR},
  };
  // The envelope values are plain ints here, so they are cast to the constants' unsigned type
  // before comparing.
  for (const auto& [ours, envelope] : pairs) EXPECT_EQ(ours, static_cast<std::uint32_t>(envelope));
  // BigCmd_IsValid is the protobuf-generated check for a declared enum value; kSelectorTrading
  // must not be one, so the trading selector has no counterpart in the envelope enum and stays out
  // of the pairs above.
  EXPECT_FALSE(msg::BigCmd_IsValid(static_cast<int>(kSelectorTrading)));
}

// Three commands are answered with a message that is not their own reply type.
static_assert(
    std::is_same_v<decltype(cmd::VERIFY_CODE_SEND_REQ_CMD)::Response, goproto::quant::account::VerifyCodeSendReq>);
// FUTURES_TO_BANK_REQ_CMD keeps its own request type while its response is BankToFuturesRsp, the
// same response type as BANK_TO_FUTURES_REQ_CMD, as its table row also says.
static_assert(
    std::is_same_v<decltype(cmd::FUTURES_TO_BANK_REQ_CMD)::Request, goproto::quant::divozi_relay::FuturesToBankReq>);
static_assert(
    std::is_same_v<decltype(cmd::FUTURES_TO_BANK_REQ_CMD)::Response, goproto::quant::divozi_relay::BankToFuturesRsp>);
// STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD sends StrategyTemplateAuditEditReq and is answered
// with StrategyTemplateInfoEditRsp; pinning both types at compile time stops a change to either
// from going unnoticed.
static_assert(std::is_same_v<decltype(cmd::STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD)::Request,
                             goproto::quant::strategy_product::StrategyTemplateAuditEditReq>);
static_assert(std::is_same_v<decltype(cmd::STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD)::Response,
                             goproto::quant::strategy_product::StrategyTemplateInfoEditRsp>);

// A stand-in for the request function's selector-free overload: relay and trading
// commands must not be able to reach it.
template <DefaultSelectorCommand C>
void sendWithoutSelector(C) {}
// Holds exactly when a call of sendWithoutSelector with a C is well formed, which is when C
// satisfies DefaultSelectorCommand; an unmet constraint makes the requires-expression false
// instead of a compile error, so the negative cases below can be asserted.
template <typename C>
concept ReachesSelectorFreeSend = requires(C c) {
  sendWithoutSelector(c);
};

// An account command and the gateway heartbeat may be sent without naming a selector.
static_assert(ReachesSelectorFreeSend<decltype(cmd::ACCOUNT_LOGIN_REQ_CMD)>);
static_assert(ReachesSelectorFreeSend<decltype(cmd::GATE_BIZ_HEARTBEAT_REQ_CMD)>);
// Relay commands and the trading command are rejected by the constraint, so a send of them has to
// name its selector explicitly.
static_assert(!ReachesSelectorFreeSend<decltype(cmd::BANK_TO_FUTURES_REQ_CMD)>);
static_assert(!ReachesSelectorFreeSend<decltype(cmd::DIVOZI_RELAY_LOGIN_REQ_CMD)>);
static_assert(!ReachesSelectorFreeSend<decltype(cmd::ORDER_ACTION_REQ_CMD)>);
// GET_BANK_AVAILABLE_AMOUNT_REQ_CMD counts as a relay command and ORDER_ACTION_REQ_CMD as a
// trading command under the catalogue's own concepts.
static_assert(RelayCommand<decltype(cmd::GET_BANK_AVAILABLE_AMOUNT_REQ_CMD)>);
static_assert(TradingCommand<decltype(cmd::ORDER_ACTION_REQ_CMD)>);
// The sendableWithoutSelector flag agrees with the concept check above: ORDER_ACTION_REQ_CMD is
// not sendable without a selector.
static_assert(!sendableWithoutSelector<decltype(cmd::ORDER_ACTION_REQ_CMD)>);

}  // namespace
