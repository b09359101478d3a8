#include "pages/trade/rules/national_text.h"

#include <iconv.h>

#include <cerrno>

namespace velkan::gateway::rules::relay {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string utf8FromGb18030(std::string_view bytes) {
  std::string out;
  const iconv_t converter = iconv_open("UTF-8", "GB18030");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    // No converter for the set: its ASCII part is still ASCII.
    for (char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80)
        out += c;
      else
        out += kReplacement;
    }
    return out;
  }
  // A character of the set takes 1, 2 or 4 bytes and becomes at most 4 bytes of UTF-8; a byte
  // replaced becomes 3.
  std::string buffer(bytes.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* written = buffer.data();
    std::size_t room = buffer.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &written, &room);
    out.append(buffer.data(), static_cast<std::size_t>(written - buffer.data()));
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ, or EINVAL for a character cut off at the end: that byte is lost, the next read.
    out += kReplacement;
    ++in;
    --inLeft;
  }
  iconv_close(converter);
  return out;
}

}  // namespace velkan::gateway::rules::relay
