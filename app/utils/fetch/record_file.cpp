#include "utils/fetch/record_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <google/protobuf/stubs/logging.h>
#include <spdlog/spdlog.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "command/wire.h"
#include "utils/message_rules/web_address.h"

namespace velkan::fetch {

namespace {

// ---- A quiet protobuf log while records are decoded ----
// A text that is not UTF-8 makes the run time log an error per record; a file of such records
// would flood the log, and the skipped count already tells the user.
thread_local int tQuietDecoding = 0;
google::protobuf::LogHandler* gPreviousLogHandler = nullptr;

void quietableLogHandler(google::protobuf::LogLevel level, const char* file, int line, const std::string& message) {
  if (tQuietDecoding > 0 && level < google::protobuf::LOGLEVEL_FATAL) return;
  if (gPreviousLogHandler) gPreviousLogHandler(level, file, line, message);
}

void installQuietableLogHandler() {
  static std::once_flag once;
  std::call_once(once, [] { gPreviousLogHandler = google::protobuf::SetLogHandler(&quietableLogHandler); });
}

struct QuietDecoding {
  QuietDecoding() { ++tQuietDecoding; }
  ~QuietDecoding() { --tQuietDecoding; }
};

// ---- Wire-level reading ----
// 1..10 bytes read; 0 when the bytes end first; -1 when the varint runs past ten bytes.
int readVarint(const unsigned char* p, const unsigned char* end, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < 10; ++i) {
    if (p + i >= end) return 0;
    value |= static_cast<std::uint64_t>(p[i] & 0x7F) << (7 * i);
    if ((p[i] & 0x80) == 0) return i + 1;
  }
  return -1;
}

constexpr std::size_t kInflateStep = 256 << 10;
constexpr unsigned char kSeparatorByte = static_cast<unsigned char>(gateway::kRecordSeparator[0]);
static_assert(gateway::kRecordSeparator.size() == 2 && gateway::kRecordSeparator[1] == gateway::kRecordSeparator[0]);

}  // namespace

// ---- Texts ----

QString recordFaultText(RecordFault fault) {
  switch (fault) {
    case RecordFault::None:
      return {};
    case RecordFault::Refused:
      return QStringLiteral("记录文件地址无效");
    case RecordFault::Transfer:
      return QStringLiteral("记录文件下载失败");
    case RecordFault::Status:
      return QStringLiteral("记录文件不存在或无法访问");
    case RecordFault::NotGzip:
    case RecordFault::Truncated:
    case RecordFault::Corrupt:
      return QStringLiteral("记录文件已损坏");
    case RecordFault::TooLarge:
      return QStringLiteral("记录文件过大");
  }
  return {};
}

QString recordFaultText(RecordFault fault, std::size_t read) {
  const QString text = recordFaultText(fault);
  if (fault == RecordFault::None || fault == RecordFault::Refused || fault == RecordFault::Status) return text;
  return QStringLiteral("%1, 已读取 %2 条记录").arg(text).arg(static_cast<qulonglong>(read));
}

QString skippedRecordsText(std::size_t skipped) {
  if (skipped == 0) return {};
  return QStringLiteral("%1 条记录无法读取, 已跳过").arg(static_cast<qulonglong>(skipped));
}

// ---- Inflating ----

class RecordStream::Inflater {
 public:
  Inflater() {
    // 16 + window bits: gzip only, a zlib or raw stream is not a record file.
    ok_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK;
  }
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  z_stream z_{};
  bool ok_ = false;
  bool memberEnded_ = false;  // the last member has ended and no byte followed yet
  bool anyMember_ = false;    // a member has ended
};

// ---- The records' message ----

// The fields the records' message declares, by number: the wire types they may come in, whether
// they hold text, and whether they may come more than once in one record.
struct RecordStream::Shape {
  struct Field {
    bool declared = false;
    int wireType = 0;
    bool packable = false;  // a repeated number: packed (wire type 2) or one by one
    bool text = false;
    bool repeated = false;
    bool accepts(int type) const { return type == wireType || (packable && type == 2); }
  };

