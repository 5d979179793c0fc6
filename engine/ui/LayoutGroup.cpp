// LayoutGroup: the children it drives, alignment in the free room, and child placement from the
// top-left corner.
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

// Supplies the steps that derived groups build a layout from. The horizontal calculation gathers
// the children, the derived group adds up their sizes and stores the totals per axis, and the size
// getters report those to the parent. When placing, the group takes a start offset from padding
// and alignment, then sets each child from the left or top edge.
void LayoutGroup::SetPadding(RectOffset padding) {
  SetProperty(padding_, padding);
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
  SetProperty(childAlignment_, alignment);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // Cleared before the early return, so a group without a rectangle keeps no children from an
  // earlier pass. The list is filled only here, so vertical steps that use it rely on this having
  // run first.
  rectChildren_.clear();
  auto self = rect();
  if (!self) return;
  for (int i = 0; i < self->childCount(); ++i) {
    auto child = std::dynamic_pointer_cast<RectTransform>(self->GetChild(i));
    if (!child || !child->gameObject()->activeInHierarchy()) continue;
    if (LayoutUtility::IgnoresLayout(*child->gameObject())) continue;
    rectChildren_.push_back(std::move(child));
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

// Reads the anchor as a cell in rows of three: the remainder is the column, the quotient the row.
// Value 5 gives 5 % 3 = 2, so 1.0 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding +
                   static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  Rect r = rect()->rect();
  float available = axis == 0 ? r.width : r.height;
  // In a width of 300 with padding 10 left and 20 right, children of 200 leave 70, and centring
  // starts them at 10 + 35 = 45. The surplus goes negative when they don't fit: at width 200 it is
  // -30 and they start at -5.
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  // Without a given size the child keeps its current one and is only moved.
  Rect r = child.rect();
  SetChildAlongAxis(child, axis, pos, axis == 0 ? r.width : r.height);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                      size);
}

void LayoutGroup::Transfer(Fields& f) {
  LayoutControllerBehaviour::Transfer(f);
  f("paddingLeft", padding_.left);
  f("paddingRight", padding_.right);
  f("paddingTop", padding_.top);
  f("paddingBottom", padding_.bottom);
  f("childAlignment", childAlignment_);
}

}  // namespace engine
