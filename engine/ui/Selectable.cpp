// Selectable and Button.
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"

namespace engine {

bool Selectable::IsInteractable() const {
  // A canvas group can refuse interaction even when the widget's own switch is on.
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the priority: a selected widget under the pointer reports Selected,
  // or Pressed while held down, and one that cannot be used reports Disabled whatever the flags
  // say.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  auto system = EventSystem::current();
  // While the event system is already changing the selection the request is dropped, so a
  // selection handler cannot start a nested change through here.
  if (!system || system->alreadySelecting()) return;
  system->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) {
    if (auto system = EventSystem::current()) system->SetSelectedGameObject(gameObject(), &eventData);
  }
  // Recorded even when the widget cannot be used; currentSelectionState tests that first, so the
  // press does not show meanwhile.
  pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
}
void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
}
void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
}

void Selectable::Awake() {
  // A graphic that was already assigned is kept.
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  // The matching release, exit or deselect may not arrive while disabled, and a stale flag would
  // show the widget as pressed or highlighted once it is enabled again.
  pointerInside_ = pointerDown_ = hasSelection_ = false;
}

void Selectable::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("interactable", interactable_);
  fields("targetGraphic", targetGraphic_);
}

void Button::Press() {
  // Clicks and submits both come through here, so this one test covers the two.
  if (!IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
}

}  // namespace engine
