// What the script editor keeps after it is left, and what a key costs in a long script, with the
// heap set up as the app sets it up. A user types into the editor one key at a time at places
// spread over the text, each key followed by the pause after which the checker's thread checks
// the text again; then the editor goes.
// - BM_LeaveLongScript: the process's resident memory before the editor opens, while it is open
//   and after it has gone, the way a user brings a long script in: the editor opens on the
//   default script, a 10,000-line script of varied code is pasted over it with Ctrl+A and Ctrl+V,
//   keys are typed into it, each checked, and the editor is left. Goal: what stays is at most
//   5 MB (kept_MB).
// - BM_TypeInto/<lines>: the UI thread's page faults and CPU time per key, the key's own handling
//   and the check that follows its pause, in a 10,000-line script against a 100-line one. Goal: a
//   key in the long script costs the UI thread a handful of page faults at most, not a number that
//   grows with the script (a copy of it); its check, which hands the checker a copy, may take more.
// - BM_RedrawUnchanged/<lines>: the form's redraw of an editor whose script did not change, as
//   every reply shown on its page redraws it, in both scripts.
// The figures are printed below the table.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <Qsci/qsciscintilla.h>

#include "code_editor.h"
#include "run_summary.h"
#include "temporary_profile.h"
#include "utils/heap/heap.h"

namespace {

using goproto::quant::strategy::Strategy;

constexpr int kLongScript = 10'000;
constexpr int kShortScript = 100;
constexpr int kDefaultScript = 15;  // about the lines of a mode's default script
constexpr int kKeys = 8;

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

// A long script of varied code, as users paste them: classes of methods whose statements mix
// every kind of block and expression, nested by chance (a fixed seed, the same script every run).
// The checker's shared tables grow with the kinds of code they meet, where script() repeats one
// function; some of its lines are not valid Python to the checker, which then checks it in full.
class VariedScript {
 public:
  std::string lines(int count) {
    std::string text = "import math\nfrom collections import OrderedDict as OD\n\n";
    int written = 3;
    for (int c = 0; written < count; ++c) {
      const std::string n = std::to_string(c);
      text += "@register(" + std::to_string(c % 7) + ")\nclass Signal" + n + "(Base, metaclass=Meta):\n    '''Doc " +
              n + "'''\n";
      written += 3;
      for (int m = 0; m < 3; ++m) {
        text += std::string(m == 2 ? "    async def" : "    def") + " method" + std::to_string(m) +
                "(self, bars, *args, window=" + std::to_string(c % 20) + ", **kw):\n";
        ++written;
        for (int k = 0; k < 4; ++k) statement(text, 2, written);
        text += "\n";
        ++written;
      }
    }
    return text;
  }

 private:
  int pick(int n) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return int((seed_ >> 8) % unsigned(n));
  }
  // A compound expression of two smaller ones ({a}, {b}) and a number ({n}), or a leaf of a number.
  static constexpr const char* kLeaves[] = {"x{n}",      "{n}",  "'s{n}'",     "{n}.5",
                                            "self.v{n}", "None", "bars[-{n}]", "(a, b{n})"};
  static constexpr const char* kCompounds[] = {
      "{a} + {b}",
      "{a} * {b} - 1",
      "f{n}({a}, key={b})",
      "[{a} for i{n} in range({b}) if i{n} % 2]",
      "{k: {a} for k in {b}}",
      "({a} if {b} else None)",
      "(lambda q, *rest: {a})",
      "(not {a} and {b})",
      "({a} < {b} <= 10)",
      "obj.attr{n}[{a}:{b}]",
      "({a}) ** 2 // 3 % 7",
      "{{a}, {b}}",
      "g(*{a}, **{b})",
      "{a} | {b} & ~{n} ^ 1 << 2",
      "sum(v for v in {a})",
      "[{a}, {b}][0]",
      "({a} is not {b})",
      "str({a}).strip().split(',')[{n}]",
  };
  static std::string fill(std::string_view form, const std::string& a, const std::string& b, const std::string& n) {
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
      const std::string_view rest = form.substr(i);
      const std::pair<std::string_view, const std::string*> holes[] = {{"{a}", &a}, {"{b}", &b}, {"{n}", &n}};
      bool filled = false;
      for (const auto& [hole, value] : holes)
        if (rest.starts_with(hole)) {
          out += *value;
          i += hole.size() - 1;
          filled = true;
          break;
        }
      if (!filled) out += form[i];
    }
    return out;
  }
  std::string expr(int depth) {
    const std::string n = std::to_string(pick(100));
    if (depth <= 0) return fill(kLeaves[pick(int(std::size(kLeaves)))], {}, {}, n);
    const std::string a = expr(depth - 1), b = expr(depth - 1);
    return fill(kCompounds[pick(int(std::size(kCompounds)))], a, b, n);
  }
  void statement(std::string& text, int depth, int& written) {
    const std::string n = std::to_string(pick(1000));
    const std::string indent(4 * std::size_t(depth), ' ');
    const auto line = [&](const std::string& s) {
      text += indent + s + "\n";
      ++written;
    };
    const auto block = [&](int statements) {
      for (int i = 0; i < statements; ++i) statement(text, depth + 1, written);
    };
    // The one-line statements, by kind, with the depth of their expression ({a}; none below 0);
    // the other kinds hold blocks.
    struct OneLine {
      const char* form;
      int depth;
    };
    static constexpr OneLine kOneLine[16] = {
        {"x{n} = {a}", 2},
        {"x{n} += {a}", 1},
        {},
        {},
        {},
        {},
        {},
        {"a, *b{n} = {a}", 1},
        {"assert {a}, 'm{n}'", 1},
        {"return {a}", 2},
        {"yield {a}", 1},
        {"del d{n}[{a}]", 0},
        {"print({a}, sep='', end='\\n')", 1},
        {"result{n}: int = {a}", 1},
        {"global g{n}", -1},
        {"await fetch{n}({a})", 1},
    };
    const int kind = pick(16);
    if (const OneLine& one = kOneLine[kind]; one.form) {
      line(fill(one.form, one.depth >= 0 ? expr(one.depth) : std::string(), {}, n));
      return;
    }
    switch (kind) {
      case 2:
        line("if " + expr(2) + ":");
        block(1);
        line("elif " + expr(1) + ":");
        block(1);
        line("else:");
        block(1);
        break;
      case 3:
        line("for i" + n + ", v in enumerate(" + expr(1) + "):");
        block(2);
        break;
      case 4:
        line("while " + expr(1) + ":");
        block(1);
        line("    break");
        break;
      case 5:
        line("try:");
        block(1);
        line("except (ValueError, KeyError) as e" + n + ":");
        line("    raise RuntimeError('bad') from e" + n);
        line("finally:");
        line("    pass");
        break;
      default:
        line("with open('f" + n + "') as fh, ctx(" + expr(1) + "):");
        block(1);
        break;
    }
  }

  std::uint32_t seed_ = 12345;
};

