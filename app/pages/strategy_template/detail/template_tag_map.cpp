/*
 * Holds one process-wide tag map source; registeredTagMap calls it each time, giving an empty
 * TagMapRef while none is set.
 */
#include "pages/strategy_template/detail/template_tag_map.h"

namespace velkan::strategy_template {

namespace {
TagMapSource& source() {
  static TagMapSource current;
  return current;
}
}  // namespace

void setTagMapSource(TagMapSource s) { source() = std::move(s); }

TagMapRef registeredTagMap() { return source() ? source()() : TagMapRef{}; }

}  // namespace velkan::strategy_template
