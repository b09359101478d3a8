/*
 * Tests reading gzip-compressed files of protobuf records, each followed by a two-byte "\n\n"
 * separator, first from memory, then fed in pieces, then fetched over a local HTTP responder.
 * Helpers build records with appendRecord and compress them with gzip; FileCase and CorruptCase
 * pair a served body with the records and the RecordFault the reading must end in. readRecordFile
 * decodes a whole body at once, RecordStream is fed bytes and hands each record's bytes to a
 * callback until feed or finish returns false, and fetchList delivers a RecordList to a callback
 * on the Qt event loop. The HTTP tests need the application object from SetUpTestSuite and a
 * started responder from SetUp before each fetch.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "local_gateway/http_responder.h"
#include "local_gateway/sim/record_files.h"
#include "test_support.h"
#include "utils/fetch/record_file.h"

namespace velkan::fetch {
namespace {

using gateway::testing::waitFor;
using goproto::quant::db_model::Order;
using goproto::quant::trade_report::StrategyProfitItem;
using local_gateway::HttpReply;
using local_gateway::HttpRequest;
using local_gateway::HttpResponder;
using local_gateway::sim::appendRecord;
using local_gateway::sim::gzip;

// Builds a profit item whose accumulated profit is twice its profit, so the two fields differ in
// every record.
StrategyProfitItem profit(std::int64_t time, double value, std::string remark = {}) {
  StrategyProfitItem p;
  p.set_tradingtime(time);
  p.set_profit(value);
  p.set_accuprofit(value * 2);
  p.set_remark(std::move(remark));
  return p;
}

// A double whose 8 bytes hold 0x0A 0x0A.
double doubleWithSeparator() { return std::bit_cast<double>(0x40240A0A00000001ull); }

// Concatenates the items as appendRecord writes them; "no final separator" below relies on this
// output ending in a separator.
std::string raw(std::initializer_list<StrategyProfitItem> items) {
  std::string out;
  for (const auto& item : items) appendRecord(out, item);
  return out;
}

// Messages are compared through their serialized bytes, so EXPECT_EQ checks every field at once.
std::string encoded(const StrategyProfitItem& p) { return p.SerializeAsString(); }

std::vector<std::string> encodedAll(const std::vector<StrategyProfitItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) out.push_back(encoded(item));
  return out;
}

// One body and what reading it must give; under a Truncated or TooLarge fault, want is the whole
// file and the records read may be any prefix of it.
struct FileCase {
  const char* name;
  std::string body;                      // the compressed body as served
  std::vector<StrategyProfitItem> want;  // in file order
  std::size_t skipped = 0;
  RecordFault fault = RecordFault::None;
  RecordLimits limits = {};
};

std::vector<FileCase> fileCases() {
  const auto a = profit(1710000000, 12.5, "开仓");
  const auto b = profit(1710003600, -3, "a\n\nb");  // the separator inside a string
  const auto c = profit(1710007200, doubleWithSeparator());
  const auto d = profit(1710010800, 0, "ends with a newline\n");  // the record's last byte is 0x0A
  std::string badUtf8 = encoded(profit(1710000500, 1, "xx"));
  badUtf8[badUtf8.size() - 1] = '\xff';  // the remark's last byte: not UTF-8
  // A length one too long on the first record's remark would end inside the separator; this one
  // reaches over the separator and the whole second record, which it would swallow unseen.
  const std::string second = encoded(profit(5, 0));  // 0x08 0x05: plain ASCII bytes
  std::string swallowing = encoded(profit(0, 0, "x"));
  // The remark "x" is the record's last byte, so the byte before it is its length; 1 + 2 +
  // second.size() covers "x", the two separator bytes and all of second.
  swallowing[swallowing.size() - 2] = static_cast<char>(1 + 2 + second.size());

  // Three gzip members back to back, the last one empty: the reader must go on past the end of
  // each member.
  std::string multi = gzip(raw({a, b})) + gzip(raw({c})) + gzip("");
  std::string full = gzip(raw({a, b, c}));
  std::string group = "\x0b";  // field 1, wire type 3 (a group start)
  std::vector<FileCase> cases;
  cases.push_back({"three records", full, {a, b, c}});
  cases.push_back({"separator inside a string and a double", gzip(raw({b, c, a})), {b, c, a}});
  cases.push_back({"record ending in 0x0A", gzip(raw({d, a})), {d, a}});
  // The leading separator gives a record of zero bytes, which decodes to a default item instead of
  // being dropped.
  cases.push_back({"empty first record", gzip("\n\n" + raw({a})), {StrategyProfitItem(), a}});
  // Bytes after the last separator are not delivered as a record, and the case still expects no
  // fault.
  cases.push_back({"no final separator", gzip(raw({a}) + encoded(b)), {a}});
  // A body with no bytes at all counts as an empty file, not as NotGzip.
  cases.push_back({"empty body", "", {}});
  cases.push_back({"empty file", gzip(""), {}});
  cases.push_back({"multi-member gzip", multi, {a, b, c}});
  cases.push_back(
      {"non-UTF-8 record skipped", gzip(raw({a}) + badUtf8 + "\n\n" + raw({b, c})), {a, b, c}, /*skipped=*/1});
  // Only a is expected: the reader must stop with Corrupt rather than merge the swallowed second
  // record into the first.
  cases.push_back({"corrupt length swallows the next record",
                   gzip(raw({a}) + swallowing + "\n\n" + second + "\n\n" + raw({b})),
                   {a},
                   0,
                   RecordFault::Corrupt});
  cases.push_back({"404 html page", "<html><body>404 Not Found</body></html>", {}, 0, RecordFault::NotGzip});
  // Cutting off the last 12 bytes removes the 8-byte gzip trailer and some compressed data, so the
  // stream cannot be finished.
  cases.push_back({"truncated gzip", full.substr(0, full.size() - 12), {a, b, c}, 0, RecordFault::Truncated});
  cases.push_back({"cut deep inside", full.substr(0, full.size() / 2), {a, b, c}, 0, RecordFault::Truncated});
  cases.push_back({"group wire type", gzip(raw({a}) + group + "\n\n" + raw({b})), {a}, 0, RecordFault::Corrupt});
  // Bytes after the last member that are not another member end the reading with Corrupt, keeping
  // the records already read.
  cases.push_back({"garbage after a member", full + "garbage!", {a, b, c}, 0, RecordFault::Corrupt});
  // With a cap of two records the reading stops with TooLarge after a and b.
  cases.push_back({"record cap", full, {a, b}, 0, RecordFault::TooLarge, {.records = 2}});
  cases.push_back({"inflated cap", full, {}, 0, RecordFault::TooLarge, {.inflatedBytes = 16}});
  cases.push_back({"compressed cap", full, {}, 0, RecordFault::TooLarge, {.compressedBytes = 8}});
  return cases;
}

