#pragma once
// Text of brokers' systems in the Chinese national character set (GB18030, of which GBK and
// GB2312 are parts), as UTF-8:
//
//   utf8FromGb18030("\xd2\xf8\xd0\xd0")   // "银行"
//
// Each byte that starts no character of the set, and a character cut off at the end, becomes
// U+FFFD; the rest of the text is still read.

#include <string>
#include <string_view>

namespace velkan::gateway::rules::relay {

std::string utf8FromGb18030(std::string_view bytes);

}  // namespace velkan::gateway::rules::relay
