#pragma once
// Code-to-label tables and the tones in which pages colour status texts. Texts are UTF-8;
// pages convert them.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velkan::gateway::rules {

// One entry of a label map: a code as the server sends it and the text pages show.
struct Label {
  std::int64_t code;
  std::string_view text;
};

// The label of a code, or nothing when the map lacks it; pages decide what an
// unknown code shows.
std::optional<std::string_view> labelOf(std::span<const Label> map, std::int64_t code);

// How a page colours a status text.
enum class Tone { Plain, Rise, Fall, Error, Hint, Success };

}  // namespace velkan::gateway::rules