  explicit Shape(const google::protobuf::Descriptor& type) {
    using FD = google::protobuf::FieldDescriptor;
    int top = 0;
    for (int i = 0; i < type.field_count(); ++i) top = std::max(top, type.field(i)->number());
    // Numbers far out (extensions, reserved ranges) are not worth a table: read as unknown.
    fields.resize(static_cast<std::size_t>(std::min(top, 4096)) + 1);
    seenIn.assign(fields.size(), 0);
    for (int i = 0; i < type.field_count(); ++i) {
      const FD& f = *type.field(i);
      if (static_cast<std::size_t>(f.number()) >= fields.size()) continue;
      Field& out = fields[static_cast<std::size_t>(f.number())];
      out.declared = true;
      out.repeated = f.is_repeated();
      out.text = f.type() == FD::TYPE_STRING;
      switch (f.type()) {
        case FD::TYPE_STRING:
        case FD::TYPE_BYTES:
        case FD::TYPE_MESSAGE:
          out.wireType = 2;
          break;
        case FD::TYPE_GROUP:
          out.wireType = 3;
          break;
        case FD::TYPE_DOUBLE:
        case FD::TYPE_FIXED64:
        case FD::TYPE_SFIXED64:
          out.wireType = 1;
          break;
        case FD::TYPE_FLOAT:
        case FD::TYPE_FIXED32:
        case FD::TYPE_SFIXED32:
          out.wireType = 5;
          break;
        default:
          out.wireType = 0;
          break;
      }
      out.packable = out.repeated && out.wireType != 2 && out.wireType != 3;
    }
  }

  std::vector<Field> fields;
  std::vector<std::size_t> seenIn;  // by number: 1 + the ordinal of the record it was last seen in
};

RecordStream::RecordStream(Decode decode, RecordLimits limits, const google::protobuf::Descriptor* type)
    : decode_(std::move(decode)),
      limits_(limits),
      inflater_(std::make_unique<Inflater>()),
      shape_(type ? std::make_unique<Shape>(*type) : nullptr) {
  installQuietableLogHandler();
  if (!inflater_->ok_) fail(RecordFault::Corrupt, "the inflater could not start");
}

RecordStream::~RecordStream() = default;

void RecordStream::fail(RecordFault fault, std::string detail) {
  if (fault_ != RecordFault::None) return;
  fault_ = fault;
  detail_ = std::move(detail);
}

bool RecordStream::feed(const char* data, std::size_t size) {
  if (fault_ != RecordFault::None) return false;
  if (size == 0) return true;
  compressed_ += size;
  if (compressed_ > limits_.compressedBytes) {
    fail(RecordFault::TooLarge, "more than " + std::to_string(limits_.compressedBytes) + " compressed bytes");
    return false;
  }
  sawBytes_ = true;
  QuietDecoding quiet;
  z_stream& z = inflater_->z_;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  // Bodies arrive in pieces far below 4 GiB; a larger one goes in turns.
  std::size_t left = size;
  while (left > 0 || z.avail_in > 0) {
    if (z.avail_in == 0) {
      const auto take = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
      z.avail_in = take;
      left -= take;
    }
    if (inflater_->memberEnded_) {
      // Another gzip member follows: concatenated members are one file.
      inflateReset(&z);
      inflater_->memberEnded_ = false;
    }
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kInflateStep);
    z.next_out = reinterpret_cast<Bytef*>(buffer_.data() + had);
    z.avail_out = static_cast<uInt>(kInflateStep);
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = kInflateStep - z.avail_out;
    buffer_.resize(had + produced);
    inflated_ += produced;
    if (rc == Z_STREAM_END) {
      inflater_->memberEnded_ = true;
      inflater_->anyMember_ = true;
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      const bool atStart = !inflater_->anyMember_ && inflated_ == 0;
      fail(atStart ? RecordFault::NotGzip : RecordFault::Corrupt,
           std::string("gzip: ") + (z.msg ? z.msg : "data error"));
      return false;
    }
    if (inflated_ > limits_.inflatedBytes) {
      fail(RecordFault::TooLarge, "more than " + std::to_string(limits_.inflatedBytes) + " inflated bytes");
      return false;
    }
    if (!split()) return false;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  return true;
}

bool RecordStream::finish() {
  if (fault_ != RecordFault::None) return false;
  if (sawBytes_ && !inflater_->memberEnded_) {
    fail(RecordFault::Truncated, "the gzip stream ends early");
    return false;
  }
  // Bytes after the last whole field (a lone 0x0A aside, half a separator) are a field whose
  // length runs past the end of the file: records were swallowed, not just the last one cut.
  const std::size_t rest = buffer_.size() - field_;
  if (rest > 1 || (rest == 1 && static_cast<unsigned char>(buffer_[field_]) != kSeparatorByte)) {
    fail(RecordFault::Corrupt, "a field runs past the end of the file");
    return false;
  }
  // What is left is a last record without its separator: not a record.
  buffer_.clear();
  start_ = field_ = 0;
  return true;
}

