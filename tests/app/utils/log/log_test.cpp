/*
 * Tests the app's spdlog setup: the line layout of LoggerPrinter, then the logger's life from
 * dropping to writing to clearing. dropLogsUntilInit discards messages, initLogger opens a file
 * and appends to it, installQtMessageHandler routes Qt warnings into that file, and clearLogFile
 * empties it. The default spdlog logger is shared by the whole process, so each lifecycle test
 * starts from dropLogsUntilInit. The tests that open a file also end with it, so no logger is left
 * pointing into a temporary directory. The last test hooks setWriteFailureHandler and checks that
 * an unopenable path or a full disk is reported once, with WrittenFile::Log and the path.
 */
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "full_disk.h"
#include "qt_app.h"
#include "utils/log/log.h"
#include "utils/write_failure/write_failure.h"

namespace velkan {
namespace {

// The result of open is not checked, so a file that cannot be read comes back as an empty string.
QString readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QString::fromUtf8(f.readAll());
}

// Fixes the timestamp so the output can be compared with exact text; the logger name "x" appears
// in none of the expected lines, so the printer does not print it.
spdlog::details::log_msg message(spdlog::level::level_enum level, std::chrono::microseconds sinceEpoch,
                                 std::string_view text) {
  spdlog::details::log_msg m("x", level, text);
  // The count is taken from the clock's epoch, so 0 micros is the epoch itself.
  m.time = spdlog::log_clock::time_point(sinceEpoch);
  return m;
}

// TZ is set to UTC first so the printed wall-clock time does not depend on the machine. The
// fraction has three digits when the sub-millisecond part is 0 and six otherwise: 123000 µs prints
// .123, 123456 prints .123456 and 5 prints .000005. Critical prints FATAL instead of one letter.
TEST(LogTest, LineFormat) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  struct Case {
    spdlog::level::level_enum level;
    std::int64_t micros;
    const char* line;
  } cases[] = {
      {spdlog::level::trace, 1700000000123000, "[T] 2023-11-14 22:13:20.123 m\n"},
      {spdlog::level::debug, 1700000000000000, "[D] 2023-11-14 22:13:20.000 m\n"},
      {spdlog::level::info, 1700000000123456, "[I] 2023-11-14 22:13:20.123456 m\n"},
      {spdlog::level::warn, 0, "[W] 1970-01-01 00:00:00.000 m\n"},
      {spdlog::level::err, 5, "[E] 1970-01-01 00:00:00.000005 m\n"},
      {spdlog::level::critical, 0, "[FATAL] 1970-01-01 00:00:00.000 m\n"},
  };
  // One printer serves every case, which also checks that format carries nothing over from one
  // message to the next.
  LoggerPrinter printer;
  for (const auto& c : cases) {
    // A fresh buffer for each case, because a spdlog formatter appends to its output rather than
    // replacing it.
    spdlog::memory_buf_t out;
    printer.format(message(c.level, std::chrono::microseconds(c.micros), "m"), out);
    EXPECT_EQ(std::string(out.data(), out.size()), c.line);
  }
  // Later lines of a message carry no prefix.
  spdlog::memory_buf_t out;
  // The newline is added once after the whole text, not after each line.
  printer.format(message(spdlog::level::info, std::chrono::microseconds(0), "a\nb"), out);
  EXPECT_EQ(std::string(out.data(), out.size()), "[I] 1970-01-01 00:00:00.000 a\nb\n");
}

