// Base of the layout groups: padding inside the group's rectangle, where children sit when they take
// less room than there is (child alignment), and the list of children it lays out (active ones not
// marked to ignore layout). A group is also a layout element: it reports the sizes its children add
// up to, so groups nest and a content size fitter can fit a group to its children.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Text.h"

namespace engine {

// Insets from each edge of a rectangle.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public LayoutControllerBehaviour, public ILayoutElement, public ILayoutGroup {
 public:
  const RectOffset& padding() const { return padding_; }
  void SetPadding(RectOffset padding);
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment);

  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }

  // Collects the children it lays out; derived groups call this first.
  void CalculateLayoutInputHorizontal() override;

  // The children laid out in the last pass, in sibling order.
  const std::vector<std::shared_ptr<RectTransform>>& rectChildren() const { return rectChildren_; }

  void Transfer(Fields& fields) override;

 protected:
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Where children of `requiredSpaceWithoutPadding` total size start along the axis, from the left
  // (axis 0) or top (axis 1) edge, as the alignment places them in the free room.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1: the alignment's share of the free room that goes before the children.
  float GetAlignmentOnAxis(int axis) const;
  // Places a child `pos` from the left (axis 0) or top (axis 1) edge, sized `size` when given.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  float totalMin(int axis) const { return totalMin_[axis]; }
  float totalPreferred(int axis) const { return totalPreferred_[axis]; }
  float totalFlexible(int axis) const { return totalFlexible_[axis]; }

  // For setters of derived groups: change the field and ask for a new layout when it differs.
  template <typename V>
  void SetProperty(V& field, V value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<std::shared_ptr<RectTransform>> rectChildren_;

 private:
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

}  // namespace engine