// Resident memory of this process, in bytes.
double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The UI thread's own counters.
struct ThreadUse {
  long faults = 0;
  double cpuSeconds = 0;
  static ThreadUse now() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {u.ru_minflt + u.ru_majflt, seconds(u.ru_utime) + seconds(u.ru_stime)};
  }
  ThreadUse operator-(const ThreadUse& earlier) const {
    return {faults - earlier.faults, cpuSeconds - earlier.cpuSeconds};
  }
};

void settle() {
  for (int turn = 0; turn < 3; ++turn) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Waits until the editor has marked the check of its text, or found it stale.
void waitForCheck(QSignalSpy& applied, QSignalSpy& dropped) {
  while (applied.isEmpty() && dropped.isEmpty())
    if (!applied.wait(20000)) break;
}

// An editor on a script, shown, its first check done.
struct OpenEditor {
  Strategy strategy;
  std::unique_ptr<velkan::CodeEditor> editor;

  explicit OpenEditor(int lines) : OpenEditor(script(lines)) {}
  explicit OpenEditor(const std::string& text) {
    strategy.set_strategymode(goproto::quant::strategy::Python);
    strategy.set_scriptcode(text);
    editor = std::make_unique<velkan::CodeEditor>(strategy);
    editor->resize(900, 700);
    editor->show();
    QSignalSpy checked(editor.get(), &velkan::CodeEditor::analysisApplied);
    if (checked.isEmpty()) checked.wait(20000);
    settle();
  }

  // Puts `text` in place of the whole script as a user does, through the clipboard with Ctrl+A
  // and Ctrl+V, and waits for its check.
  void paste(const std::string& text) {
    QsciScintilla* field = editor->field();
    field->setFocus();
    QApplication::clipboard()->setText(QString::fromStdString(text));
    QSignalSpy applied(editor.get(), &velkan::CodeEditor::analysisApplied);
    QSignalSpy dropped(editor.get(), &velkan::CodeEditor::analysisDropped);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    waitForCheck(applied, dropped);
    QApplication::clipboard()->clear();
    settle();
  }

  // A key typed at line `line`, then the check that follows its pause, on the checker's thread;
  // the UI thread's use by each.
  struct KeyUse {
    ThreadUse key, check;
  };
  KeyUse typeAndWaitForCheck(int line) {
    QsciScintilla* field = editor->field();
    field->setCursorPosition(line, 4);
    settle();  // the caret's place scrolled into view and painted, as before the user types there
    QSignalSpy applied(editor.get(), &velkan::CodeEditor::analysisApplied);
    QSignalSpy dropped(editor.get(), &velkan::CodeEditor::analysisDropped);
    const ThreadUse start = ThreadUse::now();
    QTest::keyClick(field, Qt::Key_X);
    QCoreApplication::processEvents();  // what the key changed on screen
    const ThreadUse typed = ThreadUse::now();
    waitForCheck(applied, dropped);
    const ThreadUse checked = ThreadUse::now();
    return {typed - start, checked - typed};
  }
};

// Per key, on the UI thread: its own handling, and the check after it.
struct KeyCost {
  double keyFaults = 0, keyCpuSeconds = 0, checkFaults = 0, checkCpuSeconds = 0;
};

// Types kKeys keys spread over the script, each with its check.
KeyCost typeKeys(OpenEditor& open, int lines) {
  // The first key lays out what typing needs once (the undo history, the caret's line).
  open.typeAndWaitForCheck(lines / 2);
  KeyCost cost;
  for (int k = 0; k < kKeys; ++k) {
    const auto use = open.typeAndWaitForCheck((k * 997 + 13) % lines);
    cost.keyFaults += double(use.key.faults) / kKeys;
    cost.keyCpuSeconds += use.key.cpuSeconds / kKeys;
    cost.checkFaults += double(use.check.faults) / kKeys;
    cost.checkCpuSeconds += use.check.cpuSeconds / kKeys;
  }
  return cost;
}

struct Levels {
  double before = 0, open = 0, after = 0;
};
Levels levels;

void BM_LeaveLongScript(benchmark::State& state) {
  for (auto _ : state) {
    // What a first editor loads once (fonts, the checker's tables) is part of the level before.
    {
      OpenEditor warm(kShortScript);
      typeKeys(warm, kShortScript);
    }
    const std::string pasted = VariedScript().lines(kLongScript);
    settle();
    levels.before = residentBytes();
    {
      OpenEditor open(script(kDefaultScript));
      open.paste(pasted);
      typeKeys(open, open.editor->field()->lines());
      levels.open = residentBytes();
    }
    settle();
    levels.after = residentBytes();
  }
  state.counters["kept_MB"] = (levels.after - levels.before) / 1e6;
  state.counters["open_MB"] = (levels.open - levels.before) / 1e6;
}
BENCHMARK(BM_LeaveLongScript)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// By the script's lines.
std::map<int, KeyCost> keyCosts;

void BM_TypeInto(benchmark::State& state) {
  const int lines = int(state.range(0));
  OpenEditor open(lines);
  KeyCost& cost = keyCosts[lines];
  for (auto _ : state) cost = typeKeys(open, lines);
  state.counters["key_faults"] = cost.keyFaults;
  state.counters["key_cpu_ms"] = cost.keyCpuSeconds * 1e3;
  state.counters["check_faults"] = cost.checkFaults;
  state.counters["check_cpu_ms"] = cost.checkCpuSeconds * 1e3;
}
BENCHMARK(BM_TypeInto)->Arg(kShortScript)->Arg(kLongScript)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_RedrawUnchanged(benchmark::State& state) {
  OpenEditor open(int(state.range(0)));
  for (auto _ : state) open.editor->setStrategy(open.strategy);
}
BENCHMARK(BM_RedrawUnchanged)->Arg(kShortScript)->Arg(kLongScript)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  velkan::returnFreedMemoryPromptly();  // as the app starts
  velkan::bench::TemporaryProfile profile;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const double opened = levels.open - levels.before, kept = levels.after - levels.before;
    if (opened > 0)
      std::printf(
          "resident memory: before %.1f MB, with a 10,000-line script pasted and typed into %.1f MB (+%.1f), after "
          "leaving it %.1f MB (+%.1f, goal <= 5 MB); ratio kept / opened: %.2f\n",
          levels.before / 1e6, levels.open / 1e6, opened / 1e6, levels.after / 1e6, kept / 1e6, kept / opened);
    if (keyCosts.count(kLongScript) && keyCosts.count(kShortScript)) {
      const KeyCost& longKey = keyCosts[kLongScript];
      const KeyCost& shortKey = keyCosts[kShortScript];
      std::printf(
          "UI thread per key, in 10,000 lines: the key %.1f page faults and %.2f ms CPU, its check %.1f and %.2f ms; "
          "in 100 lines: the key %.1f and %.2f ms, its check %.1f and %.2f ms; ratio of a key's faults long / short "
          "(one added to each): %.1f (goal: a handful at most)\n",
          longKey.keyFaults, longKey.keyCpuSeconds * 1e3, longKey.checkFaults, longKey.checkCpuSeconds * 1e3,
          shortKey.keyFaults, shortKey.keyCpuSeconds * 1e3, shortKey.checkFaults, shortKey.checkCpuSeconds * 1e3,
          (longKey.keyFaults + 1) / (shortKey.keyFaults + 1));
    }
    std::printf("redraw of an unchanged editor: %.1f us in 10,000 lines, %.2f us in 100 lines\n",
                figures.seconds("BM_RedrawUnchanged/10000") * 1e6, figures.seconds("BM_RedrawUnchanged/100") * 1e6);
  });
}
