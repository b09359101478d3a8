// Every seed and every input that once made the fuzzer fail runs again here on each build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_formula.h"

namespace {

TEST(FuzzCorpusTest, EveryKeptInputRunsCleanly) {
  int count = 0;
  for (const char* dir : {TARVINE_FUZZ_CORPUS, TARVINE_FUZZ_REGRESSIONS}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(fuzzFormula(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << entry.path();
      ++count;
    }
  }
  EXPECT_GT(count, 0);
}

}  // namespace
