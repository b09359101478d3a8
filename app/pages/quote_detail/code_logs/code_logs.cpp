#include "pages/quote_detail/code_logs/code_logs.h"

#include <time.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "command/wire.h"
#include "utils/format/format.h"

namespace velkan {
namespace {

constexpr int kTextPixels = 12;
constexpr int kTimeGap = 8;
constexpr int kMargin = 16;

QFont contentFont() {
  QFont f(QStringLiteral("monospace"));
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  f.setPixelSize(kTextPixels);
  return f;
}

// The plain-text view spaces lines by their fonts only. The tab that starts each line's text is
// set in a taller font, so that lines are one and a half times the text size apart.
QFont lineSpacingFont(const QFont& content) {
  QFont tall = content;
  const qreal natural = QFontMetricsF(content).height();
  tall.setPixelSize(std::max(kTextPixels, qRound(kTextPixels * 1.5 * kTextPixels / natural)));
  return tall;
}

}  // namespace

CodeLogs::CodeLogs(const Logs& logs, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  empty_ = new QLabel(QStringLiteral("暂无日志"), this);
  empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  empty_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->addWidget(empty_);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("codeLogText"));
  text_->setReadOnly(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A line wider than the view wraps: a narrow panel cut it at its edge, and what a script says at
  // the end of a line (how much a lot needs) was out of sight.
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text_->setFrameShape(QFrame::NoFrame);
  // A view, not an input: without the input fields' border and padding.
  text_->setStyleSheet(QStringLiteral("QPlainTextEdit#codeLogText{border:none;padding:0;background:transparent;}"));
  text_->setFont(contentFont());
  text_->document()->setDocumentMargin(kMargin);
  text_->setUndoRedoEnabled(false);
  layout->addWidget(text_);

  changeEvent(nullptr);
  setLogs(logs);
}

namespace {

// Writes the time text into `out` (at least 48 bytes); returns its length.
int writeTime(std::int64_t timestamp, char* out) {
  // The numeric date of the Chinese locale written out by hand, without locale data; a log holds
  // thousands of times, and the C library's calendar is several times quicker than a date-time
  // object's. The exchanges' clock, as every market time on the back-test pages.
  const std::int64_t seconds = timestamp > kEpochSecondsLimit ? timestamp / 1000 : timestamp;
  const time_t t = static_cast<time_t>(seconds + gateway::kExchangeUtcOffsetSeconds);
  tm clock{};
  if (!gmtime_r(&t, &clock)) return 0;
  const int n = std::snprintf(out, 48, "%d/%d/%d %02d:%02d:%02d", clock.tm_year + 1900, clock.tm_mon + 1, clock.tm_mday,
                              clock.tm_hour, clock.tm_min, clock.tm_sec);
  return std::clamp(n, 0, 47);
}

}  // namespace

QString CodeLogs::timeText(std::int64_t timestamp) {
  char text[48];
  return QString::fromLatin1(text, writeTime(timestamp, text));
}

void CodeLogs::setLogs(const Logs& logs) {
  empty_->setVisible(logs.empty());
  text_->setVisible(!logs.empty());

  // One line of text per line of a record: the time, a tab, the first line; every further line
  // starts with a tab, which puts it under the first. The text is written in place, as logs run
  // to many thousands of records.
  qsizetype capacity = 0;
  for (const auto& log : logs) {
    const std::string& content = log.logcontent();
    capacity += static_cast<qsizetype>(content.size() + std::count(content.begin(), content.end(), '\n')) + 48;
  }
  QString text(capacity, Qt::Uninitialized);
  QChar* out = text.data();
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(logs.size()));
  // The time column is as wide as the widest time. Times hold digits and a few separators only, so
  // a time's width is the sum of its characters' advances, each measured once.
  const QFontMetricsF metrics(timeFont());
  std::array<qreal, 128> advance{};
  qreal widest = 0;
  QStringDecoder utf8(QStringDecoder::Utf8);
  for (const auto& log : logs) {
    if (out != text.data()) *out++ = QLatin1Char('\n');
    char time[48];
    const int length = writeTime(log.timestamp(), time);
    qreal width = 0;
    for (int i = 0; i < length; ++i) {
      *out++ = QLatin1Char(time[i]);
      qreal& a = advance[static_cast<unsigned char>(time[i]) & 0x7F];
      if (a == 0) a = metrics.horizontalAdvance(QLatin1Char(time[i]));
      width += a;
    }
    widest = std::max(widest, width);
    Row row{length, 1};
    const std::string& content = log.logcontent();
    for (std::size_t from = 0;;) {
      *out++ = QLatin1Char('\t');
      const std::size_t lineEnd = std::min(content.find('\n', from), content.size());
      std::size_t end = lineEnd;
      if (end > from && content[end - 1] == '\r') --end;
      utf8.resetState();
      QChar* const lineStart = out;
      out = utf8.appendToBuffer(out, QByteArrayView(content.data() + from, static_cast<qsizetype>(end - from)));
      // A paragraph separator would start a line of its own, without the tab.
      std::replace(lineStart, out, QChar(QChar::ParagraphSeparator), QChar(QChar::Space));
      if (lineEnd == content.size()) break;
      *out++ = QLatin1Char('\n');
      ++row.lines;
      from = lineEnd + 1;
    }
    rows.push_back(row);
  }
  text.truncate(out - text.data());
  if (text == shown_ && !text.isEmpty()) return;
  shown_ = text;
  rows_ = std::move(rows);
  // The column stop first, so that the text is laid out once.
  text_->setTabStopDistance(widest + kTimeGap);
  text_->setPlainText(text);
  applyFormats();
}

QFont CodeLogs::timeFont() const {
  QFont f = font();
  f.setPixelSize(kTextPixels);
  return f;
}

void CodeLogs::applyFormats() {
  QTextCharFormat time;
  time.setFont(timeFont());
  time.setForeground(hintColor(this));
  QTextCharFormat tab;
  tab.setFont(lineSpacingFont(text_->font()));
  const QList<QTextLayout::FormatRange> continuation{{0, 1, tab}};

  // Block by block as the text was written: a record's first line, then its further lines.
  QTextDocument* doc = text_->document();
  QTextBlock block = doc->begin();
  for (const Row& row : rows_) {
    if (!block.isValid()) break;
    block.layout()->setFormats({{0, row.timeLength, time}, {row.timeLength, 1, tab}});
    block = block.next();
    for (int i = 1; i < row.lines && block.isValid(); ++i, block = block.next())
      block.layout()->setFormats(continuation);
  }
  doc->markContentsDirty(0, doc->characterCount());
}

void CodeLogs::changeEvent(QEvent* event) {
  if (event) QWidget::changeEvent(event);
  if (event && event->type() != QEvent::PaletteChange) return;
  empty_->setStyleSheet(QStringLiteral("color:%1;").arg(hintColor(this).name()));
  if (event && !shown_.isEmpty()) applyFormats();
}

}  // namespace velkan
