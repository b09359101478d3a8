/*
 * Turns the collected items into one text record: the version tag, then each of the nine items in
 * a fixed order, each led by the separator. Every item is cleaned and cut to its width, so each
 * field stays one separator-free slice. formatRecord builds the record in a string, copies it into
 * the caller's buffer and reports in its code which items came out empty. The static_assert keeps
 * the widths and the buffer size in step: if a width grows past the capacity, the build fails.
 */
#include "ctp_collect/terminal_record.h"

#include <cstring>
#include <string>

namespace velkan::ctp_collect {

namespace {

struct Field {
  const std::optional<std::string>* value;
  std::size_t width;
  int missingBit;
};

// Widths of the items in record order.
constexpr std::size_t kWidths[] = {36, 32, 15, 17, 32, 36, 32, 24, 32};

// Longest possible record: the tag's 4 characters plus, per item, one separator and its full
// width. With the widths above that is 4 + 9 + 256 = 269, within the capacity of 270.
constexpr std::size_t recordLimit() {
  std::size_t n = std::char_traits<char>::length(kVersionTag);
  for (auto w : kWidths) n += 1 + w;
  return n;
}
static_assert(recordLimit() <= kRecordCapacity, "the record must fit the caller's buffer");

}  // namespace

// Trims first and replaces afterwards, so a value made only of blanks becomes empty and counts as
// missing. A value of control bytes alone survives as underscores. The cut to `width` comes last
// and counts bytes.
std::string cleanField(const std::string& value, std::size_t width) {
  const char* blanks = " \t\r\n\v\f";
  const auto first = value.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  const auto last = value.find_last_not_of(blanks);
  std::string out = value.substr(first, last - first + 1);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == kSeparator) c = '_';
  }
  if (out.size() > width) out.resize(width);
  return out;
}

int formatRecord(const TerminalItems& items, char* buffer, int& length) {
  const Field fields[] = {
      {&items.os, kWidths[0], kMissingOs},
      {&items.hostName, kWidths[1], kMissingHostName},
      {&items.ipv4, kWidths[2], kMissingIpv4},
      {&items.mac, kWidths[3], kMissingMac},
      {&items.diskSerial, kWidths[4], kMissingDiskSerial},
      {&items.cpu, kWidths[5], kMissingCpu},
      {&items.board, kWidths[6], kMissingBoard},
      {&items.boardSerial, kWidths[7], kMissingBoardSerial},
      {&items.bios, kWidths[8], kMissingBios},
  };
  int code = 0;
  std::string record = kVersionTag;
  for (const auto& f : fields) {
    // An absent item and one that is empty after cleaning get the same treatment. Both set the
    // item's bit and still add a separator, so every item keeps its position.
    const std::string text = f.value->has_value() ? cleanField(**f.value, f.width) : std::string();
    if (text.empty()) code |= f.missingBit;
    record += kSeparator;
    record += text;
  }
  // Copies only the record's bytes with no terminating zero; `length` is the caller's only measure
  // of the record.
  std::memcpy(buffer, record.data(), record.size());
  length = static_cast<int>(record.size());
  return code;
}

}  // namespace velkan::ctp_collect
