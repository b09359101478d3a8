#pragma once
// Rules of the shared database records: the captions and colours of their codes, which
// actions a record allows, and the small records the app builds itself.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "goproto/quant/db_model/db_model.pb.h"
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::records {

namespace pb = goproto::quant::db_model;

// TradeMode and AccountType: 1 模拟盘, 2 实盘.
std::span<const Label> tradeModeLabels();
inline constexpr std::int32_t kSimulatedAccount = 1;
inline constexpr std::int32_t kRealAccount = 2;

// ---- Orders ----
std::span<const Label> orderDirectionLabels();  // BuyDirection: 买 / 卖
std::span<const Label> orderKindLabels();       // OrderType: 平仓 / 开仓 / 撤单 / 加仓
std::span<const Label> orderStatusLabels();     // Status 0..10
// Statuses above 7 show in the error colour, 5 in the hint colour.
Tone orderStatusTone(std::int32_t status);
// Orders in status 1 to 4 or 6 can be cancelled.
bool orderCancellable(std::int32_t status);
// The chart's order marks: status 0, or 5 with a traded volume, count as success.
bool orderSucceeded(const pb::Order& order);
// The order time: the first 19 characters of DateCreated with "T" made a blank.
std::string orderTimeText(const pb::Order& order);
// The trigger column: the strategy's label (for orders a strategy placed), a blank and
// the condition's name, trimmed.
std::string orderTriggerText(const pb::Order& order);
// Realised profit shows in the rise colour from 0 up, in the fall colour below.
Tone closeProfitTone(double closeProfit);

// ---- Positions ----
// posiDirection 0 is long (多, rise colour); any other value short (空, fall colour).
bool isLongPosition(std::int32_t posiDirection);
std::string_view positionDirectionLabel(std::int32_t posiDirection);
Tone positionDirectionTone(std::int32_t posiDirection);

// ---- Trading accounts ----
// The name an account shows: its Label, else "模拟账号".
std::string accountTitle(const pb::UserAccountTradingInfo& account);
// "交易账户: " followed by the investor number.
std::string accountLine(const pb::UserAccountTradingInfo& account);
// Only accounts of type 1 or 2 can become a current account.
bool canBeCurrentAccount(const pb::UserAccountTradingInfo& account);

// ---- Strategies ----
std::span<const Label> strategyTypeLabels();         // StrategyType: 自定义 / 市场
std::span<const Label> tradingStatusLabels();        // TradingStatus: 暂停 .. 平仓中
Tone tradingStatusTone(std::int32_t tradingStatus);  // running shows green
inline constexpr std::int32_t kStrategyRunning = 1;
// The strategy of a quick test.
pb::AiStrategyInfo quickTestStrategy(std::int64_t id, std::string label, std::string instrumentId,
                                     std::string exchangeId, std::int32_t strategyMode);
// A strategy's trading record, to list its orders.
pb::InstrumentTrading tradingRecord(std::int64_t id);

// ---- Back-test tasks ----
std::span<const Label> taskStatusLabels();  // TaskStatus: 排队中 .. 中止
Tone taskStatusTone(std::int32_t taskStatus);
// Queued and running tasks can be terminated.
bool taskTerminable(std::int32_t taskStatus);
inline constexpr std::int32_t kTaskFinished = 2;
// The indicator data of a finished task can be downloaded when its address is a web
// address; anything else is never handed to the URL launcher.
std::optional<std::string> taskDownloadAddress(const pb::SimulatorTaskInfoV2& task);
// A task record with only its ID, to open its result page.
pb::SimulatorTaskInfoV2 taskRecord(std::int64_t id);

// ---- Instruments ----
inline constexpr std::string_view kFuturesClass = "1";
// Product classes "2", "6" and "7" are options, whose underlying the app loads.
bool isOptionClass(std::string_view productClass);
// OptionsType "1" is a call; any other value a put.
bool isCall(const pb::InstrumentInfo& instrument);
// Top-level quote blocks have BlockLevel 1.
bool isTopLevelBlock(const pb::QuoteBlockInfo& block);

// ---- Favourites ----
pb::PortfolioInfo favourite(std::string exchangeId, std::string instrumentId, std::string instrumentName);
// Appends a favourite at the end; false, and nothing added, when its instrument code is
// already among the favourites.
bool addFavourite(pb::PortfolioInfoData& list, pb::PortfolioInfo entry);
// Removes the favourite with this instrument code; false when there is none.
bool removeFavourite(pb::PortfolioInfoData& list, std::string_view instrumentId);
bool isFavourite(const pb::PortfolioInfoData& list, std::string_view instrumentId);
// The quote row of a favourite: its statistics, or, when they name no instrument, a
// row built from the favourite's own code, name, exchange and update time.
pb::InstrumentDailyQuoteStatInfo favouriteRow(const pb::PortfolioInfo& entry);

// ---- Recommendations ----
struct Shares {
  double longPercent;
  double shortPercent;
};
// LongScore and ShortScore as shares of their sum, in percent; nothing when the sum is 0 or a
// score cannot be true (below 0, not a number, beyond any figure).
std::optional<Shares> recommendationShares(double longScore, double shortScore);

// ---- Releases ----
// An ID above 0 offers a newer release; 0 means the app is current, whatever else is set.
bool offersUpgrade(const pb::AppUpgradeInfo& info);
bool isForcedUpgrade(const pb::AppUpgradeInfo& info);
// The installer is fetched only from a web address.
std::optional<std::string> installerAddress(const pb::AppUpgradeInfo& info);

}  // namespace velkan::gateway::rules::records
