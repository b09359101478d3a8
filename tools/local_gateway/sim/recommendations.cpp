/*
 * Builds simulated recommendation lists and prediction statistics from fixed tables and seeded
 * generators, so repeated calls with the same arguments give the same output.
 * latestRecommendations takes instruments, headlines and reasons in turn by index, with scores
 * from kScores first and from a seeded draw after that. weekdaysBefore walks back from a yyyymmdd
 * date and skips weekends. predictionStats dates its daily records with those weekdays, can spoil
 * one date or one value, and then shuffles the records.
 */
#include "local_gateway/sim/recommendations.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace velkan::local_gateway::sim {

namespace {

using goproto::quant::invest_recommend::GetAiPredictionStatRsp;
using goproto::quant::invest_recommend::InvestRecommendInfoItem;

// Headlines are used in turn by index, so item i gets kHeadlines[i % 12].
constexpr const char* kHeadlines[] = {
    "均线多头排列", "突破前期高点", "量价齐升",     "MACD金叉", "缩量回调企稳", "空头趋势延续",
    "跌破关键支撑", "资金持续流入", "库存去化加速", "基差走强", "持仓量创新高", "上影线承压",
};
// Each item takes reasons i and i + 2 modulo 5, so its two reasons always differ. For example,
// item 3 gets reasons 3 and 0.
constexpr const char* kReasons[] = {"多头持仓增加", "成交量放大", "现货价格上调", "主力资金净流出", "技术指标背离"};

// Scores of the first recommendations, then a spread of others.
constexpr double kScores[][2] = {{3, 1}, {99, 1}, {0, 0}, {1, 3}, {12.5, 87.5}, {50, 50}, {70, 30}, {0, 5}};

}  // namespace

// Items are built in order 0..count-1 from index alone, so the same arguments always produce the
// same list.
std::vector<InvestRecommendInfoItem> latestRecommendations(std::span<const RecommendedInstrument> instruments,
                                                           std::int64_t nowSeconds, int wantNum) {
  std::vector<InvestRecommendInfoItem> out;
  // An empty span returns an empty list, which also keeps the modulo below from dividing by zero.
  if (instruments.empty()) return out;
  // Zero or less means all 32, and larger requests are capped: 40 gives 32, 5 gives 5.
  const int count = wantNum <= 0 ? kRecommendationCount : std::min(wantNum, kRecommendationCount);
  // The fixed seed makes the drawn scores the same on every call. Draws are only taken for items
  // past the eight table rows.
  std::mt19937 random(20240110);
  std::uniform_int_distribution<int> score(1, 99);
  for (int i = 0; i < count; ++i) {
    // Instruments repeat when there are fewer than count. With 3 instruments, item 4 uses
    // instrument 1.
    const RecommendedInstrument& instrument = instruments[std::size_t(i) % instruments.size()];
    InvestRecommendInfoItem item;
    auto* info = item.mutable_info();
    info->set_id(1000 + i);
    info->set_exchangeid(instrument.exchangeId);
    info->set_instrumentid(instrument.instrumentId);
    info->set_instrumentname(instrument.name);
    info->set_label(kHeadlines[std::size_t(i) % std::size(kHeadlines)]);
    double longScore, shortScore;
    // Table rows need not sum to 100 (3:1, 0:0). Drawn rows always do: a long score of 1..99 and
    // its complement.
    if (std::size_t(i) < std::size(kScores)) {
      longScore = kScores[i][0];
      shortScore = kScores[i][1];
    } else {
      longScore = score(random);
      shortScore = 100 - longScore;
    }
    info->set_longscore(longScore);
    info->set_shortscore(shortScore);
    info->set_originlongscore(longScore);
    info->set_originshortscore(shortScore);
    // Updated a few minutes apart, newest first; half of them in milliseconds.
    const std::int64_t inserted = nowSeconds - 60 - i * 300;
    // Even items give the insert time in seconds and odd items in milliseconds. The update time is
    // always in seconds.
    info->set_insettime(i % 2 == 0 ? inserted : inserted * 1000);
    info->set_updatetime(inserted);
    item.add_desc(kReasons[std::size_t(i) % std::size(kReasons)]);
    item.add_desc(kReasons[std::size_t(i + 2) % std::size(kReasons)]);
    out.push_back(std::move(item));
  }
  return out;
}

