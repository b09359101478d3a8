#include "pages/quote_detail/code_logs/code_logs.h"

#include <time.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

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
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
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

QString CodeLogs::timeText(std::int64_t timestamp) {
  // The numeric date of the Chinese locale written out by hand, without locale data; a log holds
  // thousands of times, and the C library's local time is several times quicker than a date-time
  // object's.
  const std::int64_t seconds = timestamp > kEpochSecondsLimit ? timestamp / 1000 : timestamp;
  const time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local)) return {};
  char text[48];
  const int n = std::snprintf(text, sizeof text, "%d/%d/%d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                              local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return QString::fromLatin1(text, std::clamp(n, 0, static_cast<int>(sizeof text) - 1));
}

void CodeLogs::setLogs(const Logs& logs) {
  // One line of text per line of a record: the time, a tab, the first line; every further line
  // starts with a tab, which puts it under the first.
  QString text;
  for (const auto& log : logs) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += timeText(log.timestamp());
    QString content = QString::fromStdString(log.logcontent());
    content.remove(QLatin1Char('\r'));
    content.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
    text += QLatin1Char('\t');
    text += content;
  }
  empty_->setVisible(logs.empty());
  text_->setVisible(!logs.empty());
  if (text == shown_ && !text.isEmpty()) return;
  shown_ = text;
  text_->setPlainText(text);
  applyFormats();
}

void CodeLogs::applyFormats() {
  QTextDocument* doc = text_->document();
  QFont timeFont = font();
  timeFont.setPixelSize(kTextPixels);
  QTextCharFormat time;
  time.setFont(timeFont);
  time.setForeground(hintColor(this));
  QTextCharFormat tab;
  tab.setFont(lineSpacingFont(text_->font()));

  // The time column is as wide as the widest time. Times hold digits and a few separators only,
  // so a time's width is the sum of its characters' advances, measured once each.
  const QFontMetricsF metrics(timeFont);
  std::array<qreal, 128> advance{};
  for (char c : std::string_view("0123456789/: "))
    advance[static_cast<unsigned char>(c)] = metrics.horizontalAdvance(QLatin1Char(c));
  auto widthOf = [&](const QString& line, qsizetype length) {
    qreal width = 0;
    for (qsizetype i = 0; i < length; ++i) {
      const char16_t c = line[i].unicode();
      width += c < advance.size() && advance[c] > 0 ? advance[c] : metrics.horizontalAdvance(line[i]);
    }
    return width;
  };
  qreal widest = 0;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QString line = block.text();
    const qsizetype at = line.indexOf(QLatin1Char('\t'));
    if (at < 0) continue;
    QList<QTextLayout::FormatRange> ranges;
    if (at > 0) {
      ranges.append({0, static_cast<int>(at), time});
      widest = std::max(widest, widthOf(line, at));
    }
    ranges.append({static_cast<int>(at), 1, tab});
    block.layout()->setFormats(ranges);
  }
  text_->setTabStopDistance(widest + kTimeGap);
  doc->markContentsDirty(0, doc->characterCount());
}

void CodeLogs::changeEvent(QEvent* event) {
  if (event) QWidget::changeEvent(event);
  if (event && event->type() != QEvent::PaletteChange) return;
  empty_->setStyleSheet(QStringLiteral("color:%1;").arg(hintColor(this).name()));
  if (event && !shown_.isEmpty()) applyFormats();
}

}  // namespace velkan
