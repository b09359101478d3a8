#pragma once
// Back-test record files: the orders and profit items of a finished simulator task, left by the
// server on a download server as a gzip stream of Protocol Buffers records, each followed by
// the two bytes 0x0A 0x0A.
//
//   fetchList<Order>(rsp.orderlisturl(), this,
//       [this, taskId](RecordList<Order> r) { if (r.ok() && followed(taskId)) orders_ = r.records; else notice(r); },
//       [this](const RecordProgress& p) { showProgress(p); });
//
// The transfer, the inflating and the decoding run on a worker thread; progress and the result
// come back on the context's (UI) thread, never inside the call, and nothing comes once the
// context is gone or the fetch was cancelled. The result is shared read-only by every view that
// shows it. Only http and https addresses are fetched; a reply must be a 2xx with a gzip body.
//
// Records are found in one pass at the wire level: at each field boundary the pair 0x0A 0x0A
// ends the record (no key byte of either message is 0x0A), any other field is stepped over by
// its wire type, so a string or a double holding 0x0A 0x0A stays inside its record and each
// record is decoded once. A record that does not decode (a text that is not UTF-8) is skipped
// and counted; the records after it are kept.
//
// A corrupt length makes its field swallow the separator and the records behind it. Such a
// record ends the reading with a Corrupt fault (the records before it are kept): a field of the
// message seen with another wire type or twice, a text that goes on with binary bytes after a
// 0x0A 0x0A pair, a record that spans a pair inside a field and does not decode, or a field that
// runs past the end of the file. A record larger than any real one is refused as soon as its
// length says so, before its bytes are buffered.

#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/descriptor.h>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::fetch {

struct RecordLimits {
  std::uint64_t compressedBytes = 256ull << 20;
  std::uint64_t inflatedBytes = 2ull << 30;
  std::size_t records = 2'000'000;  // decoded and skipped together
  // One record: a real order or profit item is a few hundred bytes.
  std::size_t recordBytes = 1 << 20;
  // No byte of the transfer for this long ends it.
  std::chrono::milliseconds transferTimeout{30'000};
};

// Why a reading ended early. The records read before the fault are still handed over, but a
// caller keeps what it showed and tells the user instead.
enum class RecordFault {
  None,
  Refused,    // not an http or https address; nothing was sent
  Transfer,   // no connection, or the transfer broke or stalled
  Status,     // the reply's status was not 2xx
  NotGzip,    // the body is not a gzip stream (an error page, say)
  Truncated,  // the gzip stream stops before its end
  Corrupt,    // the inflated bytes are not a sequence of records
  TooLarge,   // a cap was reached
};

struct RecordProgress {
  std::int64_t received = 0;  // compressed bytes
  std::int64_t total = -1;    // the announced length, -1 when unknown
  std::size_t records = 0;    // decoded so far
};

template <typename T>
struct RecordList {
  std::shared_ptr<const std::vector<T>> records = std::make_shared<const std::vector<T>>();
  std::size_t skipped = 0;  // records that did not decode
  RecordFault fault = RecordFault::None;
  std::string detail;  // what went wrong, for the log
  bool ok() const { return fault == RecordFault::None; }
};

// The text a page shows for a failed download.
QString recordFaultText(RecordFault fault);
// The same with the number of records read before the fault, which the page still shows
// ("记录文件已损坏, 已读取 987 条记录"); a file that could not be had at all goes without a count.
QString recordFaultText(RecordFault fault, std::size_t read);
// "N 条记录无法读取, 已跳过" for a reading that skipped records; empty when none.
QString skippedRecordsText(std::size_t skipped);

// One fetch in flight; cancelling it stops the transfer and delivers nothing more.
class RecordFetch {
 public:
  struct Shared;
  explicit RecordFetch(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  void cancel();
  // True until the result was delivered or the fetch was cancelled.
  bool running() const;

 private:
  std::shared_ptr<Shared> shared_;
};

// Instantiated for goproto::quant::db_model::Order and goproto::quant::trade_report::StrategyProfitItem.
template <typename T>
RecordFetch fetchList(const QString& url, QObject* context, std::function<void(RecordList<T>)> done,
                      std::function<void(const RecordProgress&)> progress = {}, RecordLimits limits = {});

// The reading itself, fed with the body as it arrives; used by fetchList on its worker and by
// tests and benchmarks in memory.
class RecordStream {
 public:
  // Takes the bytes of one record; false when they do not decode.
  using Decode = std::function<bool(const char* data, std::size_t size)>;
  // With the records' message type, a record that cannot be one of them (a corrupt length ran
  // it into the next) is a fault; without it, only the framing is checked.
  RecordStream(Decode decode, RecordLimits limits, const google::protobuf::Descriptor* type = nullptr);
  ~RecordStream();
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;

  // Compressed bytes in order; false once a fault has ended the reading (later bytes are ignored).
  bool feed(const char* data, std::size_t size);
  // The body has ended: a gzip stream cut short is a fault. A last record without its separator
  // is dropped.
  bool finish();

  RecordFault fault() const { return fault_; }
  const std::string& detail() const { return detail_; }
  std::size_t decoded() const { return decoded_; }
  std::size_t skipped() const { return skipped_; }

 private:
  class Inflater;
  struct Shape;
  void fail(RecordFault fault, std::string detail);
  bool split();
  // The field just stepped over (value at [value, end)) fits the record's type.
  bool fieldFits(std::uint64_t key, std::size_t value, std::size_t end);

  Decode decode_;
  RecordLimits limits_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<Shape> shape_;
  std::string buffer_;     // inflated bytes not yet handed to a record, from the current record on
  std::size_t start_ = 0;  // offset in buffer_ of the current record
  std::size_t field_ = 0;  // offset in buffer_ of the next field boundary
  std::uint64_t inflated_ = 0;
  std::uint64_t compressed_ = 0;
  std::size_t decoded_ = 0;
  std::size_t skipped_ = 0;
  bool spansPair_ = false;  // a field of the current record holds 0x0A 0x0A
  bool sawBytes_ = false;
  RecordFault fault_ = RecordFault::None;
  std::string detail_;
};

// A whole record file held in memory, read as fetchList reads a body.
template <typename T>
RecordList<T> readRecordFile(std::string_view gzipBytes, RecordLimits limits = {});

extern template RecordFetch fetchList<goproto::quant::db_model::Order>(
    const QString&, QObject*, std::function<void(RecordList<goproto::quant::db_model::Order>)>,
    std::function<void(const RecordProgress&)>, RecordLimits);
extern template RecordFetch fetchList<goproto::quant::trade_report::StrategyProfitItem>(
    const QString&, QObject*, std::function<void(RecordList<goproto::quant::trade_report::StrategyProfitItem>)>,
    std::function<void(const RecordProgress&)>, RecordLimits);
extern template RecordList<goproto::quant::db_model::Order> readRecordFile(std::string_view, RecordLimits);
extern template RecordList<goproto::quant::trade_report::StrategyProfitItem> readRecordFile(std::string_view,
                                                                                            RecordLimits);

}  // namespace velkan::fetch
