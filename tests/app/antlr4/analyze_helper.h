#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PythonAnalyzer.h"

namespace pytest {

// One analyzer for a whole test binary, as the app has one per editor.
inline velkan::code::PythonAnalyzer& analyzer() {
  static velkan::code::PythonAnalyzer instance({}, std::chrono::seconds(30));
  return instance;
}

inline std::vector<velkan::code::Issue> issuesOf(const std::string& text) {
  auto result = analyzer().analyzeAndWait(text);
  EXPECT_TRUE(result.has_value()) << "analysis cancelled";
  EXPECT_TRUE(!result || result->checked) << "the checker gave up";
  return result ? result->issues : std::vector<velkan::code::Issue>{};
}

}  // namespace pytest

namespace velkan::code {
inline std::ostream& operator<<(std::ostream& os, const Issue& issue) {
  return os << issue.line << ":" << issue.column << " " << issue.message;
}
}  // namespace velkan::code
