/*
 * Binds each admin-service command to its request and reply message types as constexpr descriptors
 * in velkan::gateway::cmd. The AdminCmd enumerator of each descriptor supplies its number and log
 * names, the default selector kSelectorAdmin and SelectorRule::Default, so callers may send any of
 * these without naming a selector. A caller passes a descriptor by value to the request function,
 * which takes its Request and Response types from it and expects the reply under the request
 * number plus one. The messages come from three proto packages: admin, strategy and
 * strategy_product.
 */
#pragma once
// Command descriptors of the general app service.

#include "command/command_enums.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "goproto/quant/strategy_product/strategy_product.pb.h"

namespace velkan::gateway::cmd {

namespace admin = ::goproto::quant::admin;
namespace strategy = ::goproto::quant::strategy;
namespace strategy_product = ::goproto::quant::strategy_product;

// TOKEN_AUTH_REQ_CMD is number 3803, so its replyNumber is 3804; its name is "TOKEN_AUTH_REQ_CMD"
// and its enumName is "AdminCmd".
inline constexpr Command<AdminCmd::TOKEN_AUTH_REQ_CMD, admin::TokenAuthReq, admin::TokenAuthRsp> TOKEN_AUTH_REQ_CMD{};
// Descriptors are spelled exactly like their enumerators, including those without the _CMD suffix
// such as INSTRUMENTINFO_LIST_REQ (3833), and that spelling is also what name() puts in log lines.
inline constexpr Command<AdminCmd::INSTRUMENTINFO_LIST_REQ, admin::InstrumentInfoListReq, admin::InstrumentInfoListRsp>
    INSTRUMENTINFO_LIST_REQ{};
// This command and GET_INVESTOR_POSITION_V2_REQ_CMD (38011) are separate commands with separate
// message types, so the descriptor a caller picks decides which reply type the body is decoded
// into.
inline constexpr Command<AdminCmd::INVESTOR_POSITION_LIST_REQ, admin::InvestorPositionListReq,
                         admin::InvestorPositionListRsp>
    INVESTOR_POSITION_LIST_REQ{};
inline constexpr Command<AdminCmd::INVESTOR_ORDER_LIST_REQ, admin::InvestorOrderListReq, admin::InvestorOrderListRsp>
    INVESTOR_ORDER_LIST_REQ{};
inline constexpr Command<AdminCmd::APP_LOG_UPLOAD_REQ_CMD, admin::AppLogsUploadReq, admin::AppLogsUploadRsp>
    APP_LOG_UPLOAD_REQ_CMD{};
// Its reply number is 3880. Like every descriptor in this file it keeps the default
// ReplyBody::Read, so the app reads the reply body as AppUpgradeGetLastVersionRsp.
inline constexpr Command<AdminCmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD, admin::AppUpgradeGetLastVersionReq,
                         admin::AppUpgradeGetLastVersionRsp>
    APP_UPGRADE_GET_LAST_VERSION_REQ_CMD{};
inline constexpr Command<AdminCmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD, admin::UserInstrumentTradingListReq,
                         admin::UserInstrumentTradingListRsp>
    USER_INSTRUMENT_TRADING_LIST_REQ_CMD{};
inline constexpr Command<AdminCmd::TRADING_INDICATOR_EDIT_REQ_CMD, admin::TradingIndicatorEditReq,
                         admin::TradingIndicatorEditRsp>
    TRADING_INDICATOR_EDIT_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_TRADING_INDICATOR_REQ_CMD, admin::GetTradingIndicatorReq,
                         admin::GetTradingIndicatorRsp>
    GET_TRADING_INDICATOR_REQ_CMD{};
// These two take messages from the strategy package but are AdminCmd commands (3891, 3893), so
// they go to kSelectorAdmin like the rest of this file.
inline constexpr Command<AdminCmd::USER_STRATEGY_EDIT_REQ_CMD, strategy::StrategyEditReq, strategy::StrategyEditRsp>
    USER_STRATEGY_EDIT_REQ_CMD{};
inline constexpr Command<AdminCmd::USER_STRATEGY_REQ_CMD, strategy::StrategyReq, strategy::StrategyRsp>
    USER_STRATEGY_REQ_CMD{};
// The numbers jump to the 38001 range here. Each one still replies under its own number plus one,
// for example 38001 → 38002.
inline constexpr Command<AdminCmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, admin::GetInstrumentCodeListReq,
                         admin::GetInstrumentCodeListRsp>
    GET_INSTRUMENT_CODE_LIST_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD, admin::GetInvestorMarginRateReq,
                         admin::GetInvestorMarginRateRsp>
    GET_INVESTOR_MARGIN_RATE_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_USER_PORTFOLIO_REQ_CMD, admin::GetUserPortfolioReq, admin::GetUserPortfolioRsp>
    GET_USER_PORTFOLIO_REQ_CMD{};
inline constexpr Command<AdminCmd::UPDATE_USER_PORTFOLIO_REQ_CMD, admin::UpdateUserPortfolioReq,
                         admin::UpdateUserPortfolioRsp>
    UPDATE_USER_PORTFOLIO_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD, admin::GetUserAccountTradingInfoReq,
                         admin::GetUserAccountTradingInfoRsp>
    GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_INVESTOR_POSITION_V2_REQ_CMD, admin::GetInvestorPositionV2Req,
                         admin::GetInvestorPositionV2Rsp>
    GET_INVESTOR_POSITION_V2_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_BROKER_INFO_LIST_REQ_CMD, admin::GetBrokerInfoListReq,
                         admin::GetBrokerInfoListRsp>
    GET_BROKER_INFO_LIST_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD, admin::GetAccountOpenApplyListReq,
                         admin::GetAccountOpenApplyListRsp>
    GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD{};
inline constexpr Command<AdminCmd::UPDATE_ACCOUNT_OPEN_APPLY_REQ_CMD, admin::UpdateAccountOpenApplyReq,
                         admin::UpdateAccountOpenApplyRsp>
    UPDATE_ACCOUNT_OPEN_APPLY_REQ_CMD{};
// The AI strategy commands 38019, 38025 and 38027 each have their own list, detail or operate
// message types, so passing one command's request with another's descriptor does not compile.
inline constexpr Command<AdminCmd::GET_AI_STRATEGY_LIST_REQ_CMD, admin::GetAiStrategyInfoListReq,
                         admin::GetAiStrategyInfoListRsp>
    GET_AI_STRATEGY_LIST_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_INSTRUMENT_DETAIL_REQ_CMD, admin::GetInstrumentInfoDetailReq,
                         admin::GetInstrumentInfoDetailRsp>
    GET_INSTRUMENT_DETAIL_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD, admin::GetAiStrategyDetailInfoReq,
                         admin::GetAiStrategyDetailInfoRsp>
    GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD{};
inline constexpr Command<AdminCmd::AI_STRATEGY_OPERATE_REQ_CMD, admin::AiStrategyOperateReq,
                         admin::AiStrategyOperateRsp>
    AI_STRATEGY_OPERATE_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_APP_BIZ_LOG_REQ_CMD, admin::GetAppBizLogReq, admin::GetAppBizLogRsp>
    GET_APP_BIZ_LOG_REQ_CMD{};
inline constexpr Command<AdminCmd::COMMIT_APP_BIZ_LOG_REQ_CMD, admin::CommitAppBizLogReq, admin::CommitAppBizLogRsp>
    COMMIT_APP_BIZ_LOG_REQ_CMD{};
inline constexpr Command<AdminCmd::GET_MAIN_INSTRUMENT_REQ_CMD, admin::GetMainInstrumentReq,
                         admin::GetMainInstrumentRsp>
    GET_MAIN_INSTRUMENT_REQ_CMD{};
// GET_SIMILATOR_LOG_REQ_CMD (38043) keeps its enumerator's spelling, and name() reports that same
// text.
inline constexpr Command<AdminCmd::GET_SIMILATOR_LOG_REQ_CMD, admin::GetSimulatorLogReq, admin::GetSimulatorLogRsp>
    GET_SIMILATOR_LOG_REQ_CMD{};
// The template commands take strategy_product messages and numbers from 390007 up; for example
// STRATEGY_TEMPLATE_INFO_EDIT_REQ is 390009 and is answered under 390010.
inline constexpr Command<AdminCmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, strategy_product::StrategyTemplateInfoListReq,
                         strategy_product::StrategyTemplateInfoListRsp>
    GET_STRATEGY_TEMPLATE_INFO_LIST_REQ{};
inline constexpr Command<AdminCmd::STRATEGY_TEMPLATE_INFO_EDIT_REQ, strategy_product::StrategyTemplateInfoEditReq,
                         strategy_product::StrategyTemplateInfoEditRsp>
    STRATEGY_TEMPLATE_INFO_EDIT_REQ{};
inline constexpr Command<AdminCmd::STRATEGY_TEMPLATE_INFO_DELETE_REQ, strategy_product::StrategyTemplateInfoDeleteReq,
                         strategy_product::StrategyTemplateInfoDeleteRsp>
    STRATEGY_TEMPLATE_INFO_DELETE_REQ{};
inline constexpr Command<AdminCmd::STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD, strategy_product::StrategyTemplateTagListReq,
                         strategy_product::StrategyTemplateTagListRsp>
    STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD{};
// Sharing and importing use strategy-package messages with the AdminCmd numbers 390021 and 390023,
// so they still reach kSelectorAdmin.
inline constexpr Command<AdminCmd::STRATEGY_SHARE_REQ_CMD, strategy::StrategyShareReq, strategy::StrategyShareRsp>
    STRATEGY_SHARE_REQ_CMD{};
inline constexpr Command<AdminCmd::STRATEGY_IMPORT_REQ_CMD, strategy::StrategyImportReq, strategy::StrategyImportRsp>
    STRATEGY_IMPORT_REQ_CMD{};
// The audit application has no reply type of its own; it is read as a template edit reply.
inline constexpr Command<AdminCmd::STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD,
                         strategy_product::StrategyTemplateAuditEditReq, strategy_product::StrategyTemplateInfoEditRsp>
    STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD{};
// Unlike the audit application above, a status update has a reply type of its own.
inline constexpr Command<AdminCmd::STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD,
                         strategy_product::StrategyTemplateStatusUpdateReq,
                         strategy_product::StrategyTemplateStatusUpdateRsp>
    STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD{};
// The two K-line formula commands carry the highest admin numbers, 390065 and 390067, with replies
// 390066 and 390068.
inline constexpr Command<AdminCmd::KLINE_FORMULA_LIST_REQ_CMD, admin::KLineFormulaListReq, admin::KLineFormulaListRsp>
    KLINE_FORMULA_LIST_REQ_CMD{};
inline constexpr Command<AdminCmd::KLINE_FORMULA_EDIT_REQ_CMD, admin::KLineFormulaEditReq, admin::KLineFormulaEditRsp>
    KLINE_FORMULA_EDIT_REQ_CMD{};

}  // namespace velkan::gateway::cmd
