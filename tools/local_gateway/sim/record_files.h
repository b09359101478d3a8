#pragma once
// Back-test record files as the download server holds them: each record's binary form followed
// by the separator, the whole gzip-compressed. Tests and benchmarks build their odd files from
// the same pieces.

#include <google/protobuf/message_lite.h>

#include <string>
#include <string_view>

namespace velkan::local_gateway::sim {

// Appends one record and its separator.
void appendRecord(std::string& file, const google::protobuf::MessageLite& record);
// One gzip member holding `raw`; level 1 (fast) to 9 (small).
std::string gzip(std::string_view raw, int level = 6);

template <typename Records>
std::string recordFile(const Records& records, int level = 6) {
  std::string raw;
  for (const auto& record : records) appendRecord(raw, record);
  return gzip(raw, level);
}

}  // namespace velkan::local_gateway::sim