TEST(LogTest, DroppedUntilInitThenAppendedToFileAndCleared) {
  test::app();
  QTemporaryDir dir;
  const QString path = dir.filePath("log.txt");
  {
    QFile old(path);
    old.open(QIODevice::WriteOnly);
    old.write("older line\n");
  }
  dropLogsUntilInit();
  spdlog::info("before init");
  // Logging while dropping does not create a logger, and the message is not kept for later; the
  // file check below shows it never arrives.
  EXPECT_FALSE(loggerReady());
  ASSERT_TRUE(initLogger(path));
  EXPECT_EQ(logFilePath(), path);
  // The text must come through as UTF-8. The pattern accepts a three- or six-digit fraction
  // because the real clock may or may not land on a whole millisecond.
  spdlog::info("中文 {}", 1);
  spdlog::warn("two\nlines");
  qWarning("from Qt");  // without the handler Qt would print it directly
  installQtMessageHandler();
  qWarning("routed from Qt");
  // Puts back Qt's default handler so that Qt messages from later tests stay out of this file.
  qInstallMessageHandler(nullptr);

  const QString text = readAll(path);
  EXPECT_TRUE(text.startsWith("older line\n"));  // appended, not replaced
  EXPECT_FALSE(text.contains("before init"));
  EXPECT_TRUE(text.contains(QRegularExpression(R"(\n\[I\] \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})? 中文 1\n)")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(R"(\[W\] [^\n]* two\nlines\n)")));
  EXPECT_TRUE(text.contains(QRegularExpression(R"(\[W\] [^\n]* routed from Qt\n)")));

  // The open file is truncated in place, so its size is 0 at once, and the next message is the
  // only line, as the ^…$ pattern checks.
  ASSERT_TRUE(clearLogFile());
  EXPECT_EQ(QFile(path).size(), 0);
  spdlog::error("after clear");
  EXPECT_TRUE(readAll(path).contains(QRegularExpression(R"(^\[E\] [^\n]* after clear\n$)")));
  logUncaughtError("boom");
  EXPECT_TRUE(readAll(path).contains("[E] ") && readAll(path).contains(" boom\n"));
  dropLogsUntilInit();
}

// After a failed initLogger nothing is ready, messages are dropped, and clearLogFile reports false
// because there is no file.
TEST(LogTest, UnwritableFileLeavesNoLogger) {
  dropLogsUntilInit();
  EXPECT_FALSE(initLogger("/nonexistent-dir/for/sure/log.txt"));
  EXPECT_FALSE(loggerReady());
  spdlog::info("dropped");
  EXPECT_FALSE(clearLogFile());
}

// A log that cannot be written is said once, with the file, whether it cannot be opened or its
// disk is full; the app goes on either way.
TEST(LogTest, ALogThatCannotBeWrittenIsReportedOnceWithItsFile) {
  test::app();
  QTemporaryDir dir;
  std::vector<std::pair<WrittenFile, QString>> told;
  setWriteFailureHandler([&](WrittenFile what, const QString& path) { told.emplace_back(what, path); });
  struct Case {
    const char* name;
    QString path;
    bool opens;
  } cases[] = {
      {"its folder is a file", dir.filePath("blocker/log.txt"), false},
      {"its disk is full", dir.filePath("full/log.txt"), true},
  };
  // A plain file named blocker makes blocker/log.txt impossible to open, because its parent is not
  // a directory.
  QFile(dir.filePath("blocker")).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkpath("full");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // resetWriteFailures clears the record of failures already reported, so each case can be
    // reported afresh.
    resetWriteFailures();
    told.clear();
    dropLogsUntilInit();
    {
      // The FullDisk is made only for the case whose file opens, and its scope ends before the
      // report and the later line are checked.
      std::optional<test::FullDisk> full;
      if (c.opens) full.emplace();
      EXPECT_EQ(initLogger(c.path), c.opens);
      // Fifty lines are written while writing fails, and the single entry in told shows that they
      // lead to one report.
      for (int i = 0; i < 50; ++i) spdlog::info("line {}", i);
    }
    test::processPending();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, WrittenFile::Log);
    EXPECT_EQ(told[0].second, c.path);
    // Once room is made the log goes on.
    spdlog::info("after");
    spdlog::default_logger()->flush();
    if (c.opens) {
      EXPECT_TRUE(readAll(c.path).contains(" after\n"));
    }
  }
  // Clears the handler and the failure record and goes back to dropping, the state the next test
  // expects.
  setWriteFailureHandler({});
  resetWriteFailures();
  dropLogsUntilInit();
}

}  // namespace
}  // namespace velkan
