#pragma once
// Hex text of a message's wire bytes, to compare with bytes produced by protoc.

#include <google/protobuf/message_lite.h>

#include <string>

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

}  // namespace velkan::gateway::rules::test