// Records is checked for null first because every later check dereferences it, whatever the fault.
void expectRecords(const FileCase& c, const RecordList<StrategyProfitItem>& got) {
  SCOPED_TRACE(c.name);
  ASSERT_NE(got.records, nullptr);
  EXPECT_EQ(got.fault, c.fault) << got.detail;
  EXPECT_EQ(got.skipped, c.skipped);
  // A truncated stream may stop anywhere before its end: what came is a prefix of the file.
  const bool prefixOnly = c.fault == RecordFault::Truncated || c.fault == RecordFault::TooLarge;
  if (prefixOnly) {
    ASSERT_LE(got.records->size(), c.want.size());
  } else {
    ASSERT_EQ(got.records->size(), c.want.size());
  }
  for (std::size_t i = 0; i < got.records->size(); ++i) {
    EXPECT_EQ(encoded((*got.records)[i]), encoded(c.want[i])) << "record " << i;
  }
}

TEST(RecordFile, ReadsEachCaseInMemory) {
  for (const auto& c : fileCases()) expectRecords(c, readRecordFile<StrategyProfitItem>(c.body, c.limits));
}

TEST(RecordFile, FindsTheRecordsWhateverThePiecesTheBodyArrivesIn) {
  const auto a = profit(1, 1, "a\n\n\n");
  const auto b = profit(2, doubleWithSeparator(), "\n");
  const std::string body = gzip(raw({a, b, a}));
  // A piece of one byte splits every separator and every 0x0A inside a string or double across two
  // feeds; 2, 3 and 7 move the split points around.
  for (std::size_t piece : {1u, 2u, 3u, 7u}) {
    std::vector<StrategyProfitItem> got;
    // The callback decodes each record's bytes into a new item; its bool result tells the stream
    // whether the record decoded.
    RecordStream stream(
        [&got](const char* data, std::size_t size) { return got.emplace_back().ParseFromArray(data, int(size)); }, {});
    for (std::size_t at = 0; at < body.size(); at += piece) {
      ASSERT_TRUE(stream.feed(body.data() + at, std::min(piece, body.size() - at)));
    }
    ASSERT_TRUE(stream.finish());
    EXPECT_EQ(encodedAll(got), encodedAll({a, b, a})) << "pieces of " << piece;
  }
}

