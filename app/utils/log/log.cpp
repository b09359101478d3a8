/*
 * Builds spdlog's default logger from a console sink and a reopenable file sink, both printed
 * through LoggerPrinter. The file sink is kept in a process-wide shared pointer, which
 * loggerReady, logFilePath and clearLogFile read. That pointer is empty until initLogger succeeds
 * and is reset by dropLogsUntilInit. Once installQtMessageHandler runs, qtMessage forwards Qt's
 * messages to the same default logger.
 */
#include "utils/log/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <QFile>
#include <cstdio>
#include <mutex>

#include "utils/log/log_platform.h"
#include "utils/write_failure/write_failure.h"

namespace velkan {
namespace {

const char* prefix(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
      return "[T]";
    case spdlog::level::debug:
      return "[D]";
    case spdlog::level::info:
      return "[I]";
    case spdlog::level::warn:
      return "[W]";
    case spdlog::level::err:
      return "[E]";
    case spdlog::level::critical:
      return "[FATAL]";
    default:
      // Levels with no mark of their own, such as off, print as info.
      return "[I]";
  }
}

// The file output; it can be closed and reopened while the logger lives (clearing the log).
class LogFileSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit LogFileSink(std::string path) : path_(std::move(path)) {}
  ~LogFileSink() override { closeFile(); }

  // Takes the same mutex that base_sink holds while writing, so a line is never written into a
  // file that is being closed or reopened.
  bool open() {
    std::lock_guard lock(mutex_);
    return openFile();
  }
  void close() {
    std::lock_guard lock(mutex_);
    closeFile();
  }
  const std::string& path() const { return path_; }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (!file_) return;  // closed while the log is being cleared
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
    // Every line is flushed, so a failed write shows up on the line that caused it. clearerr
    // resets the stream's error flag so that the next line is tried again.
    if (std::fflush(file_) != 0 || !written) {
      // A full disk: the line is lost, and the user is told once where the log cannot go.
      std::clearerr(file_);
      reportWriteFailure(WrittenFile::Log, QFile::decodeName(path_.c_str()));
    }
  }
  void flush_() override {
    if (file_) std::fflush(file_);
  }

 private:
  bool openFile() {
    // Opening a sink that is already open does nothing and returns true.
    if (file_) return true;
    // The log may leave the machine with an upload, but no other user here may read it.
    file_ = openOwnerOnlyForAppend(path_);
    return file_ != nullptr;
  }
  void closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::string path_;
  std::FILE* file_ = nullptr;
};

std::shared_ptr<LogFileSink>& fileSink() {
  static std::shared_ptr<LogFileSink> sink;
  return sink;
}

void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  const std::string line = text.toStdString();
  switch (type) {
    case QtDebugMsg:
      spdlog::debug(line);
      break;
    case QtInfoMsg:
      spdlog::info(line);
      break;
    case QtWarningMsg:
      spdlog::warn(line);
      break;
    case QtCriticalMsg:
      spdlog::error(line);
      break;
    case QtFatalMsg:
      spdlog::critical(line);
      // Qt ends the process after a fatal message, so the line is flushed first.
      spdlog::default_logger()->flush();
      break;
  }
}

}  // namespace

void LoggerPrinter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
  using namespace std::chrono;
  const auto since = msg.time.time_since_epoch();
  const auto secs = duration_cast<seconds>(since);
  const auto micros = duration_cast<microseconds>(since - secs).count();
  // localTime can be called from several threads, and the formatter runs on whichever thread logs.
  const std::tm local = localTime(static_cast<std::time_t>(secs.count()));
  char stamp[48];
  const int n = std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.", local.tm_year + 1900,
                              local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string text = std::string(prefix(msg.level)) + ' ' + std::string(stamp, n);
  char fraction[8];
  // Milliseconds, or microseconds when the time has them.
  if (micros % 1000 == 0)
    std::snprintf(fraction, sizeof fraction, "%03d", static_cast<int>(micros / 1000));
  else
    std::snprintf(fraction, sizeof fraction, "%06d", static_cast<int>(micros));
  text += fraction;
  text += ' ';
  dest.append(text.data(), text.data() + text.size());
  dest.append(msg.payload.begin(), msg.payload.end());
  dest.push_back('\n');
}

std::unique_ptr<spdlog::formatter> LoggerPrinter::clone() const { return std::make_unique<LoggerPrinter>(); }

void dropLogsUntilInit() {
  fileSink().reset();
  spdlog::set_default_logger(
      std::make_shared<spdlog::logger>("velkan", std::make_shared<spdlog::sinks::null_sink_mt>()));
}

bool initLogger(const QString& logFile) {
  auto file = std::make_shared<LogFileSink>(QFile::encodeName(logFile).toStdString());
  // On failure the default logger is left as it was and fileSink stays empty, so loggerReady stays
  // false.
  if (!file->open()) {
    reportWriteFailure(WrittenFile::Log, logFile);
    return false;
  }
  auto console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
  auto logger = std::make_shared<spdlog::logger>("velkan", spdlog::sinks_init_list{console, file});
  logger->set_formatter(std::make_unique<LoggerPrinter>());
  logger->set_level(spdlog::level::trace);
  // Flushing at trace level flushes both sinks after every line.
  logger->flush_on(spdlog::level::trace);
  fileSink() = file;
  spdlog::set_default_logger(logger);
  return true;
}

bool loggerReady() { return fileSink() != nullptr; }

QString logFilePath() { return fileSink() ? QFile::decodeName(fileSink()->path().c_str()) : QString(); }

bool clearLogFile() {
  // The copied pointer keeps the sink alive through the close, the truncation and the reopen.
  // Lines logged while the file is closed are dropped by sink_it_. The result reports only whether
  // the file was emptied, not whether it was reopened.
  auto sink = fileSink();
  if (!sink) return false;
  sink->close();
  QFile f(QFile::decodeName(sink->path().c_str()));
  const bool emptied = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.close();
  sink->open();
  return emptied;
}

void installQtMessageHandler() { qInstallMessageHandler(qtMessage); }

void logUncaughtError(const QString& what) { spdlog::error("{}\n{}", what.toStdString(), stackTrace().toStdString()); }

}  // namespace velkan
