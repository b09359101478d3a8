#include "pages/strategy_template/detail/template_tag_map.h"

namespace velkan::strategy_template {

namespace {
TagMapSource& source() {
  static TagMapSource current;
  return current;
}
}  // namespace

void setTagMapSource(TagMapSource s) { source() = std::move(s); }

const std::map<std::int64_t, std::string>* registeredTagMap() { return source() ? source()() : nullptr; }

}  // namespace velkan::strategy_template
