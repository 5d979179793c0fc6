// Toggle: the on/off state, its graphic, and membership of a toggle group.
#include "engine/ui/Toggle.h"

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

// Changes from input and from the setters go through Set, which writes the state, lets an active
// group settle its other members, then updates the graphic and raises the event. Membership
// follows the enabled state: OnEnable joins the group, OnDisable and OnDestroy leave it, and
// SetGroup moves an active toggle between groups.
Toggle::~Toggle() = default;

std::shared_ptr<Toggle> Toggle::Self() {
  return std::static_pointer_cast<Toggle>(shared_from_this());
}

void Toggle::SetIsOn(bool value) {
  Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
  // An unchanged value ends here, so it raises no event and repeated calls between toggle and
  // group die out.
  if (value == isOn_) return;
  // Written before the group is consulted, because AnyTogglesOn reads it: if this was the only one
  // on, the group now counts none and the change is taken back.
  isOn_ = value;
  auto g = group();
  if (!IsNull(g) && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    if (isOn_) {
      g->NotifyToggleOn(Self(), notify);
    } else if (!g->allowSwitchOff() && !g->AnyTogglesOn()) {
      // The last one on stays on.
      isOn_ = true;
      return;
    }
  }
  PlayEffect();
  if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::SetGraphic(const std::shared_ptr<Graphic>& graphic) {
  graphic_ = graphic;
  PlayEffect();
}

void Toggle::SetGroup(const std::shared_ptr<ToggleGroup>& group) {
  if (auto old = this->group(); !IsNull(old)) old->UnregisterToggle(this);
  group_ = group;
  // While inactive only the reference is stored; OnEnable registers later.
  if (IsNull(group) || !isActiveAndEnabled()) return;
  group->RegisterToggle(Self());
  if (isOn_ && group->isActiveAndEnabled()) group->NotifyToggleOn(Self());
}

void Toggle::PlayEffect() {
  if (auto g = graphic(); !IsNull(g)) g->SetEnabled(isOn_);
}

void Toggle::InternalToggle() {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) {
  InternalToggle();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (auto g = group(); !IsNull(g)) {
    // Registration comes first because NotifyToggleOn throws for a toggle that is not a member.
    g->RegisterToggle(Self());
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(Self());
  }
  PlayEffect();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (auto g = group(); !IsNull(g)) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
  Selectable::OnDestroy();
  if (auto g = group(); !IsNull(g)) g->UnregisterToggle(this);
}

void Toggle::Transfer(Fields& f) {
  Selectable::Transfer(f);
  f("isOn", isOn_);
  f("graphic", graphic_);
  f("group", group_);
  f("toggleTransition", toggleTransition_);
  // Any stored value other than None is read as Fade, so 7 becomes 1.
  if (f.reading() && toggleTransition_ != ToggleTransition::None) toggleTransition_ = ToggleTransition::Fade;
}

}  // namespace engine
