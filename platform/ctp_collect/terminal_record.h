#pragma once
// The collected items and the record they make (layout in ctp_collect.h).

#include <cstddef>
#include <optional>
#include <string>

namespace velkan::ctp_collect {

inline constexpr const char* kVersionTag = "VSI1";
inline constexpr char kSeparator = '@';
inline constexpr std::size_t kRecordCapacity = 270;

// One value per item; empty when it could not be read.
struct TerminalItems {
  std::optional<std::string> os;
  std::optional<std::string> hostName;
  std::optional<std::string> ipv4;
  std::optional<std::string> mac;
  std::optional<std::string> diskSerial;
  std::optional<std::string> cpu;
  std::optional<std::string> board;
  std::optional<std::string> boardSerial;
  std::optional<std::string> bios;
};

enum MissingBit : int {
  kMissingOs = 0x001,
  kMissingHostName = 0x002,
  kMissingIpv4 = 0x004,
  kMissingMac = 0x008,
  kMissingDiskSerial = 0x010,
  kMissingCpu = 0x020,
  kMissingBoard = 0x040,
  kMissingBoardSerial = 0x080,
  kMissingBios = 0x100,
};

// Blanks around dropped, "@", control characters and non-ASCII bytes replaced by "_", cut to `width`.
std::string cleanField(const std::string& value, std::size_t width);

// Writes the record into `buffer` (room for kRecordCapacity bytes), sets `length` and returns the
// code: the bits of the items that are absent or empty once cleaned.
int formatRecord(const TerminalItems& items, char* buffer, int& length);

}  // namespace velkan::ctp_collect