// Starts one day before todayYmd, so today is never included, and a count of zero or less returns
// empty. For 20240110 and count 3 it skips 6 and 7 January and gives 20240105, 20240108, 20240109.
std::vector<int> weekdaysBefore(int todayYmd, int count) {
  using namespace std::chrono;
  sys_days day = year_month_day{year(todayYmd / 10000), month(unsigned(todayYmd / 100 % 100)),
                                std::chrono::day(unsigned(todayYmd % 100))};
  std::vector<int> out;
  while (int(out.size()) < count) {
    day -= days(1);
    const std::chrono::weekday w{day};  // not sim::weekday of calendar.h
    if (w == Saturday || w == Sunday) continue;
    const year_month_day ymd{day};
    out.push_back(int(ymd.year()) * 10000 + int(unsigned(ymd.month())) * 100 + int(unsigned(ymd.day())));
  }
  // Days are collected newest first while walking back, so they are reversed to run oldest first.
  std::reverse(out.begin(), out.end());
  return out;
}

GetAiPredictionStatRsp predictionStats(int todayYmd, int wantNum, PredictionOptions options) {
  GetAiPredictionStatRsp rsp;
  auto* general = rsp.mutable_generalstat();
  // These averages are fixed and do not depend on the daily records below.
  general->set_preaccuracy(0.625);
  general->set_avg7dayaccuracy(0.5);
  general->set_avg1monthaccuracy(0.58);
  general->set_avg6monthaccuracy(0.612);
  general->set_avg1yearaccuracy(0.7);

  // The same capping as for recommendations: zero or less gives 30, and more than 30 is cut to 30.
  const int count = wantNum <= 0 ? kPredictionDays : std::min(wantNum, kPredictionDays);
  const std::vector<int> days = weekdaysBefore(todayYmd, count);
  // Seeding with the date gives the same figures and shuffle order for the same day, and different
  // ones for other days.
  std::mt19937 random(todayYmd);
  std::uniform_real_distribution<double> figure(0.45, 0.75);
  std::vector<goproto::quant::db_model::AiPredictionStatInfo> records;
  for (int i = 0; i < count; ++i) {
    goproto::quant::db_model::AiPredictionStatInfo record;
    record.set_id(i + 1);
    record.set_tradedate(days[std::size_t(i)]);
    // Each figure is drawn in [0.45, 0.75) and rounded to three decimals, so 0.61237 becomes
    // 0.612.
    record.set_predictaccuracy(std::round(figure(random) * 1000) / 1000);
    record.set_predictprecision(std::round(figure(random) * 1000) / 1000);
    record.set_predictrecall(std::round(figure(random) * 1000) / 1000);
    records.push_back(std::move(record));
  }
  // Before the shuffle, the front record is the oldest day.
  if (options.sevenDigitDate && !records.empty()) {
    // 20240105 becomes 2024105: the month written with one digit.
    const int ymd = int(records.front().tradedate());
    // Trace for 20240105: 2024 × 1000 = 2024000, plus (105 / 100 % 10) × 100 = 100, plus 5, giving
    // 2024105. Only the month's units digit survives, so a December date gives 2024205.
    records.front().set_tradedate(ymd / 10000 * 1000 + ymd % 10000 / 100 % 10 * 100 + ymd % 100);
  }
  // Needs more than two records. With 30 records the NaN goes to index 15 of the date-ordered
  // list.
  if (options.nanValue && records.size() > 2) {
    records[records.size() / 2].set_predictaccuracy(std::numeric_limits<double>::quiet_NaN());
  }
  // Reusing the same generator after the draws makes the order depend on the date seed. The
  // reply's records are not in date order.
  std::shuffle(records.begin(), records.end(), random);
  for (auto& record : records) *rsp.add_infolist() = std::move(record);
  return rsp;
}

}  // namespace velkan::local_gateway::sim
