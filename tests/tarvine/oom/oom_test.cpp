// Memory running out while a formula is parsed must leave nothing behind: every allocation of the
// parsing run time is counted, an allocation of the engine is made to fail at each point in turn,
// and once the calculator is gone the run time must hold no memory.
#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "calculator.h"

namespace {

// Allocations of operator new left before the armed one fails; negative when disarmed.
long failCountdown = -1;

// Blocks the parsing run time holds: each carries its size in a header so realloc can move it.
long runtimeLive = 0;
constexpr size_t kHeader = 16;

void* countedMalloc(size_t n) {
  char* p = static_cast<char*>(std::malloc(n + kHeader));
  if (!p) return nullptr;
  ++runtimeLive;
  return p + kHeader;
}
void* countedCalloc(size_t count, size_t n) {
  void* p = countedMalloc(count * n);
  if (p) std::memset(p, 0, count * n);
  return p;
}
void* countedRealloc(void* old, size_t n) {
  if (!old) return countedMalloc(n);
  char* p = static_cast<char*>(std::realloc(static_cast<char*>(old) - kHeader, n + kHeader));
  return p ? p + kHeader : nullptr;
}
void countedFree(void* p) {
  if (!p) return;
  --runtimeLive;
  std::free(static_cast<char*>(p) - kHeader);
}

}  // namespace

void* operator new(size_t n) {
  if (failCountdown == 0) {
    failCountdown = -1;
    throw std::bad_alloc();
  }
  if (failCountdown > 0) --failCountdown;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

TEST(OutOfMemoryTest, ParseFailingAnywhereLeaksNoSyntaxTree) {
  ts_set_allocator(countedMalloc, countedCalloc, countedRealloc, countedFree);
  const char* formula = "a := ma(close, 5) + ref(high, 1); b : if(a > 0, -a, sum(vol, 3)); c := b * 2;";
  int failures = 0;
  for (long at = 0; at < 2000; ++at) {
    {
      calculator::Calculator calc(8);
      failCountdown = at;
      try {
        calc.parse(formula);
      } catch (const std::bad_alloc&) {
        ++failures;
      }
      // Still armed: the whole parse ran before the armed allocation, so every point was tried.
      const bool finished = failCountdown >= 0;
      failCountdown = -1;
      if (finished) {
        EXPECT_EQ(runtimeLive > 0, true);  // the calculator's parser still lives here
        break;
      }
    }
    EXPECT_EQ(runtimeLive, 0) << "allocation " << at << " failed";
    runtimeLive = 0;
  }
  EXPECT_GT(failures, 0);
  ts_set_allocator(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
