// Time to check the Python standard library with the script checker, against
// Python's own compile() over the same files, and a first (cold) analysis of
// each text against a second (warm) one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Python3Lexer.h"
#include "PythonAnalyzer.h"

namespace {

// The corpus root is fixed; if nothing loads from it, main prints a note and exits with success.
const char* kCorpus = "/usr/lib/python3.11";
using Clock = std::chrono::steady_clock;

// paths and texts share indices, one entry per file; lines counts newline characters over all
// texts.
struct Corpus {
  std::vector<std::string> paths;
  std::vector<std::string> texts;
  size_t lines = 0;
};

// Collects the command's whole standard output in chunks of up to 4095 characters; it is empty if
// the pipe could not be opened.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

const Corpus& corpus() {
  // Loaded once, on the first call. The manifest script is run with the Python executable and the
  // corpus root, and each output line contributes the part before its first tab as a file path, or
  // the whole line when there is no tab.
  static const Corpus loaded = [] {
    Corpus c;
    std::istringstream manifest(
        run(std::string("'") + PYTHON3_EXECUTABLE + "' '" + CORPUS_MANIFEST + "' '" + kCorpus + "'"));
    for (std::string line; std::getline(manifest, line);) {
      const std::string path = line.substr(0, line.find('\t'));
      // Files are read in binary mode so that their bytes reach the analyzer unchanged; a file
      // that cannot be opened still adds an empty text.
      std::ifstream file(path, std::ios::binary);
      std::ostringstream text;
      text << file.rdbuf();
      c.paths.push_back(path);
      c.texts.push_back(text.str());
      for (char ch : c.texts.back()) c.lines += ch == '\n' ? 1 : 0;
    }
    return c;
  }();
  return loaded;
}

// Seconds that Python's compile() takes over the corpus, measured inside
// Python so that starting the interpreter does not count; best of five.
double pythonCompileSeconds() {
  // A folder of our own, so that nobody else's file stands in for the script.
  char folder[] = "/tmp/python_checker_bench.XXXXXX";
  // mkdtemp replaces the Xs in place with a fresh name; on failure the measurement reports 0.
  if (mkdtemp(folder) == nullptr) return 0.0;
  const std::string list = std::string(folder) + "/files.txt";
  {
    std::ofstream out(list);
    for (const auto& path : corpus().paths) out << path << '\n';
  }
  const std::string script =
      "import sys,time\n"
      "srcs=[open(p,'rb').read() for p in open(sys.argv[1]).read().split()]\n"
      "best=1e9\n"
      "for _ in range(5):\n"
      "    t=time.perf_counter()\n"
      "    for s in srcs: compile(s,'f','exec',dont_inherit=True)\n"
      "    best=min(best,time.perf_counter()-t)\n"
      "print(best)\n";
  const std::string scriptPath = std::string(folder) + "/compile.py";
  std::ofstream(scriptPath) << script;
  const std::string out = run(std::string("'") + PYTHON3_EXECUTABLE + "' " + scriptPath + " " + list);
  std::remove(list.c_str());
  std::remove(scriptPath.c_str());
  rmdir(folder);
  // The script prints the best time in seconds; no output gives 0.
  return out.empty() ? 0.0 : std::stod(out);
}

double analyzeCorpusSeconds(velkan::code::PythonAnalyzer& analyzer) {
  const auto start = Clock::now();
  // DoNotOptimize keeps the analysis result from being discarded as unused.
  for (const auto& text : corpus().texts) benchmark::DoNotOptimize(analyzer.analyzeAndWait(text));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

velkan::code::PythonAnalyzer& analyzer() {
  // One analyzer serves the whole run, so caches filled by one pass are still there for the next.
  static velkan::code::PythonAnalyzer instance({}, std::chrono::seconds(60));
  return instance;
}

// Warm: every text of the corpus analysed again, DFAs filled.
void BM_AnalyzeCorpusWarm(benchmark::State& state) {
  // With manual time, each iteration reports the seconds it measured itself; the
  // iteration-invariant rate multiplies the corpus line count by the iterations and divides by the
  // total time, giving lines per second.
  for (auto _ : state) state.SetIterationTime(analyzeCorpusSeconds(analyzer()));
  state.counters["files"] = static_cast<double>(corpus().texts.size());
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(corpus().lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AnalyzeCorpusWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The lexer alone, in lines per second.
void BM_LexCorpus(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& text : corpus().texts) {
      antlr4::ANTLRInputStream input(text);
      Python3Lexer lexer(&input);
      // Without listeners, lexing errors are not printed; fill() lexes each text to its end.
      lexer.removeErrorListeners();
      antlr4::CommonTokenStream tokens(&lexer);
      tokens.fill();
      benchmark::DoNotOptimize(tokens.size());
    }
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(corpus().lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LexCorpus)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A machine without Python or the corpus exits with success instead of failing.
  if (corpus().texts.empty()) {
    std::cerr << "no corpus: needs python3 and " << kCorpus << "\n";
    return 0;
  }
  // One script first: its first analysis runs with empty DFAs.
  size_t pick = 0;
  // Takes the last path ending in /argparse.py; if none matches, the first file is used.
  for (size_t i = 0; i < corpus().paths.size(); ++i)
    if (corpus().paths[i].ends_with("/argparse.py")) pick = i;
  const std::string& sample = corpus().texts[pick];
  auto timed = [&sample] {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(analyzer().analyzeAndWait(sample));
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  // The order matters: the sample's first analysis runs while the caches are empty, then a warm
  // repeat, then a cold and a warm pass over the whole corpus.
  const double sampleCold = timed();
  const double sampleWarm = timed();
  const double cold = analyzeCorpusSeconds(analyzer());
  const double warm = analyzeCorpusSeconds(analyzer());
  const double python = pythonCompileSeconds();
  std::cout << "one script (" << corpus().paths[pick] << "): first analysis " << sampleCold << " ms, second "
            << sampleWarm << " ms\n";
  std::cout << "corpus: " << corpus().texts.size() << " files, " << corpus().lines << " lines\n"
            << "first pass (caches filling):   " << cold << " s\n"
            << "second pass (warm caches):     " << warm << " s\n"
            << "python compile():              " << python << " s\n"
            << "ratio warm analysis / python compile(): " << warm / python << "\n";
  // The registered benchmarks run after the passes above, so the warm-analysis benchmark finds the
  // shared analyzer's caches already filled.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
