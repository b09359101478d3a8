#include "pages/quote_detail/tick_rules.h"

#include "utils/message_rules/quote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velkan {
namespace {

using goproto::quant::quote::Tick;
using Ticks = google::protobuf::RepeatedPtrField<Tick>;

Tick tick(std::int64_t timestamp, double volume, double openInterest, double last = 100, double bid = 99,
          double ask = 101) {
  Tick t;
  t.set_timestamp(timestamp);
  t.set_volume(volume);
  t.set_openinterest(openInterest);
  t.set_lastprice(last);
  t.set_bidprice1(bid);
  t.set_askprice1(ask);
  return t;
}

const char* sideName(TickSide s) { return s == TickSide::buy ? "buy" : s == TickSide::sell ? "sell" : "none"; }

TEST(TickRow, KindAndLabelFromVolumeAndOpenInterest) {
  // Volume 1000 -> 1010 against each change of open interest from 500; the trade at the
  // previous ask is a buy, at the previous bid a sell.
  struct Case {
    double openInterest;
    double last;
    std::optional<TickType> type;
    TickSide side;
    const char* label;
  };
  const Case cases[] = {
      {510, 101, TickType::doubleOpen, TickSide::buy, "双开"},
      {510, 99, TickType::doubleOpen, TickSide::sell, "双开"},
      {506, 101, TickType::open, TickSide::buy, "多开"},
      {506, 99, TickType::open, TickSide::sell, "空开"},
      {496, 101, TickType::close, TickSide::buy, "多平"},
      {496, 99, TickType::close, TickSide::sell, "空平"},
      {500, 101, TickType::change, TickSide::buy, "多换"},
      {500, 99, TickType::change, TickSide::sell, "空换"},
      {490, 99, TickType::doubleClose, TickSide::sell, "双平"},
      {490, 101, TickType::doubleClose, TickSide::buy, "双平"},
      {520, 101, std::nullopt, TickSide::buy, ""},  // more open interest than volume
      {480, 99, std::nullopt, TickSide::sell, ""},
  };
  const Tick previous = tick(1000, 1000, 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openInterest);
    SCOPED_TRACE(c.last);
    const auto row = tickRow(tick(1500, 1010, c.openInterest, c.last, 99, 101), &previous);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->volumeChange, 10);
    EXPECT_EQ(row->openInterestChange, c.openInterest - 500);
    EXPECT_EQ(row->type, c.type);
    EXPECT_STREQ(sideName(row->side), sideName(c.side));
    EXPECT_EQ(tickLabel(row->type, row->side), c.label);
  }
}

TEST(TickRow, SideAgainstThePreviousQuoteThenTheTicksOwn) {
  struct Case {
    double last, bid, ask;  // the tick's own
    TickSide side;
  };
  // The previous quote stands at 99 / 101.
  const Case cases[] = {
      {101, 100, 102, TickSide::buy},   // at the previous ask
      {102, 101, 103, TickSide::buy},   // above it
      {99, 98, 100, TickSide::sell},    // at the previous bid
      {100, 99, 100, TickSide::buy},    // inside the previous spread, at its own ask
      {100, 100, 101, TickSide::sell},  // inside the previous spread, at its own bid
      {100, 99.5, 100.5, TickSide::none},
  };
  const Tick previous = tick(1000, 1000, 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    EXPECT_STREQ(sideName(tradeSide(tick(1500, 1001, 500, c.last, c.bid, c.ask), &previous)), sideName(c.side));
  }
  EXPECT_EQ(tradeSide(tick(1500, 1001, 500), nullptr), TickSide::none);
}

TEST(TickRow, NoRowWithoutVolumeTradedOrWithoutPrevious) {
  const Tick previous = tick(1000, 1000, 500);
  EXPECT_FALSE(tickRow(tick(1500, 1000, 502), &previous));  // volume unchanged
  EXPECT_FALSE(tickRow(tick(1500, 990, 500), &previous));   // volume fell (a new day's count)
  EXPECT_FALSE(tickRow(tick(1500, std::numeric_limits<double>::quiet_NaN(), 500), &previous));
  EXPECT_FALSE(tickRow(tick(1500, 1010, 510), nullptr));
  EXPECT_EQ(tickLabel(std::nullopt, TickSide::buy), "");
}

// A tape of ticks 500 ms apart, oldest first, every one trading; every fifth tick trades
// nothing (no row).
std::vector<Tick> tape(int n) {
  std::vector<Tick> out;
  double volume = 0, openInterest = 1000;
  for (int i = 0; i < n; ++i) {
    if (i % 5 != 4) {
      volume += 1 + i % 3;
      openInterest += (i % 2 ? 1 : -1);
    }
    out.push_back(tick(1'700'000'000'000 + 500LL * i, volume, openInterest, 100 + i % 2, 99, 101));
  }
  return out;
}

// The gateway's page: up to `limit` ticks before `bound` (or up to it when inclusive), newest first.
Ticks page(const std::vector<Tick>& all, std::int64_t bound, bool inclusive,
           std::size_t limit = gateway::rules::quote::kTickPage) {
  Ticks out;
  for (auto it = all.rbegin(); it != all.rend() && std::size_t(out.size()) < limit; ++it)
    if (it->timestamp() < bound || (inclusive && it->timestamp() == bound)) *out.Add() = *it;
  return out;
}

// Every row of the whole tape, newest first, as one reply would give it.
std::vector<std::int64_t> wholeTapeRows(const std::vector<Tick>& all) {
  std::vector<std::int64_t> out;
  for (std::size_t i = all.size(); i-- > 1;)
    if (tickRow(all[i], &all[i - 1])) out.push_back(all[i].timestamp());
  return out;
}

