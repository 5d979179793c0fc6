// LayoutElement: each change asks for the layout around the object to be redone.
#include "engine/ui/LayoutElement.h"

#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {
// Turns edits to a stored size override into layout requests. The setters pass through Change,
// which writes the field only when the value differs and reports that, so assigning the same
// number again costs no layout pass. Enabling, disabling and reparenting skip that test and always
// ask. No size is worked out here: the layout sweeps read the stored values later.
template <typename V>
bool Change(V& field, V value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void LayoutElement::SetDirty() {
  if (IsDestroyed()) return;
  // A transform that is not a RectTransform casts to null, and the rebuilder drops a null request.
  LayoutRebuilder::MarkLayoutForRebuild(std::dynamic_pointer_cast<RectTransform>(transform()));
}

void LayoutElement::SetIgnoreLayout(bool value) {
  if (Change(ignoreLayout_, value)) SetDirty();
}
void LayoutElement::SetMinWidth(float value) {
  if (Change(minWidth_, value)) SetDirty();
}
void LayoutElement::SetMinHeight(float value) {
  if (Change(minHeight_, value)) SetDirty();
}
void LayoutElement::SetPreferredWidth(float value) {
  if (Change(preferredWidth_, value)) SetDirty();
}
void LayoutElement::SetPreferredHeight(float value) {
  if (Change(preferredHeight_, value)) SetDirty();
}
void LayoutElement::SetFlexibleWidth(float value) {
  if (Change(flexibleWidth_, value)) SetDirty();
}
void LayoutElement::SetFlexibleHeight(float value) {
  if (Change(flexibleHeight_, value)) SetDirty();
}
// The priority decides which element on the object wins, so changing it can alter the resolved
// sizes even when no size here changed.
void LayoutElement::SetLayoutPriority(int value) {
  if (Change(layoutPriority_, value)) SetDirty();
}

void LayoutElement::OnEnable() {
  SetDirty();
}
void LayoutElement::OnDisable() {
  SetDirty();
}
void LayoutElement::OnTransformParentChanged() {
  SetDirty();
}

// Goes to the fields directly instead of through the setters, so nothing here asks for a layout;
// OnEnable does that.
void LayoutElement::Transfer(Fields& f) {
  Behaviour::Transfer(f);
  f("ignoreLayout", ignoreLayout_);
  f("minWidth", minWidth_);
  f("minHeight", minHeight_);
  f("preferredWidth", preferredWidth_);
  f("preferredHeight", preferredHeight_);
  f("flexibleWidth", flexibleWidth_);
  f("flexibleHeight", flexibleHeight_);
  f("layoutPriority", layoutPriority_);
}

}  // namespace engine
