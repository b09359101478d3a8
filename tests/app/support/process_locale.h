#pragma once
// The C library's locale of the whole process, set for a test's scope: a number the app shows,
// sends or stores must read the same under locales with a decimal comma as under C.
//
//   for (const char* name : test::kNumberLocales) {
//     test::ProcessLocale locale(name);  // fails the test when the locale is not installed
//     EXPECT_EQ(decimalText(3143.5), "3,143.5");
//   }

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace velkan::test {

// German writes 3.143,5 and French 3 143,5; C writes 3143.5.
inline constexpr const char* kNumberLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "C"};

class ProcessLocale {
 public:
  explicit ProcessLocale(const char* name)
      : before_(std::setlocale(LC_ALL, nullptr)), trace_(__FILE__, __LINE__, std::string("locale ") + name) {
    // scripts/install-deps generates these locales: a missing one is a broken set-up, and the
    // test must not pass by running under C alone.
    if (!std::setlocale(LC_ALL, name))
      ADD_FAILURE() << "the locale " << name << " is not installed (scripts/install-deps generates it)";
  }
  ~ProcessLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  ProcessLocale(const ProcessLocale&) = delete;
  ProcessLocale& operator=(const ProcessLocale&) = delete;

 private:
  std::string before_;
  ::testing::ScopedTrace trace_;
};

}  // namespace velkan::test
