/*
 * Binds each trade-report command number from TradeReportCmd to the request and reply message
 * types it carries, as inline constexpr constants with one definition across every includer. Code
 * that sends a command names one of these, so the number and both message types stay together.
 */
#pragma once
// Command descriptors of the trade report service.

#include "command/command_enums.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::gateway::cmd {

namespace trade_report = ::goproto::quant::trade_report;

// The message names order the words differently (UserAccountInvestStat) from the command, so a
// search by the command's wording will not find them.
inline constexpr Command<TradeReportCmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD,
                         trade_report::UserAccountInvestStatReq, trade_report::UserAccountInvestStatRsp>
    TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD{};
inline constexpr Command<TradeReportCmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD, trade_report::UserDailyProfitReq,
                         trade_report::UserDailyProfitRsp>
    TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD{};
inline constexpr Command<TradeReportCmd::TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD,
                         trade_report::UserAccumulateProfitListReq, trade_report::UserAccumulateProfitListRsp>
    TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD{};
// Investor statistics come as two commands, an overall one and an interval one below, each with
// its own message pair.
inline constexpr Command<TradeReportCmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, trade_report::InvestorStatReq,
                         trade_report::InvestorStatRsp>
    TRADE_REPORT_INVESTOR_STAT_REQ_CMD{};
inline constexpr Command<TradeReportCmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD,
                         trade_report::InvestorIntervalStatReq, trade_report::InvestorIntervalStatRsp>
    TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD{};
// Simulator back-test results are read through this trade report command, not through any of the
// simulator service's commands.
inline constexpr Command<TradeReportCmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, trade_report::GetSimulatorTestResultReq,
                         trade_report::GetSimulatorTestResultRsp>
    TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD{};
inline constexpr Command<TradeReportCmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD,
                         trade_report::GetStrategyProfitDetailListReq, trade_report::GetStrategyProfitDetailListRsp>
    TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD{};
inline constexpr Command<TradeReportCmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD,
                         trade_report::GetStrategyOverviewStatReq, trade_report::GetStrategyOverviewStatRsp>
    TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD{};
inline constexpr Command<TradeReportCmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD,
                         trade_report::GetInvestorBalanceDetailListReq, trade_report::GetInvestorBalanceDetailListRsp>
    TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD{};

}  // namespace velkan::gateway::cmd