bool RecordStream::split() {
  const auto* base = reinterpret_cast<const unsigned char*>(buffer_.data());
  const std::size_t n = buffer_.size();
  std::size_t pos = field_;
  auto corrupt = [&](const std::string& why) {
    fail(RecordFault::Corrupt, why + " at inflated byte " + std::to_string(inflated_ - n + pos));
    return false;
  };
  auto tooLarge = [&] {
    fail(RecordFault::TooLarge, "a record of more than " + std::to_string(limits_.recordBytes) +
                                    " bytes at inflated byte " + std::to_string(inflated_ - n + start_));
    return false;
  };
  while (pos < n) {
    if (base[pos] == kSeparatorByte) {
      if (pos + 1 >= n) break;  // the next byte decides
      if (base[pos + 1] == kSeparatorByte) {
        if (decoded_ + skipped_ >= limits_.records) {
          fail(RecordFault::TooLarge, "more than " + std::to_string(limits_.records) + " records");
          return false;
        }
        const std::size_t size = pos - start_;
        if (size > limits_.recordBytes) return tooLarge();
        if (size <= static_cast<std::size_t>(INT_MAX) && decode_(buffer_.data() + start_, size)) {
          ++decoded_;
        } else if (spansPair_) {
          // Its pair inside a field may well be a separator that a corrupt length swallowed.
          return corrupt("a record that spans 0x0A 0x0A and does not decode");
        } else {
          ++skipped_;
        }
        spansPair_ = false;
        pos += 2;
        start_ = pos;
        continue;
      }
    }
    std::uint64_t key = 0;
    int k = readVarint(base + pos, base + n, key);
    if (k == 0) break;
    if (k < 0 || (key >> 3) == 0) return corrupt("a bad field key");
    std::size_t p = pos + static_cast<std::size_t>(k);
    bool complete = true;
    switch (key & 7) {
      case 0: {
        std::uint64_t value = 0;
        const int m = readVarint(base + p, base + n, value);
        if (m < 0) return corrupt("a bad varint");
        complete = m > 0;
        p += static_cast<std::size_t>(m);
        break;
      }
      case 1:
        complete = n - p >= 8;
        p += 8;
        break;
      case 5:
        complete = n - p >= 4;
        p += 4;
        break;
      case 2: {
        std::uint64_t length = 0;
        const int m = readVarint(base + p, base + n, length);
        if (m < 0) return corrupt("a bad length");
        if (m == 0) {
          complete = false;
          break;
        }
        p += static_cast<std::size_t>(m);
        // Refused before its bytes arrive: no real record comes near the cap.
        if (length > limits_.recordBytes || p - start_ + length > limits_.recordBytes) return tooLarge();
        if (length > limits_.inflatedBytes) return corrupt("a length beyond the file");
        complete = n - p >= length;
        if (complete && !fieldFits(key, p, p + static_cast<std::size_t>(length))) return false;
        p += static_cast<std::size_t>(length);
        break;
      }
      default:  // groups (3, 4) and the unused wire types never occur in these records
        return corrupt("wire type " + std::to_string(key & 7));
    }
    if (!complete) break;
    if ((key & 7) != 2 && !fieldFits(key, p, p)) return false;
    pos = p;
  }
  field_ = pos;
  if (n - start_ > limits_.recordBytes) return tooLarge();
  // Keep only the current record's bytes.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    field_ -= start_;
    start_ = 0;
  }
  return true;
}

