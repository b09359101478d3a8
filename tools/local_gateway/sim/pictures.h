#pragma once
// Pictures the local gateway serves on its web responder: PNG files drawn here (the template
// covers), with no Qt.

#include <cstdint>
#include <functional>
#include <string>

namespace velkan::local_gateway::sim {

// A PNG of 8-bit RGB pixels; `row` fills the 3 × width bytes of row y. Rows are compressed as
// they come, so a large picture needs no buffer of its size.
std::string encodePng(int width, int height, const std::function<void(int y, std::uint8_t* rgb)>& row);

// A 2:1 cover of a strategy template: a colour wash chosen by `seed` with a price-like curve.
std::string templateCover(std::int64_t seed, int width = 640, int height = 320);

}  // namespace velkan::local_gateway::sim
