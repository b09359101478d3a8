// Every .py file of the installed Python standard library that Python itself
// compiles must check clean, unless it uses syntax beyond the grammar's level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analyze_helper.h"

namespace {

// Root of the library tree; the os.py probe and the manifest script are both given it.
const char* kCorpus = "/usr/lib/python3.11";

struct Entry {
  std::string path;
  std::string reasons;  // empty: within the grammar's level
};

// Runs the script named by CORPUS_MANIFEST under the interpreter in PYTHON3, passing the corpus
// root, and reads a path, a tab and a comma-separated reason list on each line. It returns empty
// when either variable is unset, when PYTHON3 is empty or when popen fails, and the test then
// skips.
std::vector<Entry> readManifest() {
  const char* python = std::getenv("PYTHON3");
  const char* script = std::getenv("CORPUS_MANIFEST");
  if (python == nullptr || script == nullptr || *python == '\0') return {};
  const std::string command = std::string("'") + python + "' '" + script + "' '" + kCorpus + "'";
  std::vector<Entry> entries;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string line;
  char buffer[4096];
  // fgets stops after 4095 bytes, so a longer line arrives in pieces that build up in line until
  // one ends in a newline; a last line without one is never used, and lines without a tab are
  // dropped.
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line += buffer;
    if (line.empty() || line.back() != '\n') continue;
    line.pop_back();
    const auto tab = line.find('\t');
    if (tab != std::string::npos) entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    line.clear();
  }
  pclose(pipe);
  return entries;
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

TEST(PythonCorpus, StandardLibraryChecksClean) {
  std::ifstream probe(std::string(kCorpus) + "/os.py");
  if (!probe) GTEST_SKIP() << "no Python 3.11 standard library at " << kCorpus;
  const std::vector<Entry> entries = readManifest();
  if (entries.empty()) GTEST_SKIP() << "python3 is not available to list the corpus";

  int clean = 0;
  int beyondLevel = 0;
  int beyondLevelParsedClean = 0;
  std::map<std::string, int> reasons;
  for (const Entry& entry : entries) {
    const auto issues = pytest::issuesOf(readFile(entry.path));
    if (entry.reasons.empty()) {
      // The streamed message, issues.front() included, is evaluated only when the expectation
      // fails, that is when issues is non-empty; issue lines and columns are zero-based, hence the
      // + 1.
      EXPECT_TRUE(issues.empty()) << entry.path << ":" << issues.front().line + 1 << ":" << issues.front().column + 1
                                  << ": " << issues.front().message;
      clean += issues.empty() ? 1 : 0;
      continue;
    }
    ++beyondLevel;
    beyondLevelParsedClean += issues.empty() ? 1 : 0;
    std::stringstream list(entry.reasons);
    for (std::string reason; std::getline(list, reason, ',');) ++reasons[reason];
  }
  std::cout << "corpus: " << entries.size() << " files Python compiles; " << clean
            << " within the grammar's level parsed clean; " << beyondLevel << " use newer syntax ("
            << beyondLevelParsedClean << " of them parse anyway)\n";
  for (const auto& [reason, count] : reasons) std::cout << "  " << reason << ": " << count << " files\n";
}

}  // namespace