bool RecordStream::fieldFits(std::uint64_t key, std::size_t value, std::size_t end) {
  const auto* v = reinterpret_cast<const unsigned char*>(buffer_.data());
  const auto wireType = static_cast<int>(key & 7);
  // The first 0x0A 0x0A inside the value, if any.
  std::size_t pair = end;
  if (wireType == 2) {
    for (std::size_t i = value; i + 1 < end; ++i) {
      const void* hit = std::memchr(v + i, kSeparatorByte, end - 1 - i);
      if (!hit) break;
      i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - v);
      if (v[i + 1] == kSeparatorByte) {
        pair = i;
        spansPair_ = true;
        break;
      }
    }
  }
  if (!shape_) return true;
  const std::uint64_t number = key >> 3;
  const auto at = [&] { return " at inflated byte " + std::to_string(inflated_ - buffer_.size() + value); };
  // Whether the value runs on past a separator into binary bytes: the key and number bytes of the
  // record behind it, not the line breaks a text holds.
  const auto runsIntoBinary = [&] {
    for (std::size_t i = pair + 2; i < end; ++i) {
      const unsigned char c = v[i];
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    }
    return false;
  };
  if (number >= shape_->fields.size() || !shape_->fields[number].declared) {
    // Fields the message does not declare are kept as the run time keeps them; it would take one
    // whole with the record it swallowed, so it is held to what a text is held to.
    if (pair < end && runsIntoBinary()) {
      fail(RecordFault::Corrupt,
           "field " + std::to_string(number) + ", not declared, runs past a separator into binary bytes" + at());
      return false;
    }
    return true;
  }
  const Shape::Field& field = shape_->fields[number];
  if (!field.accepts(wireType)) {
    fail(RecordFault::Corrupt,
         "field " + std::to_string(number) + " with wire type " + std::to_string(wireType) + at());
    return false;
  }
  if (!field.repeated) {
    // No writer repeats a single field: the record ran on into the next one.
    const std::size_t ordinal = decoded_ + skipped_ + 1;
    if (shape_->seenIn[number] == ordinal) {
      fail(RecordFault::Corrupt, "field " + std::to_string(number) + " twice in one record" + at());
      return false;
    }
    shape_->seenIn[number] = ordinal;
  }
  if (field.text && pair < end && runsIntoBinary()) {
    fail(RecordFault::Corrupt, "a text that runs past a separator into binary bytes" + at());
    return false;
  }
  return true;
}

namespace {

template <typename T>
RecordStream::Decode appendTo(std::vector<T>& records) {
  return [&records](const char* data, std::size_t size) {
    T& record = records.emplace_back();
    if (record.ParseFromArray(data, static_cast<int>(size))) return true;
    records.pop_back();
    return false;
  };
}

}  // namespace

template <typename T>
RecordList<T> readRecordFile(std::string_view gzipBytes, RecordLimits limits) {
  auto records = std::make_shared<std::vector<T>>();
  RecordStream stream(appendTo(*records), limits, T::descriptor());
  // Pieces as a transfer brings them, so the in-memory reading is the streaming one.
  constexpr std::size_t kPiece = 64 << 10;
  for (std::size_t at = 0; at < gzipBytes.size(); at += kPiece) {
    if (!stream.feed(gzipBytes.data() + at, std::min(kPiece, gzipBytes.size() - at))) break;
  }
  stream.finish();
  RecordList<T> out;
  out.records = std::move(records);
  out.skipped = stream.skipped();
  out.fault = stream.fault();
  out.detail = stream.detail();
  return out;
}

// ---- The transfer on the worker ----

struct RecordFetch::Shared {
  std::mutex mutex;
  QObject* courier = nullptr;  // on the caller's thread; null once it may not be reached
  std::atomic<bool> stop{false};
  std::atomic<bool> running{true};

  // Runs `f` on the courier's thread unless the fetch was given up. The lock keeps the courier
  // from being destroyed while the call is posted; a posted call of a destroyed courier is
  // dropped with it.
  void post(std::function<void()> f) {
    std::lock_guard lock(mutex);
    if (!courier || stop.load()) return;
    QMetaObject::invokeMethod(courier, std::move(f), Qt::QueuedConnection);
  }
};

void RecordFetch::cancel() {
  if (!shared_) return;
  shared_->stop = true;
  shared_->running = false;
}

bool RecordFetch::running() const { return shared_ && shared_->running.load(); }

namespace {

using Shared = RecordFetch::Shared;

// Lives on the caller's thread as a child of the context, and holds the caller's callbacks.
class Courier : public QObject {
 public:
  Courier(std::shared_ptr<Shared> shared, QObject* context) : QObject(context), shared_(std::move(shared)) {}
  ~Courier() override {
    std::lock_guard lock(shared_->mutex);
    shared_->courier = nullptr;
    shared_->stop = true;
    shared_->running = false;
  }
  std::function<void(const RecordProgress&)> progress;

