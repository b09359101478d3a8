#pragma once
// The trades of the tick list: how two successive ticks make one row (volume traded, change of
// open interest, opening or closing, buy or sell side), and the book of ticks and rows that
// older pages extend at the end and the live poll at the front.
//
//   TickBook book;
//   if (book.wantsPage()) { book.beginPage(); send(book.olderBound().value_or(firstTickPageBound(now))); }
//   ... reply:  book.appendPage(rsp.data());      failure:  book.pageFailed();
//   ... live reply (ticks after book.newerBound()):  book.prependLive(rsp.data());

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "goproto/quant/quote/quote.pb.h"

namespace velkan {

enum class TickType { doubleOpen, open, close, change, doubleClose };
enum class TickSide { none, buy, sell };

struct TickItem {
  goproto::quant::quote::Tick tick;
  double volumeChange = 0;
  double openInterestChange = 0;
  std::optional<TickType> type;
  TickSide side = TickSide::none;
};

// The kind of a trade from the volume traded (v > 0) and the change of open interest d.
std::optional<TickType> classifyTrade(double volumeChange, double openInterestChange);
// The side that traded, against the previous tick's quote first, then the tick's own.
TickSide tradeSide(const goproto::quant::quote::Tick& tick, const goproto::quant::quote::Tick* previous);
// The row of `tick`; none when no volume traded since `previous` (or there is no previous).
std::optional<TickItem> tickRow(const goproto::quant::quote::Tick& tick, const goproto::quant::quote::Tick* previous);

// "双开", "开", "平", "换", "双平".
std::string_view tickTypeName(TickType type);
// The label of a row: opening, closing and changing hands carry "多" on the buy side and "空"
// otherwise ("多开", "空平"); the double kinds none; a row without a kind is blank.
std::string tickLabel(std::optional<TickType> type, TickSide side);

// Ticks and rows, newest first. Every tick but the oldest held one has had its row decided (a
// tick with no volume traded has none); the oldest gets its row from the next older page.
//
// The book holds a window of at most `capacity` ticks, so that a tab left open over a trading day
// keeps its memory flat: live ticks coming in at the front push the oldest out at the back (they
// are paged in again when the end of the list comes into view), and older pages coming in at the
// back push the newest out at the front (the live poll asks for them again from the newest held).
class TickBook {
 public:
  static constexpr std::size_t kDefaultCapacity = 1000;
  explicit TickBook(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  const std::deque<goproto::quant::quote::Tick>& ticks() const { return ticks_; }
  const std::deque<TickItem>& rows() const { return rows_; }
  bool loading() const { return loading_; }
  bool finished() const { return finished_; }

  // A page may be asked for: none is under way and the gateway has not run out.
  bool wantsPage() const { return !loading_ && !finished_; }
  void beginPage() { loading_ = true; }
  // The page was not delivered; the next request asks for it again.
  void pageFailed() { loading_ = false; }
  // The `Timestamp` to page back from: the oldest held tick's, none before the first page.
  std::optional<std::int64_t> olderBound() const;
  // The `Timestamp` the live poll asks after: the newest held tick's, none without ticks.
  std::optional<std::int64_t> newerBound() const;

  // An older page, newest first. A first tick the book already holds as its oldest (a bound
  // the gateway took as inclusive) is dropped; the book's oldest tick then gets its row with
  // the page's first tick as its previous. Fewer than a page of ticks ends the paging.
  // Returns the number of rows added.
  std::size_t appendPage(const google::protobuf::RepeatedPtrField<goproto::quant::quote::Tick>& data);
  // Newer ticks, newest first. A tick older than the newest held one, or that same tick sent
  // again (same `Timestamp` and `Volume`), is dropped. The oldest new tick's previous is the
  // newest held tick. Returns the number of rows added at the front.
  std::size_t prependLive(const google::protobuf::RepeatedPtrField<goproto::quant::quote::Tick>& data);
  // Forgets everything, for another instrument.
  void clear();

  // Bring the book back within its window after live ticks came in (drop the oldest ticks) or
  // after an older page came in (drop the newest); each returns the number of rows dropped. The
  // oldest drops nothing while a page is on its way (it would land behind a gap).
  std::size_t trimOldest();
  std::size_t trimNewest();
  std::size_t capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::deque<goproto::quant::quote::Tick> ticks_;
  std::deque<TickItem> rows_;
  bool loading_ = false;
  bool finished_ = false;
};

}  // namespace velkan
