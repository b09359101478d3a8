#pragma once
// The blocks (market sectors) of the quote lists: four top-level blocks, one of them with one
// child per commodity exchange, and the instruments each block holds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "local_gateway/sim/market.h"

namespace velkan::local_gateway::sim {

struct Block {
  std::int64_t id = 0;
  std::string blockId;
  std::string name;
  int level = 1;
  std::string parentId;  // empty on level 1
  std::string codeShort;
  std::string marketNameShort;
};

// Each block once, a parent before its children.
const std::vector<Block>& blocks();
const Block* findBlock(std::string_view blockId);
// The futures of a block in listing order; a parent holds its children's; none for an
// unknown block.
std::vector<const Instrument*> blockMembers(const Market& market, std::string_view blockId);
// The narrowest block that lists the instrument (the block of its related instruments): its
// exchange's, else its sector's, the main contracts' last.
const Block* blockOf(const Market& market, const Instrument& instrument);

}  // namespace velkan::local_gateway::sim