 private:
  std::shared_ptr<Shared> shared_;
};

// The worker thread of all record transfers, started on first use and stopped with the app.
QThread* workerThread() {
  static QThread* thread = [] {
    auto* t = new QThread;
    t->setObjectName(QStringLiteral("record-files"));
    t->start();
    qAddPostRoutine([] {
      QThread* self = workerThread();
      self->quit();
      self->wait();
    });
    return t;
  }();
  return thread;
}

// What a transfer hands back, by record type.
class Collector {
 public:
  virtual ~Collector() = default;
  virtual RecordStream::Decode decoder() = 0;
  virtual const google::protobuf::Descriptor* type() const = 0;
  virtual std::size_t count() const = 0;
  // Posts the result to the courier.
  virtual void deliver(Shared& shared, const RecordStream& stream, RecordFault fault, std::string detail) = 0;
};

template <typename T>
class TypedCollector : public Collector {
 public:
  using Done = std::function<void(RecordList<T>)>;
  explicit TypedCollector(Done done) : done_(std::move(done)) {}
  RecordStream::Decode decoder() override { return appendTo(*records_); }
  const google::protobuf::Descriptor* type() const override { return T::descriptor(); }
  std::size_t count() const override { return records_->size(); }
  void deliver(Shared& shared, const RecordStream& stream, RecordFault fault, std::string detail) override {
    RecordList<T> out;
    out.records = std::move(records_);
    out.skipped = stream.skipped();
    out.fault = fault;
    out.detail = std::move(detail);
    shared.post([done = std::move(done_), out = std::move(out)]() mutable { done(std::move(out)); });
  }

 private:
  Done done_;
  std::shared_ptr<std::vector<T>> records_ = std::make_shared<std::vector<T>>();
};

class Download : public QObject {
 public:
  Download(std::shared_ptr<Shared> shared, QUrl url, RecordLimits limits, std::unique_ptr<Collector> collector,
           Courier* courier)
      : shared_(std::move(shared)),
        url_(std::move(url)),
        limits_(limits),
        collector_(std::move(collector)),
        stream_(collector_->decoder(), limits, collector_->type()),
        courier_(courier) {}

  void start() {
    if (shared_->stop) return finishQuietly();
    client_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(static_cast<int>(limits_.transferTimeout.count()));
    // The body is itself the gzip file: a transfer encoding on top would be undone by the
    // client and leave the reader a body that is not gzip.
    request.setRawHeader("Accept-Encoding", "identity");
    reply_ = client_->get(request);
    reply_->setReadBufferSize(4 << 20);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { onMetaData(); });
    connect(reply_, &QNetworkReply::readyRead, this, [this] { onReadyRead(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { onFinished(); });
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] {
      if (shared_->stop) finishQuietly();
    });
    watch->start(200);
    clock_.start();
  }

 private:
  // The reply's status when it has one and it is not 2xx.
  std::optional<int> badStatus() const {
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    const int code = status.toInt();
    if (code >= 200 && code < 300) return std::nullopt;
    return code;
  }

  void onMetaData() {
    if (done_) return;
    if (auto code = badStatus(); code && (*code < 300 || *code >= 400)) {
      return conclude(RecordFault::Status, "status " + std::to_string(*code));
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) {
      total_ = length.toLongLong();
      if (total_ > 0 && static_cast<std::uint64_t>(total_) > limits_.compressedBytes) {
        return conclude(RecordFault::TooLarge, "announced " + std::to_string(total_) + " bytes");
      }
    }
  }

  void onReadyRead() {
    if (done_) return;
    if (shared_->stop) return finishQuietly();
    if (auto code = badStatus()) return conclude(RecordFault::Status, "status " + std::to_string(*code));
    const QByteArray chunk = reply_->readAll();
    received_ += chunk.size();
    if (!stream_.feed(chunk.constData(), static_cast<std::size_t>(chunk.size()))) {
      return conclude(stream_.fault(), stream_.detail());
    }
    if (clock_.elapsed() >= 100) {
      clock_.restart();
      RecordProgress p{.received = received_, .total = total_, .records = collector_->count()};
      Courier* courier = courier_;
      shared_->post([courier, p] {
        if (courier->progress) courier->progress(p);
      });
    }
  }

