// What the script editor keeps after it is left: the process's resident memory before a
// 10,000-line script is opened, while it is open (checked, and checked again after a few keys),
// and after the editor has gone, with the heap set up as the app sets it up. The goal: what
// stays is at most a tenth of what opening took (the ratio printed last).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <Qsci/qsciscintilla.h>

#include "code_editor.h"
#include "run_summary.h"
#include "temporary_profile.h"
#include "utils/heap/heap.h"

namespace {

using goproto::quant::strategy::Strategy;

// A strategy script as users write them: functions over bars with conditions, loops and calls.
std::string script(int lines) {
  std::string text = "import math\n\n";
  int written = 2;
  for (int f = 0; written < lines; ++f) {
    const std::string n = std::to_string(f);
    const std::string block = "def signal_" + n + "(bars, window=" + std::to_string(5 + f % 20) +
                              "):\n"
                              "    closes = [b.close for b in bars[-window:]]\n"
                              "    if len(closes) < window:\n"
                              "        return None\n"
                              "    mean_" +
                              n +
                              " = sum(closes) / len(closes)\n"
                              "    spread = max(closes) - min(closes)\n"
                              "    score = {'mean': mean_" +
                              n + ", 'spread': spread, 'n': " + n +
                              "}\n"
                              "    for i, c in enumerate(closes):\n"
                              "        if c > mean_" +
                              n + " * 1.0" + std::to_string(f % 9) +
                              " and i % 2 == 0:\n"
                              "            score['n'] += math.sqrt(abs(c - mean_" +
                              n +
                              "))\n"
                              "    return score if spread > 0 else None\n\n";
    text += block;
    written += 12;
  }
  return text;
}

// Resident memory of this process, in bytes.
double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

void settle() {
  for (int turn = 0; turn < 3; ++turn) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Opens an editor on the script, waits for its check, types a few keys and waits again.
void openTypeAndLeave(const std::string& text, double* open) {
  Strategy strategy;
  strategy.set_strategymode(goproto::quant::strategy::Python);
  strategy.set_scriptcode(text);
  auto editor = std::make_unique<velkan::CodeEditor>(strategy);
  editor->resize(900, 700);
  editor->show();
  QSignalSpy checked(editor.get(), &velkan::CodeEditor::analysisApplied);
  if (checked.isEmpty()) checked.wait(20000);
  for (const char* key : {"x", " ", "=", " ", "1"}) QTest::keyClicks(editor->field(), QString::fromLatin1(key));
  checked.clear();
  checked.wait(20000);
  settle();
  if (open) *open = residentBytes();
  editor.reset();
  settle();
}

struct Levels {
  double before = 0, open = 0, after = 0;
};
Levels levels;

void BM_LeaveLongScript(benchmark::State& state) {
  const std::string small = script(100);
  const std::string large = script(10'000);
  for (auto _ : state) {
    // What a first editor loads once (fonts, the checker's tables) is part of the level before.
    openTypeAndLeave(small, nullptr);
    levels.before = residentBytes();
    openTypeAndLeave(large, &levels.open);
    levels.after = residentBytes();
  }
  state.counters["kept_MB"] = (levels.after - levels.before) / 1e6;
  state.counters["open_MB"] = (levels.open - levels.before) / 1e6;
}
BENCHMARK(BM_LeaveLongScript)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  velkan::returnFreedMemoryPromptly();  // as the app starts
  velkan::bench::TemporaryProfile profile;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures&) {
    const double opened = levels.open - levels.before, kept = levels.after - levels.before;
    if (opened <= 0) return;
    std::printf(
        "resident memory: before %.1f MB, with the 10,000-line script open %.1f MB (+%.1f), after leaving "
        "it %.1f MB (+%.1f); ratio kept / opened: %.2f (goal <= 0.1)\n",
        levels.before / 1e6, levels.open / 1e6, opened / 1e6, levels.after / 1e6, kept / 1e6, kept / opened);
  });
}
