// ContentSizeFitter.
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

// Assigning the mode already set returns before SetDirty, so repeated assignments ask for no new
// layout.
void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
  if (mode == horizontalFit_) return;
  horizontalFit_ = mode;
  SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
  if (mode == verticalFit_) return;
  verticalFit_ = mode;
  SetDirty();
}

// Axis 0 is the width and 1 the height. An Unconstrained axis returns before the rectangle is
// touched, so its size stays under manual control; a missing rectangle is skipped too.
void ContentSizeFitter::Fit(int axis) {
  FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
  if (mode == FitMode::Unconstrained) return;
  auto r = rect();
  if (!r) return;
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*r, axis)
                                        : LayoutUtility::GetPreferredSize(*r, axis);
  r->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                               size);
}

void ContentSizeFitter::SetLayoutHorizontal() {
  Fit(0);
}
void ContentSizeFitter::SetLayoutVertical() {
  Fit(1);
}

// Writes straight into the fields, past the setters, so reading them raises no SetDirty from here.
void ContentSizeFitter::Transfer(Fields& f) {
  LayoutControllerBehaviour::Transfer(f);
  f("horizontalFit", horizontalFit_);
  f("verticalFit", verticalFit_);
}

}  // namespace engine