std::vector<std::int64_t> rowTimes(const TickBook& book) {
  std::vector<std::int64_t> out;
  for (const TickItem& r : book.rows()) out.push_back(r.tick.timestamp());
  return out;
}

TEST(TickBook, PagingToTheEndGivesEveryTickOnceWhateverTheBound) {
  const std::vector<Tick> all = tape(450);
  for (bool inclusive : {false, true}) {
    SCOPED_TRACE(inclusive ? "inclusive bound" : "exclusive bound");
    TickBook book;
    int pages = 0;
    while (book.wantsPage()) {
      book.beginPage();
      const std::int64_t bound = book.olderBound().value_or(all.back().timestamp() + 1);
      book.appendPage(page(all, bound, inclusive));
      ASSERT_LT(++pages, 10);
    }
    EXPECT_TRUE(book.finished());
    ASSERT_EQ(book.ticks().size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(book.ticks()[i].timestamp(), all[all.size() - 1 - i].timestamp());
    EXPECT_EQ(rowTimes(book), wholeTapeRows(all));
  }
}

TEST(TickBook, ShortFirstPageEndsPaging) {
  const std::vector<Tick> all = tape(150);
  TickBook book;
  book.beginPage();
  book.appendPage(page(all, all.back().timestamp() + 1, false));
  EXPECT_TRUE(book.finished());
  EXPECT_FALSE(book.wantsPage());
  EXPECT_EQ(book.ticks().size(), 150u);
}

TEST(TickBook, EmptyPageEndsPagingAndFailureAllowsRetry) {
  TickBook book;
  book.beginPage();
  EXPECT_FALSE(book.wantsPage());
  book.pageFailed();
  EXPECT_TRUE(book.wantsPage());  // the next scroll asks again
  book.beginPage();
  book.appendPage(Ticks{});
  EXPECT_TRUE(book.finished());
  EXPECT_FALSE(book.wantsPage());
  EXPECT_FALSE(book.olderBound());
}

TEST(TickBook, LiveTicksGoInFrontWithTheNewestHeldTickAsPrevious) {
  const std::vector<Tick> all = tape(260);
  TickBook book;
  book.beginPage();
  // The first page ends 10 ticks before the tape's end; those arrive live, in two polls.
  book.appendPage(page(all, all[250].timestamp(), false));
  ASSERT_EQ(*book.newerBound(), all[249].timestamp());
  const auto newer = [&](std::int64_t after, std::int64_t upTo) {
    Ticks out;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->timestamp() > after && it->timestamp() <= upTo) *out.Add() = *it;
    return out;
  };
  book.prependLive(newer(*book.newerBound(), all[254].timestamp()));
  book.prependLive(newer(*book.newerBound(), all[259].timestamp()));
  // The same ticks again (a poll that overlapped another) change nothing.
  EXPECT_EQ(book.prependLive(newer(all[257].timestamp(), all[259].timestamp())), 0u);
  ASSERT_EQ(book.ticks().size(), 200u + 10u);
  EXPECT_EQ(*book.newerBound(), all[259].timestamp());
  // Rows as if the whole stretch had come in one reply (the oldest held tick has none yet).
  std::vector<std::int64_t> expected = wholeTapeRows(std::vector<Tick>(all.begin() + 50, all.end()));
  EXPECT_EQ(rowTimes(book), expected);
}

// A tab left open over a trading day holds a window of ticks: live ticks push the oldest out, and
// paging down again pushes the newest out, each end asked for again when it comes back in view.
TEST(TickBook, AWindowOfTicksMovesWithTheTicksThatComeIn) {
  const std::vector<Tick> all = tape(1200);
  const auto stretch = [&](std::size_t from, std::size_t to) {
    return std::vector<Tick>(all.begin() + from, all.begin() + to);
  };
  TickBook book(300);
  book.beginPage();
  book.appendPage(page(all, all[600].timestamp(), false));  // ticks 400 to 599
  // The live poll asks for the ticks after the newest held, the oldest 200 of them at a time.
  while (*book.newerBound() < all.back().timestamp()) {
    Ticks newer;
    const std::int64_t after = *book.newerBound();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->timestamp() > after && it->timestamp() <= after + 500 * 200) *newer.Add() = *it;
    book.prependLive(newer);
    book.trimOldest();
    ASSERT_LE(book.ticks().size(), 300u);
  }
  EXPECT_EQ(book.ticks().back().timestamp(), all[900].timestamp());
  EXPECT_EQ(rowTimes(book), wholeTapeRows(stretch(900, 1200))) << "the oldest held tick has no row yet";
  EXPECT_TRUE(book.wantsPage()) << "what went can be paged in again";

  // Reading down again: the ticks before the window come back, the newest make room.
  book.beginPage();
  book.appendPage(page(all, *book.olderBound(), false));
  book.trimNewest();
  ASSERT_EQ(book.ticks().size(), 300u);
  EXPECT_EQ(book.ticks().front().timestamp(), all[999].timestamp());
  EXPECT_EQ(book.ticks().back().timestamp(), all[700].timestamp());
  EXPECT_EQ(rowTimes(book), wholeTapeRows(stretch(700, 1000)));
  EXPECT_EQ(*book.newerBound(), all[999].timestamp()) << "the live poll asks again from there";
}

TEST(TickBook, ClearStartsAfresh) {
  const std::vector<Tick> all = tape(300);
  TickBook book;
  book.beginPage();
  book.appendPage(page(all, all.back().timestamp() + 1, false));
  book.beginPage();
  book.clear();
  EXPECT_TRUE(book.ticks().empty());
  EXPECT_TRUE(book.rows().empty());
  EXPECT_TRUE(book.wantsPage());
  EXPECT_FALSE(book.olderBound());
  EXPECT_FALSE(book.newerBound());
}

}  // namespace
}  // namespace velkan