// The remark ends in "\n", so each record's last byte is followed by the separator: three 0x0A in
// a row, and the record must end before the separator, not at its first 0x0A.
TEST(RecordFile, DecodesEachRecordOnceWithoutItsSeparator) {
  const auto a = profit(1, 1, "a\n\nb\n");
  std::vector<std::string> seen;
  RecordStream stream(
      [&seen](const char* data, std::size_t size) {
        seen.emplace_back(data, size);
        return true;
      },
      {});
  const std::string body = gzip(raw({a, a}));
  ASSERT_TRUE(stream.feed(body.data(), body.size()));
  ASSERT_TRUE(stream.finish());
  EXPECT_EQ(seen, (std::vector<std::string>{encoded(a), encoded(a)}));
}

// Fifty records that fail UTF-8 checking, then one good one.
TEST(RecordFile, SkipsUndecodableRecordsWithoutFloodingTheLog) {
  std::string bad = encoded(profit(1, 1, "xx"));
  bad.back() = '\xff';
  std::string file;
  for (int i = 0; i < 50; ++i) file += bad + "\n\n";
  file += raw({profit(2, 2)});
  {
    // The run time does log such a record when decoding on its own.
    testing::internal::CaptureStderr();
    StrategyProfitItem p;
    EXPECT_FALSE(p.ParseFromString(bad));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  }
  testing::internal::CaptureStderr();
  const auto got = readRecordFile<StrategyProfitItem>(gzip(file));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(got.skipped, 50u);
  ASSERT_EQ(got.records->size(), 1u);
  EXPECT_EQ((*got.records)[0].tradingtime(), 2);
  EXPECT_EQ(skippedRecordsText(50), QStringLiteral("50 条记录无法读取, 已跳过"));
  // A count of zero gives no text at all.
  EXPECT_TRUE(skippedRecordsText(0).isEmpty());
}

// Orders carry the separator bytes both in a string and in a double, and both copies must come
// back unchanged.
TEST(RecordFile, ReadsOrders) {
  Order order;
  order.set_id(7);
  order.set_instrumentid("rb2505");
  order.set_ticktime("2024-03-15 09:01:00");
  order.set_orderremark("note\n\n");
  order.set_orderprice(doubleWithSeparator());
  order.set_ticktimestamp(1710464460);
  std::string file;
  appendRecord(file, order);
  appendRecord(file, order);
  const auto got = readRecordFile<Order>(gzip(file));
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got.records->size(), 2u);
  EXPECT_EQ((*got.records)[1].SerializeAsString(), order.SerializeAsString());
}

// ---- Corrupt lengths ----
// A thousand orders as a back-test writes them, one of them with a text length changed (or too
// large a record): the reading ends with a fault and hands over the records before that one,
// never more records merged or fewer dropped in silence.

constexpr int kFileOrders = 1000;
const std::string kLabel = "双均线策略";  // field 33, the record's last text

