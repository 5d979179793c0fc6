// Sizes its own rectangle, per axis, to the minimum or preferred size its object's layout elements
// report (a text's string, a group's children), or leaves that axis alone.
#pragma once

#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class ContentSizeFitter : public LayoutControllerBehaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return horizontalFit_; }
  void SetHorizontalFit(FitMode mode);
  FitMode verticalFit() const { return verticalFit_; }
  void SetVerticalFit(FitMode mode);

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  void Transfer(Fields& fields) override;

 private:
  void Fit(int axis);
  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine
