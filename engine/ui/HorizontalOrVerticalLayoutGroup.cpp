// Row and column layout: sizes summed along the line and maxed across it, then handed out.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

namespace {
// Lays children out in a row or a column with one shared algorithm, where axis 0 is width and 1 is
// height. CalcAlongAxis gathers the children's sizes into the group's totals, and
// SetChildrenAlongAxis reads those totals back to divide the actual room, so for each axis the
// calculation must run before the placement. The two concrete groups differ only in the isVertical
// flag they pass, which decides whether an axis runs along the line or across it.
float Size(const RectTransform& r, int axis) {
  Rect rect = r.rect();
  return axis == 0 ? rect.width : rect.height;
}
}  // namespace

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(
    const RectTransform& child, int axis) const {
  bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
  bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  ChildSizes sizes{};
  if (!control) {
    // A child that sizes itself cannot shrink or grow, so its current size serves as both minimum
    // and preferred.
    sizes.min = sizes.preferred = Size(child, axis);
    sizes.flexible = 0;
  } else {
    auto s = LayoutUtility::GetSizes(child, axis);
    sizes = {s.min, s.preferred, s.flexible};
  }
  // This also applies to uncontrolled children: their cell grows while they keep their own size
  // and are aligned inside it.
  if (forceExpand) sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float padding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
  // True when the axis is not the line's own: height for a row, width for a column.
  bool across = isVertical != (axis == 1);
  for (const auto& child : rectChildren_) {
    ChildSizes s = GetChildSizes(*child, axis);
    if (across) {
      totalMin = std::max(s.min + padding, totalMin);
      totalPreferred = std::max(s.preferred + padding, totalPreferred);
      totalFlexible = std::max(s.flexible, totalFlexible);
    } else {
      totalMin += s.min + spacing_;
      totalPreferred += s.preferred + spacing_;
      totalFlexible += s.flexible;
    }
  }
  if (!across && !rectChildren_.empty()) {
    // The loop adds a gap after every child, one too many. Minimums of 50 and 70 with spacing 10
    // and padding 20 give 20 + 60 + 80 - 10 = 150.
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = Size(*rect(), axis);
  bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
  float alignment = GetAlignmentOnAxis(axis);
  bool across = isVertical != (axis == 1);
  float padding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  int count = static_cast<int>(rectChildren_.size());
  // Reversal only changes the order of visiting; rectChildren_ itself stays as it is.
  auto childAt = [&](int i) -> RectTransform& {
    return *rectChildren_[static_cast<size_t>(reverseArrangement_ ? count - 1 - i : i)];
  };

  if (across) {
    float inner = size - padding;
    for (int i = 0; i < count; ++i) {
      RectTransform& child = childAt(i);
      ChildSizes s = GetChildSizes(child, axis);
      // In a group of 200 with padding 20, a child with minimum 50 and preferred 100 gets 100, but
      // 180 if it is flexible.
      float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
      float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // Shifts the child by its share of the spare room: a child of 100 in a cell of 180 with
        // alignment 0.5 moves by 40.
        float offsetInCell = (required - Size(child, axis)) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
  float flexibleMultiplier = 0;
  float surplus = size - totalPreferred(axis);
  if (surplus > 0) {
    // With no flexible child to take the surplus, the whole line is moved by the alignment
    // instead; this test also keeps the division below from dividing by zero.
    if (totalFlexible(axis) == 0) {
      pos = GetStartOffset(axis, totalPreferred(axis) - padding);
    } else {
      // Room per unit of flexible size: a surplus of 90 over flexible sizes 1 and 2 gives 30, so
      // the children grow by 30 and 60.
      flexibleMultiplier = surplus / totalFlexible(axis);
    }
  }
  float minMaxLerp = 0;
  if (totalMin(axis) != totalPreferred(axis)) {
    // How far children move from minimum to preferred: totals of 100 and 200 in a group of 150
    // give 0.5, so a child of 40 to 80 gets 60. Below the total minimum it stays at 0, and the
    // children keep their minimums and overflow the group.
    minMaxLerp = std::clamp((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)), 0.0f, 1.0f);
  }
  for (int i = 0; i < count; ++i) {
    RectTransform& child = childAt(i);
    ChildSizes s = GetChildSizes(child, axis);
    float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - Size(child, axis)) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    // Advances by the cell, not by the child's own size, so an uncontrolled child does not shift
    // the ones after it.
    pos += childSize + spacing_;
  }
}

void HorizontalOrVerticalLayoutGroup::Transfer(Fields& f) {
  LayoutGroup::Transfer(f);
  f("spacing", spacing_);
  f("childForceExpandWidth", childForceExpandWidth_);
  f("childForceExpandHeight", childForceExpandHeight_);
  f("childControlWidth", childControlWidth_);
  f("childControlHeight", childControlHeight_);
  f("reverseArrangement", reverseArrangement_);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  // Height runs across a row, so the tallest child decides it.
  CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  // Width runs across a column, so here the widest child decides and the heights are summed.
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, true);
}

}  // namespace engine