// Every tenth order's remark holds "\n\n", so the file has separators inside records at regular
// places.
Order sampleOrder(int i) {
  Order o;
  o.set_id(500000 + i);
  o.set_userid(10086);
  o.set_instrumentid("rb2505");
  o.set_exchangeid("SHFE");
  o.set_orderprice(3500 + (i % 173) * 0.5);
  o.set_ordervolume(1 + i % 5);
  o.set_orderremark(i % 10 == 0 ? "止盈\n\n平仓" : "开仓");
  o.set_ticktime("2024-01-02 09:" + std::to_string(10 + i % 50) + ":00");
  o.set_tradinglabel(kLabel);
  o.set_userstrategyid(7001);
  o.set_ticktimestamp(1704159000 + std::int64_t(i) * 60);
  return o;
}

// Writes v as a base-128 varint, low seven bits first, with the high bit set on every byte but the
// last; 300 gives 0xAC 0x02.
void appendVarint(std::string& out, std::uint64_t v) {
  for (; v >= 0x80; v >>= 7) out.push_back(static_cast<char>((v & 0x7F) | 0x80));
  out.push_back(static_cast<char>(v));
}

// Order i's bytes with its TradingLabel's length running `runsOn` bytes past the record's own
// end (2 reaches just over its separator); 0 leaves the record as it is.
std::string orderBytes(int i, std::uint64_t runsOn = 0) {
  Order head = sampleOrder(i);
  head.clear_tradinglabel();
  head.clear_userstrategyid();
  head.clear_ticktimestamp();
  Order tail;
  // Head's strategy id was just cleared to 0, so this gives 0 + 7001, the value sampleOrder sets.
  tail.set_userstrategyid(head.userstrategyid() + 7001);
  tail.set_ticktimestamp(sampleOrder(i).ticktimestamp());
  const std::string after = tail.SerializeAsString();
  std::string out = head.SerializeAsString();
  appendVarint(out, (33 << 3) | 2);
  // With runsOn set, the length covers the label, all of tail and runsOn bytes more; with runsOn 0
  // it covers the label only.
  appendVarint(out, kLabel.size() + (runsOn ? after.size() + runsOn : 0));
  return out + kLabel + after;
}

struct CorruptCase {
  const char* name;
  std::string body;
  RecordFault fault;
  std::size_t records;  // read before the fault: the file's first ones
};

std::vector<CorruptCase> corruptOrderCases() {
  // Writes 1000 orders with a separator after each, putting the given bytes in place of order
  // `at`.
  const auto file = [](int at, const std::string& record) {
    std::string raw;
    for (int i = 0; i < kFileOrders; ++i) (raw += i == at ? record : orderBytes(i)) += "\n\n";
    return gzip(raw);
  };
  // One order with its separator; orders differ slightly in size, so lengths built from it reach
  // only about as far as their case names say.
  const std::size_t recordSize = orderBytes(400).size() + 2;
  // Order 400 ending in a field of a number Order does not declare (one past its last, or the
  // unused 9) whose length takes in the separator and order 401: the two decode as one order.
  const auto undeclaredOnto = [](std::uint64_t number) {
    std::string out = orderBytes(400);
    appendVarint(out, (number << 3) | 2);
    appendVarint(out, 2 + orderBytes(401).size());
    return out;
  };
  Order huge = sampleOrder(400);
  // A remark of 1 MiB plus one byte; the case expects TooLarge under the default limits.
  huge.set_orderremark(std::string((1 << 20) + 1, 'x'));  // well formed, but no real order is that big
  return {
      {"a length into the separator", file(400, orderBytes(400, 1)), RecordFault::Corrupt, 400},
      {"a length onto the next record", file(400, orderBytes(400, 2)), RecordFault::Corrupt, 400},
      {"a length into the next record", file(400, orderBytes(400, 9)), RecordFault::Corrupt, 400},
      {"a length over thirteen records", file(400, orderBytes(400, 13 * recordSize + 2)), RecordFault::Corrupt, 400},
      {"a length past the end of the file", file(400, orderBytes(400, 700 * recordSize)), RecordFault::Corrupt, 400},
      {"the second record's length past the end", file(1, orderBytes(1, 1000 * recordSize)), RecordFault::Corrupt, 1},
      {"an undeclared field onto the next record", file(400, undeclaredOnto(37)), RecordFault::Corrupt, 400},
      {"the unused field 9 onto the next record", file(400, undeclaredOnto(9)), RecordFault::Corrupt, 400},
      {"a length of 1.5 GiB", file(400, orderBytes(400, 3ull << 29)), RecordFault::TooLarge, 400},
      {"a record above the record cap", file(400, huge.SerializeAsString()), RecordFault::TooLarge, 400},
  };
}

