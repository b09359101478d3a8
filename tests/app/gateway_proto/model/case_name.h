#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace velkan::test {

// Test names from the `name` member of a table row, so a failing row names itself.
template <typename Row>
std::string caseName(const testing::TestParamInfo<Row>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

}  // namespace velkan::test
