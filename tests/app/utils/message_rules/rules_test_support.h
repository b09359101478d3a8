#pragma once
// Helpers of the rules tests: the hex text of a message's wire bytes (to compare with bytes
// produced by protoc), and label-map tables.

#include <google/protobuf/message_lite.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::test {

inline std::string hexOf(const google::protobuf::MessageLite& message) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : message.SerializeAsString()) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

struct LabelCase {
  std::int64_t code;
  std::optional<std::string_view> text;
};

inline void expectLabels(std::span<const Label> map, const std::vector<LabelCase>& cases) {
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(labelOf(map, c.code), c.text);
  }
}

// The codes of a map in the order it offers them.
inline std::vector<std::int64_t> codesOf(std::span<const Label> map) {
  std::vector<std::int64_t> codes;
  for (const Label& entry : map) codes.push_back(entry.code);
  return codes;
}

}  // namespace velkan::gateway::rules::test