TEST(RecordFile, ACorruptRecordEndsTheReadingWithTheRecordsBeforeIt) {
  // Checks that orderBytes with no overrun matches the library's own serialization, so the
  // hand-built records are real orders.
  ASSERT_EQ(orderBytes(7), sampleOrder(7).SerializeAsString()) << "the fixture writes records as the run time does";
  const auto intact = readRecordFile<Order>(gzip([] {
    std::string raw;
    for (int i = 0; i < kFileOrders; ++i) raw += orderBytes(i) + "\n\n";
    return raw;
  }()));
  ASSERT_TRUE(intact.ok()) << intact.detail;
  ASSERT_EQ(intact.records->size(), std::size_t(kFileOrders));
  for (const auto& c : corruptOrderCases()) {
    SCOPED_TRACE(c.name);
    const auto got = readRecordFile<Order>(c.body);
    EXPECT_EQ(got.fault, c.fault) << got.detail;
    EXPECT_EQ(got.skipped, 0u);
    EXPECT_EQ(got.records->size(), c.records);
    // The records handed over must be the intact first ones, byte for byte.
    for (std::size_t i = 0; i < std::min(c.records, got.records->size()); ++i)
      ASSERT_EQ((*got.records)[i].SerializeAsString(), orderBytes(int(i))) << "record " << i;
  }
}

TEST(RecordFile, RefusesAnOversizedRecordBeforeBufferingIt) {
  // 16 MiB of one remark compress to a few KiB; the reading stops at its length, long before
  // the body's end.
  std::string raw = orderBytes(0) + "\n\n";
  // Field 4, wire type 2: a length-delimited field opening a second record whose declared length
  // is 16 MiB.
  appendVarint(raw, (4 << 3) | 2);
  appendVarint(raw, 16u << 20);
  raw.append(16u << 20, ' ');
  const std::string body = gzip(raw);
  std::vector<Order> got;
  RecordStream stream([&got](const char* d, std::size_t n) { return got.emplace_back().ParseFromArray(d, int(n)); },
                      {});
  constexpr std::size_t kPiece = 256;
  std::size_t fed = 0;
  while (fed < body.size() && stream.feed(body.data() + fed, std::min(kPiece, body.size() - fed))) fed += kPiece;
  EXPECT_EQ(stream.fault(), RecordFault::TooLarge) << stream.detail();
  // Stopping within the first quarter of the compressed body shows the length was refused before
  // its bytes were buffered.
  EXPECT_LT(fed, body.size() / 4) << "of " << body.size() << " compressed bytes";
  EXPECT_EQ(got.size(), 1u);
}

// ---- Over HTTP ----

class RecordFetchTest : public ::testing::Test {
 protected:
  // fetchList runs on the Qt event loop, so the application object must exist once for the suite.
  static void SetUpTestSuite() { gateway::testing::ensureApp(); }
  void SetUp() override { ASSERT_TRUE(http_.start()); }

  // Fetches and waits for the result.
  template <typename T = StrategyProfitItem>
  std::optional<RecordList<T>> fetch(const QString& url, RecordLimits limits = {}) {
    std::optional<RecordList<T>> result;
    QObject context;
    fetchList<T>(
        url, &context, [&result](RecordList<T> r) { result = std::move(r); }, {}, limits);
    // The context dies when fetch returns, which stops any later delivery into result.
    waitFor([&] { return result.has_value(); }, 20000);
    return result;
  }
  QString url(const std::string& path) { return QString::fromStdString(http_.url(path)); }

