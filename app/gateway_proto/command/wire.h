#pragma once
// The gateway's fixed numbers and texts: service selectors, the outer envelopes' commands, the
// codes and texts the envelopes carry. The app and the local gateway both read them from here:
// the local gateway is the tests' reference server, and two copies could agree on a wrong number
// while every test passes.

#include <cstdint>
#include <string_view>

namespace velkan::gateway {

// Service selectors (`Msg.bigCmd`). The values mirror goproto.quant.msg.BigCmd; they are
// repeated here so that code naming a command need not pull in generated headers, and
// because the trading service (54) has no name in BigCmd at all.
inline constexpr std::uint32_t kSelectorUndefined = 0;
inline constexpr std::uint32_t kSelectorQGate = 10;
inline constexpr std::uint32_t kSelectorAdmin = 39;
inline constexpr std::uint32_t kSelectorTradeReport = 43;
inline constexpr std::uint32_t kSelectorAccount = 44;
inline constexpr std::uint32_t kSelectorQuote = 45;
inline constexpr std::uint32_t kSelectorPush = 47;
inline constexpr std::uint32_t kSelectorDivoziRelay = 50;
inline constexpr std::uint32_t kSelectorInvestRecommend = 52;
inline constexpr std::uint32_t kSelectorQuoteStat = 53;
inline constexpr std::uint32_t kSelectorTrading = 54;
inline constexpr std::uint32_t kSelectorGtjaRelay = 55;
inline constexpr std::uint32_t kSelectorSimulator = 57;

// The broker relays take the same commands; a selector that comes with a trading account is used
// only when it names one of them, never narrowed from a wider number.
constexpr bool isRelaySelector(std::int64_t selector) {
  return selector == kSelectorDivoziRelay || selector == kSelectorGtjaRelay;
}

// The outer envelope (selector kSelectorQGate) of a unary request and of a message on the push
// stream; the reply's command is the request's plus one, as for every command.
inline constexpr std::uint32_t kUnaryOuterCmd = 1001;
inline constexpr std::uint32_t kStreamOuterCmd = 1003;

// `errMsg` of an outer or inner envelope that reports success.
inline constexpr std::string_view kSuccessText = "suc";
// The outer code of a reply to a session token that the gateway no longer accepts.
inline constexpr std::uint32_t kSessionEndedCode = 103;

// Outer commands the gateway pushes on the stream unasked: a notification (its body a
// push.Notification), and a bare message without a command.
inline constexpr std::uint32_t kNotificationPushCmd = 5115;
inline constexpr std::uint32_t kBarePushCmd = 0;

// The inner code of a login reply that asks for the image verification code.
inline constexpr std::uint32_t kImageCodeNeededCode = 8;

// `TimeCompareType` of a tick history request that asks for the ticks after its timestamp
// instead of those before it.
inline constexpr std::string_view kAfterCompare = "GT";

// `ProductClass` of an instrument: futures, the three option classes, and the spot fund under
// the ETF options.
inline constexpr std::string_view kProductClassFutures = "1";
inline constexpr std::string_view kProductClassCommodityOption = "2";
inline constexpr std::string_view kProductClassSpot = "4";
inline constexpr std::string_view kProductClassIndexOption = "6";
inline constexpr std::string_view kProductClassEtfOption = "7";
// `OptionsType` of a call; any other value is a put.
inline constexpr std::string_view kOptionsTypeCall = "1";
inline constexpr std::string_view kOptionsTypePut = "2";

// The `code` of a strategy save reply when the gateway holds a newer `StrategyVersion` than the
// request carries; the save did not happen.
inline constexpr std::int32_t kStrategyVersionConflictCode = 99;
// The shipped strategies whose `ScriptCode` serves as the default script of a new Python and a
// new formula-language strategy (the app's settings may name others).
inline constexpr std::int64_t kPythonTemplateStrategyId = 1818980222108700672;
inline constexpr std::int64_t kFormulaTemplateStrategyId = 1834210123451469824;

// The bytes after each record of a back-test record file (a gzip stream of order or profit
// records). No key byte of those two messages is 0x0A, so the pair at a field boundary can only
// be this separator.
inline constexpr std::string_view kRecordSeparator = "\n\n";

// The exchanges' clock, which the gateway's date-time texts (+08:00) and trading days follow:
// China Standard Time, UTC+8 all year. Market times are shown in it whatever the machine's zone.
inline constexpr std::int32_t kExchangeUtcOffsetSeconds = 8 * 3600;

}  // namespace velkan::gateway
