#pragma once
// The picture of an image verification code.

#include <string>

namespace velkan::local_gateway::sim {

// `digits` drawn on a speckled background as an uncompressed 24-bit BMP picture.
std::string drawCode(const std::string& digits);

}  // namespace velkan::local_gateway::sim