  HttpResponder http_;
};

TEST_F(RecordFetchTest, ReadsEachCaseOverHttp) {
  for (const auto& c : fileCases()) {
    // Small pieces a few at a time, so the worker reads a body that arrives in parts.
    http_.route("/records.gz", [body = c.body](const HttpRequest&) {
      // The responder writes the body in pieces of these sizes, so the worker reads it in parts.
      return HttpReply{.body = body, .chunks = {5, 7, 11, 64}};
    });
    auto got = fetch(url("/records.gz"), c.limits);
    ASSERT_TRUE(got.has_value()) << c.name;
    expectRecords(c, *got);
  }
}

TEST_F(RecordFetchTest, ChecksTheStatus) {
  const std::string file = gzip(raw({profit(1, 1)}));
  struct Case {
    int status;
    std::string body;
    RecordFault fault;
  };
  // A 500 with a gzip body is still a Status fault, and a 204 with no body is an empty list with
  // no fault.
  const Case cases[] = {
      {404, "<html><body>Not Found</body></html>", RecordFault::Status},
      {500, file, RecordFault::Status},  // a gzip body does not make an error a file
      {204, "", RecordFault::None},
  };
  for (const auto& c : cases) {
    http_.route("/f.gz", [c](const HttpRequest&) { return HttpReply{.status = c.status, .body = c.body}; });
    auto got = fetch(url("/f.gz"));
    ASSERT_TRUE(got.has_value()) << c.status;
    EXPECT_EQ(got->fault, c.fault) << c.status;
    EXPECT_TRUE(got->records->empty()) << c.status;
    EXPECT_FALSE(recordFaultText(RecordFault::Status).isEmpty());
  }
}

TEST_F(RecordFetchTest, RefusesAddressesThatAreNotWebAddressesUnsent) {
  // The route exists, so the request count below would show any request that got through.
  http_.route("/f.gz", [](const HttpRequest&) { return HttpReply{.body = gzip(raw({profit(1, 1)}))}; });
  const std::string port = std::to_string(http_.port());
  for (const QString& address :
       {QStringLiteral("file:///etc/passwd"), QStringLiteral("data:text/plain,hello"),
        QString::fromStdString("ftp://127.0.0.1:" + port + "/f.gz"), QString(), QStringLiteral("http://")}) {
    std::optional<RecordList<StrategyProfitItem>> result;
    QObject context;
    fetchList<StrategyProfitItem>(address, &context, [&result](auto r) { result = std::move(r); });
    // A refusal is never delivered inside the fetchList call; it comes later through the event
    // loop.
    EXPECT_FALSE(result.has_value()) << "delivered inside the call";
    ASSERT_TRUE(waitFor([&] { return result.has_value(); })) << address.toStdString();
    EXPECT_EQ(result->fault, RecordFault::Refused);
  }
  EXPECT_EQ(http_.requests("/f.gz"), 0);
}

TEST_F(RecordFetchTest, ABrokenTransferIsAFault) {
  const std::string file = gzip(raw({profit(1, 1), profit(2, 2)}));
  // The connection closes halfway through the body; only ok() is checked, not which fault it ends
  // in.
  http_.route("/cut.gz", [file](const HttpRequest&) { return HttpReply{.body = file, .closeAfter = file.size() / 2}; });
  auto cut = fetch(url("/cut.gz"));
  ASSERT_TRUE(cut.has_value());
  EXPECT_FALSE(cut->ok());

  http_.route("/stalled.gz", [file](const HttpRequest&) {
    return HttpReply{.body = file, .chunks = {4}, .pace = std::chrono::milliseconds(1500)};
  });
  // Pieces come every 1500 ms while the limit between them is 200 ms, so the transfer fails with
  // Transfer.
  auto stalled = fetch(url("/stalled.gz"), {.transferTimeout = std::chrono::milliseconds(200)});
  ASSERT_TRUE(stalled.has_value());
  EXPECT_EQ(stalled->fault, RecordFault::Transfer);

  // Nobody listens there any more.
  HttpResponder gone;
  ASSERT_TRUE(gone.start());
  const QString goneUrl = QString::fromStdString(gone.url("/x.gz"));
  gone.stop();
  auto refused = fetch(goneUrl);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->fault, RecordFault::Transfer);
}