  void onFinished() {
    if (done_) return;
    if (shared_->stop) return finishQuietly();
    if (auto code = badStatus()) return conclude(RecordFault::Status, "status " + std::to_string(*code));
    if (reply_->error() != QNetworkReply::NoError) {
      const bool timedOut = reply_->error() == QNetworkReply::OperationCanceledError;
      return conclude(RecordFault::Transfer, timedOut ? std::string("no data within the transfer time-out")
                                                      : reply_->errorString().toStdString());
    }
    const QByteArray rest = reply_->readAll();
    if (!rest.isEmpty()) {
      received_ += rest.size();
      if (!stream_.feed(rest.constData(), static_cast<std::size_t>(rest.size()))) {
        return conclude(stream_.fault(), stream_.detail());
      }
    }
    stream_.finish();
    conclude(stream_.fault(), stream_.detail());
  }

  void conclude(RecordFault fault, std::string detail) {
    if (done_) return;
    done_ = true;
    if (fault != RecordFault::None) {
      spdlog::warn("record file {}: {}", url_.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString(),
                   detail);
    }
    if (stream_.skipped() > 0)
      spdlog::warn("record file: {} records did not decode and were skipped", stream_.skipped());
    collector_->deliver(*shared_, stream_, fault, std::move(detail));
    release();
  }

  void finishQuietly() {
    if (done_) return;
    done_ = true;
    release();
  }

  void release() {
    shared_->running = false;
    if (reply_) reply_->disconnect(this);
    // Out of the reply's own signal: aborting inside it makes the reply report a second error.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (reply_ && reply_->isRunning()) reply_->abort();
          deleteLater();
        },
        Qt::QueuedConnection);
  }

  std::shared_ptr<Shared> shared_;
  QUrl url_;
  RecordLimits limits_;
  std::unique_ptr<Collector> collector_;
  RecordStream stream_;
  Courier* courier_;
  QNetworkAccessManager* client_ = nullptr;
  QPointer<QNetworkReply> reply_;
  QElapsedTimer clock_;
  std::int64_t received_ = 0;
  std::int64_t total_ = -1;
  bool done_ = false;
};

}  // namespace

template <typename T>
RecordFetch fetchList(const QString& url, QObject* context, std::function<void(RecordList<T>)> done,
                      std::function<void(const RecordProgress&)> progress, RecordLimits limits) {
  auto shared = std::make_shared<Shared>();
  auto* courier = new Courier(shared, context);
  courier->progress = std::move(progress);
  shared->courier = courier;
  // The callback runs only while the fetch is wanted; a courier without a context goes with it.
  auto finalDone = [shared, courier, ownsItself = context == nullptr, done = std::move(done)](RecordList<T> r) {
    if (shared->stop.load()) return;
    shared->running = false;
    if (done) done(std::move(r));
    if (ownsItself) courier->deleteLater();
  };

  const QUrl address(url, QUrl::StrictMode);
  if (!gateway::rules::isWebAddress(url.toStdString()) || !address.isValid() ||
      (address.scheme().toLower() != QLatin1String("http") && address.scheme().toLower() != QLatin1String("https"))) {
    spdlog::warn("record file: refused an address that is not a web address");
    RecordList<T> refused;
    refused.fault = RecordFault::Refused;
    refused.detail = "not an http or https address";
    shared->post([finalDone, refused = std::move(refused)]() mutable { finalDone(std::move(refused)); });
    return RecordFetch(shared);
  }

  auto collector = std::make_unique<TypedCollector<T>>(finalDone);
  auto* download = new Download(shared, address, limits, std::move(collector), courier);
  download->moveToThread(workerThread());
  QMetaObject::invokeMethod(
      download, [download] { download->start(); }, Qt::QueuedConnection);
  return RecordFetch(shared);
}

template RecordFetch fetchList<goproto::quant::db_model::Order>(
    const QString&, QObject*, std::function<void(RecordList<goproto::quant::db_model::Order>)>,
    std::function<void(const RecordProgress&)>, RecordLimits);
template RecordFetch fetchList<goproto::quant::trade_report::StrategyProfitItem>(
    const QString&, QObject*, std::function<void(RecordList<goproto::quant::trade_report::StrategyProfitItem>)>,
    std::function<void(const RecordProgress&)>, RecordLimits);
template RecordList<goproto::quant::db_model::Order> readRecordFile(std::string_view, RecordLimits);
template RecordList<goproto::quant::trade_report::StrategyProfitItem> readRecordFile(std::string_view, RecordLimits);

}  // namespace velkan::fetch
