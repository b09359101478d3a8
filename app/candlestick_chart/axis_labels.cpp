/*
 * Places each label at the right edge, clamped into the pane, letting earlier kinds claim space so
 * that later labels overlapping them are dropped.
 */
#include "axis_labels.h"

#include <algorithm>

namespace velkan {

std::vector<std::optional<LabelBox>> layOutAxisLabels(double paneWidth, double paneHeight,
                                                      const std::vector<AxisLabel>& labels) {
  std::vector<std::optional<LabelBox>> out(labels.size());
  std::vector<LabelBox> standing;
  // There is one pass per kind, in the order they give way; within a kind, the earlier label in
  // the list wins.
  for (AxisLabelKind kind : {AxisLabelKind::cursor, AxisLabelKind::lastPrice, AxisLabelKind::grid}) {
    for (size_t i = 0; i < labels.size(); ++i) {
      const AxisLabel& label = labels[i];
      if (label.kind != kind) continue;
      // The min is applied first, so a label taller than the pane ends at top 0. Example: height
      // 12, pane 584, wanted top 578 gives 572.
      const double top = std::max(0.0, std::min(label.top, paneHeight - label.height));
      const LabelBox box{paneWidth - label.width, top, label.width, label.height};
      if (std::any_of(standing.begin(), standing.end(), [&](const LabelBox& b) { return b.overlaps(box); })) continue;
      standing.push_back(box);
      out[i] = box;
    }
  }
  return out;
}

}  // namespace velkan
