#include "utils/message_rules/web_address.h"

#include <cctype>
#include <cstddef>

namespace velkan::gateway::rules {

bool isWebAddress(std::string_view text) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      // The prefixes are lowercase, so only the text is folded. The unsigned char cast keeps
      // `tolower` defined for bytes above 127.
      if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
  };
  std::size_t rest = 0;
  if (startsWithNoCase("https://")) {
    rest = 8;
  } else if (startsWithNoCase("http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow the scheme.
  return rest < text.size() && text[rest] != '/' && text[rest] != '?' && text[rest] != '#';
}

}  // namespace velkan::gateway::rules
