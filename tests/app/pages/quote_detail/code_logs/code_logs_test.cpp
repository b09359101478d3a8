/*
 * Tests CodeLogs, which shows SDK log records in one read-only text view, each line being a local
 * time, a tab and the record's text, or a notice when there are no records. The fixture fixes the
 * time zone once per suite, builds record lists and shows views at a chosen size. The tests cover
 * the time text for seconds and milliseconds, where continuation lines sit, stray line breaks,
 * wrapping, the same look at every level, copying the whole view, and a scroll position that is
 * kept when the same records are set again.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "pages/quote_detail/code_logs/code_logs.h"
#include "qt_app.h"
#include "screenshot.h"

namespace velkan {
namespace {

using goproto::quant::db_model::QuantSDKLogInfo;

// 2024-01-02 09:30:05 in Shanghai.
constexpr std::int64_t kSeconds = 1704159005;

class CodeLogsTest : public ::testing::Test {
 protected:
  // The zone is set and tzset is called before any view exists, so every local-time conversion in
  // the suite uses the same zone whatever the machine runs in.
  static void SetUpTestSuite() {
    // Times are shown in local time; the tests fix the zone.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    test::app();
  }
  // Every record built by one call gets the same level, 0 unless given, so a test can compare
  // whole lists that differ only in level.
  CodeLogs::Logs logs(std::initializer_list<std::pair<std::int64_t, const char*>> records, std::int64_t level = 0) {
    CodeLogs::Logs out;
    for (const auto& [time, content] : records) {
      QuantSDKLogInfo* log = out.Add();
      log->set_timestamp(time);
      log->set_logcontent(content);
      log->set_loglevel(level);
    }
    return out;
  }
  // The view is shown at a fixed size so that wrapping and drawn positions can be measured; the
  // caller owns it.
  std::unique_ptr<CodeLogs> show(const CodeLogs::Logs& records, QSize size = {640, 360}) {
    auto view = std::make_unique<CodeLogs>(records);
    view->resize(size);
    view->show();
    return view;
  }
  // Splitting the plain text on newlines gives one entry per shown line, so a continuation line
  // counts as a line of its own.
  static QStringList lines(const CodeLogs& view) { return view.textView()->toPlainText().split(QLatin1Char('\n')); }
  // Where the text at `position` of the document is drawn.
  static QRect at(const CodeLogs& view, int position) {
    // cursorRect of a cursor placed at the position gives the place where that character is drawn,
    // in viewport coordinates.
    QTextCursor c(view.textView()->document());
    c.setPosition(position);
    return view.textView()->cursorRect(c);
  }
};

TEST_F(CodeLogsTest, EmptyListShowsOnlyTheNotice) {
  auto view = show({});
  EXPECT_FALSE(view->emptyLabel()->isHidden());
  EXPECT_EQ(view->emptyLabel()->text(), "暂无日志");
  EXPECT_TRUE(view->textView()->isHidden());

  view->setLogs(logs({{kSeconds, "started"}}));
  EXPECT_TRUE(view->emptyLabel()->isHidden());
  EXPECT_FALSE(view->textView()->isHidden());
  view->setLogs({});
  EXPECT_FALSE(view->emptyLabel()->isHidden());
}

// Milliseconds give the same text as seconds: kSeconds * 1000 + 999 drops the 999 ms. Month and
// day have no leading zero, while hour, minute and second do.
TEST_F(CodeLogsTest, SecondsAndMillisecondsShowTheSameTime) {
  EXPECT_EQ(CodeLogs::timeText(kSeconds), "2024/1/2 09:30:05");
  EXPECT_EQ(CodeLogs::timeText(kSeconds * 1000 + 999), "2024/1/2 09:30:05");
  EXPECT_EQ(CodeLogs::timeText(1700000000), "2023/11/15 06:13:20");
}

TEST_F(CodeLogsTest, ContinuationLinesStandUnderTheFirstAndTheNextRowBelow) {
  auto view = show(logs({{kSeconds, "one\r\ntwo\nthree"}, {kSeconds + 1, "next"}}));
  ASSERT_EQ(lines(*view), (QStringList{"2024/1/2 09:30:05\tone", "\ttwo", "\tthree", "2024/1/2 09:30:06\tnext"}));
  QTextDocument* doc = view->textView()->document();
  // The time text is 17 characters and a tab follows it, so offset 18 is the first character of
  // the content.
  const int one = doc->findBlockByNumber(0).position() + 18;
  // Continuation lines carry no time, only the leading tab, so offset 1 is their first character.
  const int two = doc->findBlockByNumber(1).position() + 1;
  const int three = doc->findBlockByNumber(2).position() + 1;
  const int next = doc->findBlockByNumber(3).position();
  EXPECT_EQ(at(*view, two).x(), at(*view, one).x()) << "the second line starts under the first";
  EXPECT_EQ(at(*view, three).x(), at(*view, one).x());
  EXPECT_GT(at(*view, one).x(), at(*view, next).x()) << "the text stands right of the time";
  EXPECT_GT(at(*view, next).y(), at(*view, three).y()) << "the next record starts below the third line";
  // Lines are one and a half times the text size apart.
  EXPECT_GE(at(*view, two).y() - at(*view, one).y(), 17);
  test::saveScreenshot(view.get(), QStringLiteral("code_logs"));
}

TEST_F(CodeLogsTest, OddLineBreaksKeepTheRowsInStep) {
  // A paragraph separator would otherwise start a line of its own, and the times below it would
  // take the wrong formats.
  auto view = show(logs({{kSeconds, "a\u2029b"}, {kSeconds + 1, "c"}, {kSeconds + 2, "\xff\xfe broken"}}));
  // The paragraph separator becomes a space, so the first record stays on one line, and the bytes
  // that are not valid UTF-8 still leave the third record on its own timed line.
  const QStringList shown = lines(*view);
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0], "2024/1/2 09:30:05\ta b");
  EXPECT_TRUE(shown[2].startsWith("2024/1/2 09:30:07\t")) << shown[2].toStdString();
  // Block 1 is the second record; its first format range must cover exactly the 17 characters of
  // its time, which shows the rows have kept in step.
  const auto formats = view->textView()->document()->findBlockByNumber(1).layout()->formats();
  ASSERT_FALSE(formats.isEmpty());
  EXPECT_EQ(formats[0].start, 0);
  EXPECT_EQ(formats[0].length, 17) << "the time of the second record";
}

// A line wider than the view wraps, between words and within a long word alike: all of it is in
// view, nothing to the side, and it is still one line of the text (copied as one).
TEST_F(CodeLogsTest, LongLinesWrapWithinTheView) {
  for (const char* line :
       {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
        "未开仓 au2702 资金不足开仓一手 开仓资金 100000.00 每手需 254880.00"}) {
    SCOPED_TRACE(line);
    auto view = show(logs({{kSeconds, line}}), {300, 200});
    // A horizontal scroll maximum of 0 means no part of the text lies beyond the view's sides.
    EXPECT_EQ(view->textView()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(lines(*view).size(), 1) << "one line of the text";
    const QTextBlock block = view->textView()->document()->firstBlock();
    EXPECT_GT(block.layout()->lineCount(), 1) << "wrapped on screen";
    // Each wrapped line fits the viewport, whether it broke between words or inside the unbroken
    // run of x.
    for (int i = 0; i < block.layout()->lineCount(); ++i)
      EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), view->textView()->viewport()->width()) << i;
  }
}

// Levels 1 to 5, 100 and -1 must give the same text and the same format ranges as level 0.
TEST_F(CodeLogsTest, EveryLevelLooksTheSame) {
  auto view = show(logs({{kSeconds, "same"}}, 0));
  const QString text = view->textView()->toPlainText();
  const auto formats = view->textView()->document()->firstBlock().layout()->formats();
  for (std::int64_t level : {1, 2, 3, 4, 5, 100, -1}) {
    auto other = show(logs({{kSeconds, "same"}}, level));
    EXPECT_EQ(other->textView()->toPlainText(), text) << level;
    EXPECT_EQ(other->textView()->document()->firstBlock().layout()->formats(), formats) << level;
  }
}

TEST_F(CodeLogsTest, TheWholeViewIsOneSelectionForCopying) {
  auto view = show(logs({{kSeconds, "first"}, {kSeconds + 60, "second\nmore"}}));
  EXPECT_TRUE(view->textView()->isReadOnly());
  view->textView()->selectAll();
  view->textView()->copy();
  // Records are joined by single newlines and a continuation line keeps its leading tab; the
  // record 60 seconds later reads 09:31:05.
  EXPECT_EQ(QApplication::clipboard()->text(), "2024/1/2 09:30:05\tfirst\n2024/1/2 09:31:05\tsecond\n\tmore");
}

TEST_F(CodeLogsTest, TheSameRecordsKeepTheScrollPosition) {
  CodeLogs::Logs many;
  for (int i = 0; i < 200; ++i) {
    QuantSDKLogInfo* log = many.Add();
    log->set_timestamp(kSeconds + i);
    log->set_logcontent("line " + std::to_string(i));
  }
  auto view = show(many);
  QScrollBar* bar = view->textView()->verticalScrollBar();
  bar->setValue(50);
  // Setting an equal list again must leave the scroll value at 50.
  view->setLogs(many);
  EXPECT_EQ(bar->value(), 50);
  // New records replace what is shown.
  many.Add()->set_logcontent("added");
  view->setLogs(many);
  EXPECT_TRUE(view->textView()->toPlainText().endsWith("\tadded"));
}

}  // namespace
}  // namespace velkan
