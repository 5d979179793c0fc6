// Groups that line their children up in a row (horizontal) or a column (vertical), `spacing` apart.
// Along the line, children get their minimum size when room is short, grow towards their preferred
// size as room allows, and share what is left by their flexible sizes; across it, each child fills
// the room up to its preferred size (or all of it when flexible). A child size the group does not
// control stays as the child set it and only its position is driven. Forcing expansion treats every
// child as flexible.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float value) { SetProperty(spacing_, value); }
  bool childForceExpandWidth() const { return childForceExpandWidth_; }
  void SetChildForceExpandWidth(bool value) { SetProperty(childForceExpandWidth_, value); }
  bool childForceExpandHeight() const { return childForceExpandHeight_; }
  void SetChildForceExpandHeight(bool value) { SetProperty(childForceExpandHeight_, value); }
  bool childControlWidth() const { return childControlWidth_; }
  void SetChildControlWidth(bool value) { SetProperty(childControlWidth_, value); }
  bool childControlHeight() const { return childControlHeight_; }
  void SetChildControlHeight(bool value) { SetProperty(childControlHeight_, value); }
  // Lays children out from the last to the first.
  bool reverseArrangement() const { return reverseArrangement_; }
  void SetReverseArrangement(bool value) { SetProperty(reverseArrangement_, value); }

  void Transfer(Fields& fields) override;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  struct ChildSizes {
    float min, preferred, flexible;
  };
  ChildSizes GetChildSizes(const RectTransform& child, int axis) const;

  float spacing_ = 0;
  bool childForceExpandWidth_ = true;
  bool childForceExpandHeight_ = true;
  bool childControlWidth_ = true;
  bool childControlHeight_ = true;
  bool reverseArrangement_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace engine
