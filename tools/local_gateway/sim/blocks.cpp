/*
 * Defines the quote lists' fixed set of blocks and decides which instruments each one holds.
 * Membership is computed from instrument fields by holds rather than stored: only futures qualify,
 * named level-1 blocks use their own rule, and exchange children match on codeShort. blockMembers
 * filters the market by one block; blockOf searches all blocks in three passes of widening scope.
 * Returned pointers point into a static vector and stay valid.
 */
#include "local_gateway/sim/blocks.h"

#include <algorithm>

namespace velkan::local_gateway::sim {
namespace {

// Exact, case-sensitive match of the product id against a fixed list.
bool energyProduct(const std::string& productId) {
  static const std::vector<std::string> energy = {"sc", "nr", "ru", "MA", "TA", "FG", "SA"};
  return std::find(energy.begin(), energy.end(), productId) != energy.end();
}

bool holds(const Block& b, const Instrument& i) {
  if (i.productClass != kFutures) return false;
  // The level-1 blocks are matched by id; the commodity rule accepts every non-CFFEX future, so
  // the parent holds all its children's members.
  if (b.blockId == "main") return i.isMain;
  if (b.blockId == "financial") return i.exchangeId == "CFFEX";
  if (b.blockId == "energy") return i.isMain && energyProduct(i.productId);
  if (b.blockId == "commodity") return i.exchangeId != "CFFEX";
  // Exchange children match when codeShort equals the instrument's exchange id; a level-1 id not
  // named above holds nothing.
  return b.level == 2 && b.codeShort == i.exchangeId;
}

}  // namespace

// Built once on first call; children come right after their parent.
const std::vector<Block>& blocks() {
  static const std::vector<Block> list = {
      {1, "main", "主力合约", 1, "", "ZL", "主力"},
      {2, "commodity", "商品期货", 1, "", "SP", "商品"},
      {21, "shfe", "上期所", 2, "commodity", "SHFE", "上期所"},
      {22, "dce", "大商所", 2, "commodity", "DCE", "大商所"},
      {23, "czce", "郑商所", 2, "commodity", "CZCE", "郑商所"},
      {24, "ine", "上期能源", 2, "commodity", "INE", "上期能源"},
      {25, "gfex", "广期所", 2, "commodity", "GFEX", "广期所"},
      {3, "financial", "金融期货", 1, "", "JR", "中金所"},
      {4, "energy", "能源化工", 1, "", "NH", "能化"},
  };
  return list;
}

// Linear search by exact id; nullptr when none matches.
const Block* findBlock(std::string_view blockId) {
  for (const auto& b : blocks())
    if (b.blockId == blockId) return &b;
  return nullptr;
}

// Follows market.instruments() order; an unknown id gives an empty list.
std::vector<const Instrument*> blockMembers(const Market& market, std::string_view blockId) {
  std::vector<const Instrument*> out;
  const Block* b = findBlock(blockId);
  if (!b) return out;
  for (const auto& i : market.instruments())
    if (holds(*b, i)) out.push_back(&i);
  return out;
}

// A CFFEX future finds no exchange child in pass 0 and lands on financial in pass 1. Because
// commodity is listed before energy, a non-CFFEX future with no exchange child is put under
// commodity even when it is an energy main contract. Options and other non-futures return nullptr.
const Block* blockOf(const Market&, const Instrument& instrument) {
  // The narrowest block: an exchange, then a sector, and the main contracts only as a last resort.
  for (int pass = 0; pass < 3; ++pass)
    for (const auto& b : blocks()) {
      const bool wanted = pass == 0 ? b.level == 2 : pass == 1 ? b.level == 1 && b.blockId != "main" : true;
      if (wanted && holds(b, instrument)) return &b;
    }
  return nullptr;
}

}  // namespace velkan::local_gateway::sim
