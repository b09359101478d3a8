#pragma once
// The app's one log: spdlog's default logger writes every line to the console and appends it
// to the log file. Until initLogger has run every log call is dropped.
//
//   velkan::initLogger(cacheDir + "/log.txt");
//   spdlog::info("opened {}", name);     // "[I] 2026-01-02 03:04:05.678 opened ..."

#include <spdlog/formatter.h>

#include <QString>
#include <memory>

namespace velkan {

// "[T]" "[D]" "[I]" "[W]" "[E]" "[FATAL]", a blank, the local time, a blank, the message.
class LoggerPrinter : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
  std::unique_ptr<spdlog::formatter> clone() const override;
};

// Makes every log call a no-op until initLogger.
void dropLogsUntilInit();
// Builds the default logger on `logFile` (opened for appending); false when it cannot be opened.
bool initLogger(const QString& logFile);
// True once initLogger succeeded.
bool loggerReady();
QString logFilePath();
// Closes the file output (flushing it), empties the file and reopens the output.
bool clearLogFile();
// Routes Qt's own messages (warnings of the toolkit) into the log.
void installQtMessageHandler();
// Writes an uncaught error: its text, a line feed and the stack trace.
void logUncaughtError(const QString& what);
QString stackTrace();

}  // namespace velkan
