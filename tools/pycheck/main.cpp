// pycheck: checks Python scripts with the app's script checker and prints one
// line per issue, "file:line:column: message". Exits 1 when any file has an
// issue, 2 when a file cannot be read.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "PythonAnalyzer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: pycheck FILE...\n";
    return 2;
  }
  velkan::code::PythonAnalyzer analyzer;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::cerr << path << ": cannot read\n";
      status = 2;
      continue;
    }
    std::ostringstream content;
    content << file.rdbuf();
    const auto result = analyzer.analyzeAndWait(content.str());
    if (!result || !result->checked) {
      std::cout << path << ":1:1: not checked: the checker gave up on it (too long or too deeply nested)\n";
      if (status == 0) status = 1;
      continue;
    }
    for (const auto& issue : result->issues)
      std::cout << path << ':' << issue.line + 1 << ':' << issue.column + 1 << ": " << issue.message << '\n';
    if (!result->issues.empty() && status == 0) status = 1;
  }
  return status;
}
