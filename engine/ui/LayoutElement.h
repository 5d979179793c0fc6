// Overrides the sizes an object reports to its parent's layout group, or takes it out of the group's
// layout altogether. A size left at -1 is not overridden.
#pragma once

#include "engine/ui/LayoutInterfaces.h"

namespace engine {

// Holds constant answers for the layout sweeps, which read them through the element and ignorer
// interfaces. Each size stands alone: a negative one falls through to the other elements on the
// object, while 0 is a real answer. With the default priority of 1 it outranks a layout group on
// the same object, which reports 0, so a minimum width of 80 here beats a group's 200 even though
// it is smaller.
class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool value);
  float minWidth() const override { return minWidth_; }
  void SetMinWidth(float value);
  float minHeight() const override { return minHeight_; }
  void SetMinHeight(float value);
  float preferredWidth() const override { return preferredWidth_; }
  void SetPreferredWidth(float value);
  float preferredHeight() const override { return preferredHeight_; }
  void SetPreferredHeight(float value);
  float flexibleWidth() const override { return flexibleWidth_; }
  void SetFlexibleWidth(float value);
  float flexibleHeight() const override { return flexibleHeight_; }
  void SetFlexibleHeight(float value);
  int layoutPriority() const override { return layoutPriority_; }
  void SetLayoutPriority(int value);

  // Both stay empty because the sizes are stored, not derived from children or content.
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

 private:
  void SetDirty();
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

}  // namespace engine
