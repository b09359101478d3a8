// Every seed of the codec's fuzzer and every input that once made it fail runs again here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_codec.h"

namespace {

TEST(CodecFuzzCorpusTest, EveryKeptInputRunsCleanly) {
  int count = 0;
  for (const char* dir : {PLUGIN_FUZZ_CORPUS, PLUGIN_FUZZ_REGRESSIONS}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(fuzzCodec(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0) << entry.path();
      ++count;
    }
  }
  EXPECT_GT(count, 0);
}

}  // namespace
