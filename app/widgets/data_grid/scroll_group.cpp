/*
 * Clamps negative offsets to zero and signals only when the offset really changes.
 */
#include "widgets/data_grid/scroll_group.h"

#include <algorithm>

namespace velkan {

void ScrollGroup::setOffset(int offset) {
  offset = std::max(0, offset);
  if (offset == offset_) return;
  offset_ = offset;
  emit offsetChanged(offset_);
}

}  // namespace velkan
