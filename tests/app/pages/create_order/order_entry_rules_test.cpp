// The rules of order entry: prices by type, estimates and option margins, titles, the two
// business-log lines, the checks, the close button's price and the match of an unknown order.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "pages/create_order/rules/order_entry.h"
#include "process_locale.h"

namespace velkan::create_order::rules {
namespace {

using goproto::quant::velkan::ORDER_TYPE_CLOSE;
using goproto::quant::velkan::ORDER_TYPE_OPEN;

// A fixed quote with last 100, bid 99, ask 101, high 110 and low 90; every expected price below is
// one of these five numbers.
Tick quote() {
  Tick t;
  t.set_lastprice(100);
  t.set_bidprice1(99);
  t.set_askprice1(101);
  t.set_highestprice(110);
  t.set_lowestprice(90);
  return t;
}

// Each price type picks a field of the quote. A buy goes to the ask (101) at counter, the high
// (110) at market and the bid (99) at queue. A sell mirrors this (99, 90, 101), and last gives 100
// both ways. A typed price above zero replaces the type's price on both sides.
TEST(OrderEntryPrices, ByTypeAndTypedPrice) {
  const Tick t = quote();
  struct Case {
    PriceType type;
    double typed;
    double buy, sell;
  };
  const Case cases[] = {
      {PriceType::counter, 0, 101, 99},       {PriceType::market, 0, 110, 90},
      {PriceType::queue, 0, 99, 101},         {PriceType::last, 0, 100, 100},
      {PriceType::counter, 95.5, 95.5, 95.5}, {PriceType::market, -1, 110, 90},  // not a typed price
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(priceTypeLabel(c.type)) + " typed " + std::to_string(c.typed));
    EXPECT_EQ(buyPrice(c.typed, &t, c.type), c.buy);
    EXPECT_EQ(sellPrice(c.typed, &t, c.type), c.sell);
  }
  // The results are optionals. With no tick and nothing typed there is no price, but a typed 7
  // needs no tick at all.
  EXPECT_FALSE(buyPrice(0, nullptr, PriceType::counter));
  EXPECT_EQ(buyPrice(7, nullptr, PriceType::counter), 7);
  // The estimate takes the last price (100) when nothing is typed, and the typed price (12)
  // otherwise.
  EXPECT_EQ(estimatePrice(0, &t), 100);
  EXPECT_FALSE(estimatePrice(0, nullptr)) << "no price known";
  EXPECT_EQ(estimatePrice(12, &t), 12);
  // A last price that no order may carry is no price for the estimates either.
  for (const double last : {-100.0, 1e308, 0.0}) {
    Tick nonsense = t;
    nonsense.set_lastprice(last);
    EXPECT_FALSE(estimatePrice(0, &nonsense)) << last;
    // With nothing typed, checkPrice at the last type reads the same last price, so it must refuse
    // the same three values.
    EXPECT_FALSE(checkPrice(0, 0, &nonsense, PriceType::last)) << last;
  }
  EXPECT_EQ(priceTypeLabel(PriceType::counter), "对手价");
  // The panel offers four types, with queue second.
  ASSERT_EQ(panelPriceTypes().size(), 4u);
  EXPECT_EQ(panelPriceTypes()[1], PriceType::queue);
}

// Blank text is not unusable when the value is usable, as in "" with 3500. With blank text, a
// value of -1 or NaN is still refused. So the value is judged as well as the text, and 1e20 falls
// out of range.
TEST(OrderEntryPrices, ATypedPriceOfZeroOrBelowIsNoPrice) {
  const struct {
    const char* text;
    double value;
    bool unusable;
  } cases[] = {{"", 0, false},        {" ", 0, false},
               {"3500", 3500, false}, {"", 3500, false},
               {"0", 0, true},        {"-10", -10, true},
               {"abc", 0, true},      {"", -1, true},
               {"", NAN, true},       {"99999999999999999999", 1e20, true}};
  for (const auto& c : cases)
    EXPECT_EQ(unusableTypedPrice(c.text, c.value), c.unusable) << "\"" << c.text << "\" " << c.value;
  // The warning names what to mend.
  const struct {
    const char* text;
    double value;
    const char* warning;
  } warnings[] = {
      {"0", 0, "委托价格须大于0"},
      {"-10", -10, "委托价格须大于0"},
      {"2805,5", 0, "委托价格须用小数点(.)表示小数，不能用逗号"},
      {"2805，5", 0, "委托价格须用小数点(.)表示小数，不能用逗号"},
      {"3500。5", 0, "委托价格不能含有“。”，请用半角数字和小数点(.)"},
      {"３５００", 0, "委托价格不能含有“３”，请用半角数字和小数点(.)"},
      {"35a", 0, "委托价格不能含有“a”，请用半角数字和小数点(.)"},
      {"99999999999999999999", 1e20, "委托价格超出有效范围"},
  };
  // The first character that cannot belong to a price is quoted back, as with "。", "３" and "a". A
  // comma, ASCII or full-width, gets its own hint about the decimal point.
  for (const auto& w : warnings) EXPECT_EQ(typedPriceWarning(w.text, w.value), w.warning) << w.text;
}

// Position 0 is a long and 1 a short; the expected prices are the sell and buy prices of the same
// quote.
TEST(OrderEntryPrices, CloseButtonShowsWhatTheCloseSends) {
  const Tick t = quote();
  // A long is closed by a sale, at the sell price of the type; a short by a purchase.
  const struct {
    PriceType type;
    double longClose, shortClose;
  } cases[] = {{PriceType::counter, 99, 101},
               {PriceType::market, 90, 110},
               {PriceType::queue, 101, 99},
               {PriceType::last, 100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(priceTypeLabel(c.type)));
    EXPECT_EQ(closeButtonPrice(0, 0, &t, c.type), c.longClose);
    EXPECT_EQ(closeButtonPrice(1, 0, &t, c.type), c.shortClose);
    // The button must show exactly what checkPrice would send, taking the trading side from
    // tradingSide for a close.
    for (int position : {0, 1})
      EXPECT_EQ(closeButtonPrice(position, 0, &t, c.type),
                checkPrice(tradingSide(ORDER_TYPE_CLOSE, position), 0, &t, c.type).value());
  }
  // A typed price wins over the type here too: the short closes at 88.
  EXPECT_EQ(closeButtonPrice(1, 88, &t, PriceType::counter), 88);
  // A position of neither direction has no side to close on, whatever price is typed.
  for (int unknown : {2, -1, 7})
    for (double typed : {0.0, 88.0}) {
      // Positions 2, -1 and 7 give no button price, and checkPrice on their close side fails, even
      // with 88 typed.
      EXPECT_EQ(closeButtonPrice(unknown, typed, &t, PriceType::counter), std::nullopt) << unknown;
      EXPECT_FALSE(checkPrice(tradingSide(ORDER_TYPE_CLOSE, unknown), typed, &t, PriceType::counter)) << unknown;
    }
  // An open trades on its own side.
  EXPECT_EQ(tradingSide(ORDER_TYPE_OPEN, 0), 0);
  EXPECT_EQ(tradingSide(ORDER_TYPE_OPEN, 1), 1);
}

// The figures agree with price × volume multiple × ratio by money. Take 3500 × 10 × 0.1 = 3500,
// and 100 × 10 × 0.1 = 100.
TEST(OrderEntryEstimates, MarginLotsAndPremium) {
  InstrumentInfo info;
  info.set_volumemultiple(10);
  InstrumentMarginRate rate;
  rate.set_longmarginratiobymoney(0.1);
  const Tick t = quote();
  EXPECT_DOUBLE_EQ(*marginPrice(100, &info, &rate, &t), 100);
  EXPECT_DOUBLE_EQ(*marginPrice(3500, &info, &rate, nullptr), 3500);
  // Without a rate or information (not loaded) nothing is known, whatever the quote.
  EXPECT_FALSE(marginPrice(3500, nullptr, &rate, &t));
  EXPECT_FALSE(marginPrice(3500, &info, nullptr, &t));
  // With no price given and no tick to fall back on, there is nothing to base a margin on.
  EXPECT_FALSE(marginPrice(std::nullopt, &info, &rate, nullptr));
  // A rate given as 0: the last price stands in; without a tick nothing is known.
  InstrumentMarginRate zero;
  EXPECT_DOUBLE_EQ(*marginPrice(3500, &info, &zero, &t), 100);
  EXPECT_FALSE(marginPrice(3500, &info, &zero, nullptr));
  Tick negative = t;
  negative.set_lastprice(-3500);
  EXPECT_FALSE(marginPrice(std::nullopt, &info, &zero, &negative)) << "no margin of a price that cannot be true";
  // A volume of 0 counts as one lot (350); three lots give 3 × 350 = 1050.
  EXPECT_DOUBLE_EQ(*orderMargin(350, 0), 350);
  EXPECT_DOUBLE_EQ(*orderMargin(350, 3), 1050);
  EXPECT_FALSE(orderMargin(std::nullopt, 3));
  // 10000 / 350 ≈ 28.57, and only whole lots count: 28.
  EXPECT_DOUBLE_EQ(*openableLots(10000, 350), 28);
  EXPECT_FALSE(openableLots(10000, std::nullopt));
  EXPECT_FALSE(openableLots(std::nullopt, 350)) << "no funds known";
  // Last 100 × multiple 10 × ratio 0.1 = 100.
  EXPECT_DOUBLE_EQ(targetMarginPrice(&t, &info, &rate), 100);
  // The premium is price × volume multiple: 12.5 × 10 = 125.
  EXPECT_DOUBLE_EQ(*premium(12.5, &info), 125);
  EXPECT_FALSE(premium(12.5, nullptr));
  EXPECT_FALSE(premium(std::nullopt, &info));
}

// Builds the milliseconds of a calendar date and hour through sys_days, with no zone offset. The
// value thus reads the wall clock as if it were UTC, which is what nowLocalMs is fed.
std::int64_t localMs(int y, unsigned m, unsigned d, int hour = 0) {
  using namespace std::chrono;
  return duration_cast<milliseconds>(sys_days(year(y) / month(m) / day(d)).time_since_epoch()).count() +
         hour * 3'600'000LL;
}

TEST(OrderEntryEstimates, OptionSellMarginByClass) {
  InstrumentInfo option;
  option.set_strikeprice(3000);
  option.set_volumemultiple(10);
  option.set_pricetick(1);
  option.set_expiredate("20260110");
  InstrumentInfo underlying;
  underlying.set_volumemultiple(10);
  Tick optionTick;
  optionTick.set_presettlementprice(50);
  Tick under;
  under.set_precloseprice(3100);
  under.set_presettlementprice(3100);
  under.set_lastprice(3200);
  // The target margin price handed in: underlying last 3200 × multiple 10 × 0.1 = 3200.
  const double T = 3200 * 10 * 0.1;
  // Stands in for the pricing model and checks what it is asked for. It expects a call, the
  // underlying's last price 3200 and strike 3000. It expects 9/365 years from 1 January to the 10
  // January expiry, and the order price 60. It always answers 220.
  const auto theoretical = [](std::string_view type, double S, double K, double years, double P) {
    EXPECT_EQ(type, "call");
    EXPECT_DOUBLE_EQ(S, 3200);
    EXPECT_DOUBLE_EQ(K, 3000);
    EXPECT_DOUBLE_EQ(years, 9.0 / 365);
    EXPECT_DOUBLE_EQ(P, 60);
    return 220.0;
  };
  struct Case {
    const char* name;
    std::string productClass;
    std::string optionsType;
    std::int64_t now;
    std::string expire;
    double expected;
  };
  // Uc is the underlying's previous close and settlement (3100), Ul its last price (3200). P is
  // the option's previous settlement (50).
  const double Uc = 3100, Ul = 3200, K = 3000, m = 10, P = 50;
  // Product class "7" is ETF, "6" index and "2" commodity; options type "1" is call and "2" put.
  // For example, the ETF put is min(50 + max(465 − 100, 300), 3000) × 10 = 4150. The index put is
  // 500 + max(4800 − 2000, 2250) = 3300.
  const Case cases[] = {
      {"etf call", "7", "1", localMs(2026, 1, 1), "20260110",
       (P + std::max(0.15 * Uc - std::max(K - Uc, 0.0), 0.1 * Uc)) * 10000},
      {"etf put", "7", "2", localMs(2026, 1, 1), "20260110",
       std::min(P + std::max(0.15 * Uc - std::max(Uc - K, 0.0), 0.1 * K), K) * m},
      {"index call", "6", "1", localMs(2026, 1, 1), "20260110",
       P * m + std::max(0.15 * Ul * m - std::max(K - Ul, 0.0) * m, 0.075 * Ul * m)},
      {"index put", "6", "2", localMs(2026, 1, 1), "20260110",
       P * m + std::max(0.15 * Ul * m - std::max(Ul - K, 0.0) * m, 0.075 * K * m)},
      // Nine days left: the model's premium 220; in the money, so nothing is taken off.
      {"commodity call, d >= 2", "2", "1", localMs(2026, 1, 1), "20260110", std::max(220 * 10 + T, 220 * 10 + 0.5 * T)},
      // One day left: the premium is the intrinsic value (3100 − 3000) or a tick.
      {"commodity call, d < 2", "2", "1", localMs(2026, 1, 9, 12), "20260110",
       std::max(100 * 10 + T, 100 * 10 + 0.5 * T)},
      // An out-of-the-money put: its margin falls by the out-of-the-money amount (3100 − 3000).
      {"commodity put, d < 2", "2", "2", localMs(2026, 1, 9, 12), "20260110",
       std::max(1.0 * 10 + T - 0.5 * 100 * 10, 1.0 * 10 + 0.5 * T)},
      {"commodity, no date", "2", "1", localMs(2026, 1, 1), "2026-01-1", 0},
      {"commodity, impossible date", "2", "1", localMs(2026, 1, 1), "20261340", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstrumentInfo info = option;
    info.set_productclass(c.productClass);
    info.set_optionstype(c.optionsType);
    info.set_expiredate(c.expire);
    // The other fields are shared by every case; only class, options type, expiry and clock
    // change.
    const double got = optionSellMargin({.info = &info,
                                         .underlyingInfo = &underlying,
                                         .tick = &optionTick,
                                         .underlyingTick = &under,
                                         .targetMarginPrice = T,
                                         .price = 60,
                                         .nowLocalMs = c.now},
                                        theoretical);
    EXPECT_NEAR(got, c.expected, 1e-6);
  }
  // Without information the class-2 margin is 0.
  EXPECT_EQ(optionSellMargin({.nowLocalMs = localMs(2026, 1, 1)}, theoretical), 0);
  // A price the model cannot reach is still the premium the sale takes in, as the book counts it.
  InstrumentInfo call = option;
  call.set_productclass("2");
  call.set_optionstype("1");
  const auto unreachable = [](std::string_view, double, double, double, double) {
    return std::numeric_limits<double>::quiet_NaN();
  };
  // When the model returns NaN, the order price 60 is used as the premium: max(600 + 3200, 600 +
  // 1600) = 3800.
  EXPECT_NEAR(optionSellMargin({.info = &call,
                                .underlyingInfo = &underlying,
                                .tick = &optionTick,
                                .underlyingTick = &under,
                                .targetMarginPrice = T,
                                .price = 60,
                                .nowLocalMs = localMs(2026, 1, 1)},
                               unreachable),
              std::max(60 * 10 + T, 60 * 10 + 0.5 * T), 1e-6);
  // Of the classes tried, only "2" shows option estimates.
  EXPECT_TRUE(showsOptionEstimates("2"));
  EXPECT_FALSE(showsOptionEstimates("1"));
  EXPECT_FALSE(showsOptionEstimates(""));
}

TEST(OrderEntryTexts, TitlesAndDecimals) {
  // The second argument picks the mode word in the title: 1 gives 模拟 and 2 gives 实盘.
  EXPECT_EQ(confirmationTitle(ORDER_TYPE_OPEN, 1), "确认下单（模拟）");
  EXPECT_EQ(confirmationTitle(ORDER_TYPE_OPEN, 2), "确认下单（实盘）");
  EXPECT_EQ(confirmationTitle(ORDER_TYPE_CLOSE, 2), "确认平仓（实盘）");
  EXPECT_EQ(actionWord(ORDER_TYPE_OPEN, 0), "买多");
  EXPECT_EQ(actionWord(ORDER_TYPE_OPEN, 1), "卖空");
  EXPECT_EQ(actionWord(ORDER_TYPE_CLOSE, 0), "平仓");
  // The exchanges' format under every locale; a figure that cannot be true is no number at all.
  const std::pair<double, const char*> decimals[] = {
      {3500, "3,500"},   {0.00016, "0.0002"}, {-1234.5, "-1,234.5"},          {0, "0"},    {-0.00001, "0"},
      {1, "1"},          {3143.5, "3,143.5"}, {1234567.125, "1,234,567.125"}, {NAN, "--"}, {INFINITY, "--"},
      {-INFINITY, "--"}, {1e308, "--"}};
  // Each locale in kNumberLocales is set for the whole process in turn. The text must not change
  // with it: commas group thousands, and 0.00016 rounds to four places. A tiny negative gives "0"
  // with no minus sign, and non-finite values and 1e308 give "--".
  for (const char* name : test::kNumberLocales) {
    test::ProcessLocale locale(name);
    for (const auto& [v, text] : decimals) EXPECT_EQ(decimalText(v), text) << v;
  }
}

// The lines go into the operation records stored at the gateway: the same under every locale.
TEST(OrderEntryTexts, BusinessLogLinesAreExact) {
  // The price goes through the same formatting as decimalText, hence 3,501 and 3,101.25 under
  // every locale.
  for (const char* name : test::kNumberLocales) {
    test::ProcessLocale locale(name);
    EXPECT_EQ(pressSummary("买多", "螺纹钢2605", PriceType::counter, 3501, "2"),
              "点击\"买多\", 螺纹钢2605, 对手价(3,501), 2手");
    EXPECT_EQ(pressSummary("买多", "螺纹钢2705", PriceType::last, 3101.25, "2"),
              "点击\"买多\", 螺纹钢2705, 最新价(3,101.25), 2手");
    // The last argument names the button pressed: true logs 确认 and false 取消.
    EXPECT_EQ(confirmationSummary("卖空", "螺纹钢2605", 3499.5, "1", true),
              "提示: 委托卖空确认? 螺纹钢2605, 3,499.5, 卖空, 1手\n点击\"确认\"");
    EXPECT_EQ(confirmationSummary("平仓", "沪铜2602", 70000, "3", false),
              "提示: 委托平仓确认? 沪铜2602, 70,000, 平仓, 3手\n点击\"取消\"");
  }
}

TEST(OrderEntryChecks, VolumeMustBeAWholeNumberOfLots) {
  // Only a finite, positive, whole number of lots passes, and every refusal carries the same
  // kNoVolume warning.
  const std::pair<double, bool> cases[] = {{0, false},        {-1, false}, {1.5, false}, {NAN, false},
                                           {INFINITY, false}, {1, true},   {25, true}};
  for (const auto& [volume, ok] : cases) {
    const auto checked = checkVolume(volume);
    EXPECT_EQ(checked.ok(), ok) << volume;
    if (!ok) {
      EXPECT_EQ(checked.warning(), kNoVolume);
    }
  }
}

TEST(OrderEntryChecks, VolumeHasAnUpperLimitPerOrder) {
  InstrumentInfo info;
  info.set_maxlimitordervolume(500);
  info.set_maxmarketordervolume(100);
  InstrumentInfo unknown;  // information without limits
  struct Case {
    const char* what;
    const InstrumentInfo* info;
    PriceType type;
    double max;
  };
  // Priced types take maxlimitordervolume, the market type takes maxmarketordervolume. Missing
  // information, or limits left at 0, fall back to kFallbackMaxOrderVolume.
  const Case limits[] = {
      {"priced order", &info, PriceType::counter, 500},
      {"market order", &info, PriceType::market, 100},
      {"no limits given", &unknown, PriceType::last, kFallbackMaxOrderVolume},
      {"no information", nullptr, PriceType::queue, kFallbackMaxOrderVolume},
  };
  for (const Case& c : limits) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(maxOrderVolume(c.info, c.type), c.max);
  }
  const std::pair<double, bool> volumes[] = {{500, true}, {501, false}, {1e20, false}};
  for (const auto& [volume, ok] : volumes) {
    SCOPED_TRACE(volume);
    // The limit is inclusive: 500 passes and 501 fails. The warning names the limit.
    const auto checked = checkVolume(volume, 500);
    EXPECT_EQ(checked.ok(), ok);
    if (!ok) EXPECT_EQ(checked.warning(), "单笔委托数量不能超过 500 手");
  }
  EXPECT_FALSE(checkVolume(1e20).ok()) << "a bound also where the instrument gives none";
  // The limit in the warning is grouped like other figures: 10,000.
  EXPECT_EQ(volumeLimitWarning(10000), "单笔委托数量不能超过 10,000 手");
}

TEST(OrderEntryChecks, NoOrderAtPriceZero) {
  Tick zero;
  Tick t = quote();
  Tick broken = quote();
  broken.set_askprice1(NAN);
  struct Case {
    const Tick* tick;
    double typed;
    int direction;
    bool ok;
  };
  // At counter, direction 0 buys at the ask and 1 sells at the bid. A NaN ask thus blocks only the
  // buy, while the sell still finds 99. An empty tick has no usable price either way, and a typed
  // 3500 needs no tick.
  const Case cases[] = {{nullptr, 0, 0, false}, {&zero, 0, 1, false},     {&broken, 0, 0, false},
                        {&broken, 0, 1, true},  {nullptr, 3500, 1, true}, {&t, 0, 0, true}};
  for (const auto& c : cases) {
    const auto checked = checkPrice(c.direction, c.typed, c.tick, PriceType::counter);
    EXPECT_EQ(checked.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(checked.warning(), kNoPrice);
    }
  }
}

// An order counts as made by the attempt only when its id is absent from knownIds and every sent
// field matches.
TEST(OrderEntryReconcile, FindsOnlyTheOrderTheAttemptMade) {
  PendingOrder pending;
  pending.sent.set_investorid("8001");
  pending.sent.set_instrumentid("rb2605");
  pending.sent.set_ordertype(ORDER_TYPE_OPEN);
  pending.sent.set_buydirection(0);
  pending.sent.set_ordervolume(2);
  pending.sent.set_orderprice(3501);
  // knownIds holds the ids already seen before sending, so order 7 is never taken for the new one.
  pending.knownIds = std::set<std::int64_t>{7};
  goproto::quant::db_model::Order made;
  made.set_id(9);
  made.set_investorid("8001");
  made.set_instrumentid("rb2605");
  made.set_ordertype(ORDER_TYPE_OPEN);
  made.set_buydirection(0);
  made.set_ordervolume(2);
  made.set_orderprice(3501);
  EXPECT_TRUE(madeBy(made, pending));
  // Each entry alters one thing in an otherwise matching order, and any one of them must break the
  // match.
  const std::pair<const char*, std::function<void(goproto::quant::db_model::Order&)>> others[] = {
      {"older", [](auto& o) { o.set_id(7); }},
      {"volume", [](auto& o) { o.set_ordervolume(3); }},
      {"price", [](auto& o) { o.set_orderprice(3502); }},
      {"side", [](auto& o) { o.set_buydirection(1); }},
      {"type", [](auto& o) { o.set_ordertype(ORDER_TYPE_CLOSE); }},
      {"account", [](auto& o) { o.set_investorid("8002"); }},
      {"instrument", [](auto& o) { o.set_instrumentid("rb2610"); }},
  };
  for (const auto& [name, change] : others) {
    auto o = made;
    change(o);
    EXPECT_FALSE(madeBy(o, pending)) << name;
  }
  // Without the list of before, even an order like it in every field may be an older one.
  PendingOrder unlisted = pending;
  // knownIds is optional. Once it is reset, no order can be told apart from an older one, so none
  // is claimed.
  unlisted.knownIds.reset();
  EXPECT_FALSE(madeBy(made, unlisted));
  auto again = pending.sent;
  // sameOrder compares two sent requests field by field; a price of 3500 instead of 3501 is enough
  // to differ.
  EXPECT_TRUE(sameOrder(again, pending.sent));
  again.set_orderprice(3500);
  EXPECT_FALSE(sameOrder(again, pending.sent));
}

}  // namespace
}  // namespace velkan::create_order::rules
