#pragma once
// Where the labels at a pane's price axis (its right edge) stand: the grid's values at the top and
// bottom of the range, the newest close's tag and the cursor's value. Each stands whole inside
// the pane, moved in from an edge rather than cut by it; where two would lie over each other the
// more telling one stays and the other is left out: the cursor's value, which follows the hand,
// over everything, the newest close over the grid's values. Pane coordinates, without Qt.
//
//   const auto placed = layOutAxisLabels(1000, 584, {{AxisLabelKind::grid, 40, 12, 572},
//                                                    {AxisLabelKind::lastPrice, 46, 12, 578}});
//   placed[0] == std::nullopt;  placed[1]->top == 572   // the tag, whole, over the grid's value

#include <optional>
#include <vector>

namespace velkan {

// In the order they give way: a label is left out where one of a kind before it stands.
enum class AxisLabelKind { cursor, lastPrice, grid };

struct LabelBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  // Boxes that only touch do not overlap.
  bool overlaps(const LabelBox& other) const {
    return left < other.right() && other.left < right() && top < other.bottom() && other.top < bottom();
  }
  bool operator==(const LabelBox&) const = default;
};

struct AxisLabel {
  AxisLabelKind kind;
  double width;
  double height;
  double top;  // where the label would stand: centred on its row, or beside its grid line
};

// The box of each label, right-aligned at the pane's right edge and moved inside the pane (a label
// taller than the pane stands at its top), in the order given; none for a label left out.
std::vector<std::optional<LabelBox>> layOutAxisLabels(double paneWidth, double paneHeight,
                                                      const std::vector<AxisLabel>& labels);

}  // namespace velkan
