// Showing a script log of 10,000 records in the code log view, against a plain text view given
// the same text at once (the least any view of that text costs). Both sides are drawn once after
// the text is set, since the view's work is split between setting and first drawing. The goal is
// a ratio of at most 2, printed after the table from the interleaved run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pages/quote_detail/code_logs/code_logs.h"
#include "run_summary.h"

namespace {

using velkan::CodeLogs;

constexpr int kRecords = 10000;

// Records of one to three lines, as scripts print them; `salt` makes two lists that differ, so
// that each iteration shows new records.
CodeLogs::Logs records(int salt) {
  CodeLogs::Logs out;
  for (int i = 0; i < kRecords; ++i) {
    auto* log = out.Add();
    log->set_timestamp(1704159005 + i);
    log->set_loglevel(i % 4);
    std::string text = "bar " + std::to_string(i + salt) + ": close=3821.5 ma5=3818.25 ma20=3790.125";
    if (i % 5 == 0) text += "\n  signal: cross up, open long 1 lot at 3822";
    if (i % 17 == 0) text += "\n  order 4711 filled\n  position long 1";
    log->set_logcontent(text);
  }
  return out;
}

// The view's text for the same records, for the plain view.
QString plainText(const CodeLogs::Logs& logs) {
  QString text;
  for (const auto& log : logs) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    text += CodeLogs::timeText(log.timestamp()) + QLatin1Char('\t') + QString::fromStdString(log.logcontent());
  }
  return text;
}

void BM_CodeLogs(benchmark::State& state) {
  const CodeLogs::Logs lists[2] = {records(0), records(1)};
  CodeLogs view;
  view.resize(800, 600);
  view.show();
  int turn = 0;
  for (auto _ : state) {
    view.setLogs(lists[turn ^= 1]);
    benchmark::DoNotOptimize(view.textView()->grab());
  }
}
BENCHMARK(BM_CodeLogs)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PlainTextBaseline(benchmark::State& state) {
  const QString texts[2] = {plainText(records(0)), plainText(records(1))};
  QPlainTextEdit view;
  view.setReadOnly(true);
  view.setLineWrapMode(QPlainTextEdit::NoWrap);
  view.resize(800, 600);
  view.show();
  int turn = 0;
  for (auto _ : state) {
    view.setPlainText(texts[turn ^= 1]);
    benchmark::DoNotOptimize(view.grab());
  }
}
BENCHMARK(BM_PlainTextBaseline)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Both views turn about within each iteration, so that a change of the machine's load between the
// two benchmarks above does not move the ratio; its median over the repetitions is the figure.
void BM_Interleaved(benchmark::State& state) {
  const CodeLogs::Logs lists[2] = {records(0), records(1)};
  const QString texts[2] = {plainText(lists[0]), plainText(lists[1])};
  CodeLogs view;
  view.resize(800, 600);
  view.show();
  QPlainTextEdit plain;
  plain.setReadOnly(true);
  plain.setLineWrapMode(QPlainTextEdit::NoWrap);
  plain.resize(800, 600);
  plain.show();
  using Clock = std::chrono::steady_clock;
  Clock::duration viewTime{}, plainTime{};
  int turn = 0;
  for (auto _ : state) {
    turn ^= 1;
    const auto start = Clock::now();
    view.setLogs(lists[turn]);
    benchmark::DoNotOptimize(view.textView()->grab());
    const auto middle = Clock::now();
    plain.setPlainText(texts[turn]);
    benchmark::DoNotOptimize(plain.grab());
    const auto end = Clock::now();
    viewTime += middle - start;
    plainTime += end - middle;
  }
  state.counters["ratio"] = std::chrono::duration<double>(viewTime) / std::chrono::duration<double>(plainTime);
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const double ratio = figures.counter("BM_Interleaved", "ratio");
    if (std::isnan(ratio)) return;
    std::printf("ratio code log view / plain text view, %d records: %.2f (goal <= 2)\n", kRecords, ratio);
  });
}
