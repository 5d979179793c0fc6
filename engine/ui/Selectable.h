// Base of the interactive widgets: an interactable switch, a target graphic, and the selection state
// driven by pointer and selection events. Pressing a selectable selects it in the event system, which
// is how the view components know which widget was just tapped.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  const std::shared_ptr<Graphic>& targetGraphic() const { return targetGraphic_; }
  void SetTargetGraphic(std::shared_ptr<Graphic> graphic) { targetGraphic_ = std::move(graphic); }
  // Interactable and enabled on an active object.
  virtual bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  // Makes this the event system's selected object.
  void Select();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void Transfer(Fields& fields) override;

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  bool interactable_ = true;
  std::shared_ptr<Graphic> targetGraphic_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  using ButtonClickedEvent = UIEvent<>;

  ButtonClickedEvent& onClick() { return onClick_; }

  void OnPointerClick(PointerEventData& eventData) override;
  // Submitting a button presses it as a click does.
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Press();
  ButtonClickedEvent onClick_;
};

}  // namespace engine