TEST_F(RecordFetchTest, NothingArrivesOnceTheContextIsGoneOrTheFetchCancelled) {
  const std::string file = gzip(raw({profit(1, 1), profit(2, 2)}));
  http_.route("/slow.gz", [file](const HttpRequest&) {
    // Two one-byte pieces paced 5000 ms apart keep the transfer open for about ten seconds.
    return HttpReply{.body = file, .chunks = {1, 1}, .pace = std::chrono::milliseconds(5000)};
  });
  int delivered = 0;
  const int closedBefore = http_.closedConnections();
  {
    QObject context;
    fetchList<StrategyProfitItem>(url("/slow.gz"), &context, [&delivered](auto) { ++delivered; });
    ASSERT_TRUE(waitFor([&] { return http_.requests("/slow.gz") == 1; }));
  }
  QObject context;
  auto handle = fetchList<StrategyProfitItem>(url("/slow.gz"), &context, [&delivered](auto) { ++delivered; });
  EXPECT_TRUE(handle.running());
  ASSERT_TRUE(waitFor([&] { return http_.requests("/slow.gz") == 2; }));
  handle.cancel();
  EXPECT_FALSE(handle.running());
  // Both transfers stop: their connections close long before the paced body (10 s) would end.
  ASSERT_TRUE(waitFor([&] { return http_.closedConnections() >= closedBefore + 2; }, 4000));
  EXPECT_EQ(delivered, 0);
}

TEST_F(RecordFetchTest, AMillionOrdersArriveWithProgressWhileTheUiKeepsRunning) {
  constexpr int kOrders = 1'000'000;
  std::string raw;
  // Reserves about 40 bytes per order so the million appends do not keep reallocating.
  raw.reserve(std::size_t(kOrders) * 40);
  Order order;
  order.set_instrumentid("rb2505");
  for (int i = 0; i < kOrders; ++i) {
    order.set_id(i + 1);
    order.set_orderprice(3000 + i % 100);
    appendRecord(raw, order);
  }
  const std::string file = gzip(raw, 1);
  // Frees the uncompressed bytes once the compressed copy exists.
  raw = {};
  // Captures file by reference; it lives until the wait below ends.
  http_.route("/orders.gz", [&file](const HttpRequest&) {
    return HttpReply{.body = file,
                     .chunks = std::vector<std::size_t>(64, file.size() / 64 + 1),
                     .pace = std::chrono::milliseconds(10)};
  });
  int ticks = 0;
  QTimer ui;
  QObject::connect(&ui, &QTimer::timeout, [&ticks] { ++ticks; });
  // A 50 ms timer stands in for the UI: its ticks count only while the event loop is free.
  ui.start(50);
  std::vector<RecordProgress> progress;
  std::optional<RecordList<Order>> result;
  QObject context;
  fetchList<Order>(
      url("/orders.gz"), &context, [&result](RecordList<Order> r) { result = std::move(r); },
      [&progress](const RecordProgress& p) { progress.push_back(p); });
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 25000));
  ASSERT_TRUE(result->ok()) << result->detail;
  ASSERT_EQ(result->records->size(), std::size_t(kOrders));
  EXPECT_EQ(result->records->back().id(), kOrders);
  ASSERT_FALSE(progress.empty());
  // The last progress report's total is the compressed size, and received never goes back between
  // reports.
  EXPECT_EQ(progress.back().total, std::int64_t(file.size()));
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].received, progress[i - 1].received);
  // The UI timer kept firing all along: the reading never held the event loop.
  EXPECT_GE(ticks, 5);
}

}  // namespace
}  // namespace velkan::fetch
