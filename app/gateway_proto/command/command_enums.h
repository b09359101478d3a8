/*
 * Defines one scoped enum per gateway service, each with its CommandEnumTraits specialisation,
 * built from X-macro lists of (enumerator, number) pairs. VELKAN_DEFINE_COMMAND_ENUM expands a
 * list three times through helper macros: into the enumerators, into the values array and into the
 * switch cases of name(). The same invocation fixes the service's default selector and selector
 * rule, which Command in command.h copies into every descriptor. The helper macros are undefined
 * at the end, while the per-service list macros stay defined for includers.
 */
#pragma once
// The command enums, one per gateway service, with their traits. Each enum holds exactly
// the commands this app sends; reply numbers (request + 1) have no enumerators. Every
// list below is written once and expands into the enumerators, the `values` array and
// the name lookup, so the three can never disagree.

#include <array>
#include <cstdint>
#include <string_view>

#include "command/command.h"

namespace velkan::gateway {

// X(enumerator, number) for every command of one enum.
#define VELKAN_ACCOUNT_COMMANDS(X)           \
  X(ACCOUNT_REGISTER_REQ_CMD, 4401)          \
  X(VERIFY_CODE_SEND_REQ_CMD, 4403)          \
  X(PASSWORD_RESET_REQ_CMD, 4405)            \
  X(ACCOUNT_LOGIN_REQ_CMD, 4407)             \
  X(ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD, 4409) \
  X(GET_ACCOUNT_DETAIL_INFO_REQ_CMD, 4413)   \
  X(ACCOUNT_UNREGISTER_REQ_CMD, 4415)

#define VELKAN_ADMIN_COMMANDS(X)                       \
  X(TOKEN_AUTH_REQ_CMD, 3803)                          \
  X(INSTRUMENTINFO_LIST_REQ, 3833)                     \
  X(INVESTOR_POSITION_LIST_REQ, 3847)                  \
  X(INVESTOR_ORDER_LIST_REQ, 3851)                     \
  X(APP_LOG_UPLOAD_REQ_CMD, 3871)                      \
  X(APP_UPGRADE_GET_LAST_VERSION_REQ_CMD, 3879)        \
  X(USER_INSTRUMENT_TRADING_LIST_REQ_CMD, 3883)        \
  X(TRADING_INDICATOR_EDIT_REQ_CMD, 3887)              \
  X(GET_TRADING_INDICATOR_REQ_CMD, 3889)               \
  X(USER_STRATEGY_EDIT_REQ_CMD, 3891)                  \
  X(USER_STRATEGY_REQ_CMD, 3893)                       \
  X(GET_INSTRUMENT_CODE_LIST_REQ_CMD, 38001)           \
  X(GET_INVESTOR_MARGIN_RATE_REQ_CMD, 38003)           \
  X(GET_USER_PORTFOLIO_REQ_CMD, 38005)                 \
  X(UPDATE_USER_PORTFOLIO_REQ_CMD, 38007)              \
  X(GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD, 38009)      \
  X(GET_INVESTOR_POSITION_V2_REQ_CMD, 38011)           \
  X(GET_BROKER_INFO_LIST_REQ_CMD, 38013)               \
  X(GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD, 38015)        \
  X(UPDATE_ACCOUNT_OPEN_APPLY_REQ_CMD, 38017)          \
  X(GET_AI_STRATEGY_LIST_REQ_CMD, 38019)               \
  X(GET_INSTRUMENT_DETAIL_REQ_CMD, 38023)              \
  X(GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD, 38025)        \
  X(AI_STRATEGY_OPERATE_REQ_CMD, 38027)                \
  X(GET_APP_BIZ_LOG_REQ_CMD, 38031)                    \
  X(COMMIT_APP_BIZ_LOG_REQ_CMD, 38033)                 \
  X(GET_MAIN_INSTRUMENT_REQ_CMD, 38039)                \
  X(GET_SIMILATOR_LOG_REQ_CMD, 38043)                  \
  X(GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, 390007)       \
  X(STRATEGY_TEMPLATE_INFO_EDIT_REQ, 390009)           \
  X(STRATEGY_TEMPLATE_INFO_DELETE_REQ, 390011)         \
  X(STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD, 390017)        \
  X(STRATEGY_SHARE_REQ_CMD, 390021)                    \
  X(STRATEGY_IMPORT_REQ_CMD, 390023)                   \
  X(STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD, 390027) \
  X(STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD, 390029)   \
  X(KLINE_FORMULA_LIST_REQ_CMD, 390065)                \
  X(KLINE_FORMULA_EDIT_REQ_CMD, 390067)

// A one-command list, so values holds a single element and name() has a single case. ProductCmd
// shares kSelectorAdmin with AdminCmd but remains a separate enum type.
#define VELKAN_PRODUCT_COMMANDS(X) X(FILE_UPLOAD_REQ_CMD, 2925)

#define VELKAN_PUSH_COMMANDS(X) X(NOTIFICATIONS_LIST_REQ_CMD, 5111)

// Five quote commands, 4501 to 4509 in steps of two, whose replies therefore run from 4502 to
// 4510.
#define VELKAN_QUOTE_COMMANDS(X)              \
  X(QUOTE_GET_BAR_REQ_CMD, 4501)              \
  X(QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, 4503) \
  X(TICK_REQ_CMD, 4505)                       \
  X(TICKS_LAST_REQ_CMD, 4507)                 \
  X(HISTORY_TICK_REQ_CMD, 4509)

// Quote-statistics numbers run from 5303 to 5311; QUOTE_STAT_GET_T_QUOTE_REQ_CMD at 5311 is
// answered under 5312.
#define VELKAN_QUOTE_STAT_COMMANDS(X)                   \
  X(QUOTE_STAT_BLOCK_LIST_REQ_CMD, 5303)                \
  X(QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD, 5305)     \
  X(QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD, 5307)   \
  X(QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD, 5309) \
  X(QUOTE_STAT_GET_T_QUOTE_REQ_CMD, 5311)

#define VELKAN_INVEST_RECOMMEND_COMMANDS(X)     \
  X(GET_LATEST_RECOMMEND_LIST_REQ_CMD, 5201)    \
  X(GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD, 5205) \
  X(GET_AI_PREDICTION_STAT_REQ, 5207)

// SUBMIT_SIMULATOR_TASK_REQ_CMD (5701) and its V2 form (5703) are distinct enumerators, each with
// its own name() case.
#define VELKAN_SIMULATOR_COMMANDS(X)             \
  X(SUBMIT_SIMULATOR_TASK_REQ_CMD, 5701)         \
  X(SUBMIT_SIMULATOR_TASK_V2_REQ_CMD, 5703)      \
  X(GET_SIMULATOR_TASK_V2_LIST_REQ_CMD, 5705)    \
  X(UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD, 5707) \
  X(DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD, 5709) \
  X(SIMULATOR_TASK_TERMINATE_REQ_CMD, 5711)

// TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD shares 4415 with
// AccountCmd::ACCOUNT_UNREGISTER_REQ_CMD. They stay apart because each belongs to its own enum
// type, whose traits carry their own default selector.
#define VELKAN_TRADE_REPORT_COMMANDS(X)                         \
  X(TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD, 4415)        \
  X(TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD, 4417)               \
  X(TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD, 4419)     \
  X(TRADE_REPORT_INVESTOR_STAT_REQ_CMD, 4421)                   \
  X(TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD, 4423)          \
  X(TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, 4425)                \
  X(TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD, 4427) \
  X(TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD, 4429)      \
  X(TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD, 4431)

// The list is written once for both relays; which relay a call reaches comes from the selector the
// caller passes, not from this enum.
#define VELKAN_DIVOZI_RELAY_COMMANDS(X)      \
  X(DIVOZI_RELAY_LOGIN_REQ_CMD, 5001)        \
  X(GET_SETTLEMENT_INFO_REQ_CMD, 5005)       \
  X(GET_BANK_ACCOUNT_REGISTER_REQ_CMD, 5007) \
  X(BANK_TO_FUTURES_REQ_CMD, 5009)           \
  X(FUTURES_TO_BANK_REQ_CMD, 5011)           \
  X(GET_TRANSFER_RECORD_REQ_CMD, 5013)       \
  X(GET_BANK_AVAILABLE_AMOUNT_REQ_CMD, 5015)

// QGate's only command is the business heartbeat, 1011, which replies under 1012.
#define VELKAN_QGATE_COMMANDS(X) X(GATE_BIZ_HEARTBEAT_REQ_CMD, 1011)

// ORDER_ACTION_REQ_CMD (3521) gets kSelectorUndefined as its default and the Trading rule, so the
// only send overload it fits is the one that takes the trading selector and the server address.
#define VELKAN_VELKAN_COMMANDS(X) X(ORDER_ACTION_REQ_CMD, 3521)
// Expands to, for example, "ORDER_ACTION_REQ_CMD = 3521,"; a trailing comma is allowed in an enum
// body, so the last list entry needs no special form.
#define VELKAN_COMMAND_ENUMERATOR(name, number) name = number,
// Qualified through E, the alias each traits struct declares, so one macro fits every enum.
// std::array deduces its element type and size from these elements, for example 7 for AccountCmd.
#define VELKAN_COMMAND_VALUE(name, number) E::name,
// The # operator turns the enumerator into a string, so name(AccountCmd::ACCOUNT_LOGIN_REQ_CMD)
// returns "ACCOUNT_LOGIN_REQ_CMD".
#define VELKAN_COMMAND_NAME_CASE(name, number) \
  case E::name:                                \
    return #name;

// The switch has a case for each listed enumerator and no default. A value cast into the enum that
// it does not hold falls through to the empty string_view. name() is constexpr, which lets Command
// compute its name field at compile time, and the std::uint32_t underlying type matches the cast
// in Command::number.
#define VELKAN_DEFINE_COMMAND_ENUM(Enum, LIST, selector, rule)         \
  enum class Enum : std::uint32_t { LIST(VELKAN_COMMAND_ENUMERATOR) }; \
  template <>                                                          \
  struct CommandEnumTraits<Enum> {                                     \
    using E = Enum;                                                    \
    static constexpr std::string_view enumName = #Enum;                \
    static constexpr std::uint32_t defaultSelector = selector;         \
    static constexpr SelectorRule selectorRule = rule;                 \
    static constexpr std::array values{LIST(VELKAN_COMMAND_VALUE)};    \
    static constexpr std::string_view name(E command) noexcept {       \
      switch (command) { LIST(VELKAN_COMMAND_NAME_CASE) }              \
      return {};                                                       \
    }                                                                  \
  };

// The relays (50 and 55) take the same commands; the caller always names the relay of
// the account in use, so the default only matters to code that forgets, which the
// Relay rule stops at compile time. The trading service is likewise always named (54).
VELKAN_DEFINE_COMMAND_ENUM(AccountCmd, VELKAN_ACCOUNT_COMMANDS, kSelectorAccount, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(AdminCmd, VELKAN_ADMIN_COMMANDS, kSelectorAdmin, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(ProductCmd, VELKAN_PRODUCT_COMMANDS, kSelectorAdmin, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(PushCmd, VELKAN_PUSH_COMMANDS, kSelectorPush, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(QuoteCmd, VELKAN_QUOTE_COMMANDS, kSelectorQuote, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(QuoteStatCmd, VELKAN_QUOTE_STAT_COMMANDS, kSelectorQuoteStat, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(InvestRecommendCmd, VELKAN_INVEST_RECOMMEND_COMMANDS, kSelectorInvestRecommend,
                           SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(SimulatorCmd, VELKAN_SIMULATOR_COMMANDS, kSelectorSimulator, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(TradeReportCmd, VELKAN_TRADE_REPORT_COMMANDS, kSelectorTradeReport, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(DivoziRelayCmd, VELKAN_DIVOZI_RELAY_COMMANDS, kSelectorDivoziRelay, SelectorRule::Relay)
VELKAN_DEFINE_COMMAND_ENUM(QGateCmd, VELKAN_QGATE_COMMANDS, kSelectorQGate, SelectorRule::Default)
VELKAN_DEFINE_COMMAND_ENUM(VelkanCmd, VELKAN_VELKAN_COMMANDS, kSelectorUndefined, SelectorRule::Trading)
#undef VELKAN_DEFINE_COMMAND_ENUM
#undef VELKAN_COMMAND_NAME_CASE
#undef VELKAN_COMMAND_VALUE
#undef VELKAN_COMMAND_ENUMERATOR

}  // namespace velkan::gateway
