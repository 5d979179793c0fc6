// The toggle widget: an on/off switch flipped by a click or a submit, showing its graphic (a check
// mark) only while on. In a toggle group it is one of a set of which at most one is on.
#pragma once

#include <memory>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  // None shows and hides the graphic at once; Fade is accepted from scenes and behaves the same,
  // since nothing here draws over time.
  enum class ToggleTransition { None = 0, Fade = 1 };
  using ToggleEvent = UIEvent<bool>;

  Toggle() = default;
  ~Toggle() override;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged with the new state when it changes. In a group, turning one on turns the
  // others off; turning off the only one on is refused unless the group allows switching off.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  // Enabled while on and disabled while off, so its mesh is empty while the toggle is off.
  std::shared_ptr<Graphic> graphic() const { return graphic_.lock(); }
  void SetGraphic(const std::shared_ptr<Graphic>& graphic);
  ToggleTransition toggleTransition() const { return toggleTransition_; }
  void SetToggleTransition(ToggleTransition transition) { toggleTransition_ = transition; }

  std::shared_ptr<ToggleGroup> group() const { return group_.lock(); }
  // Leaves the old group and joins the new one (null: none); a toggle that is on turns the new
  // group's others off.
  void SetGroup(const std::shared_ptr<ToggleGroup>& group);

  ToggleEvent& onValueChanged() { return onValueChanged_; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void InternalToggle();
  void PlayEffect();
  std::shared_ptr<Toggle> Self();

  bool isOn_ = false;
  std::weak_ptr<Graphic> graphic_;
  ToggleTransition toggleTransition_ = ToggleTransition::Fade;
  std::weak_ptr<ToggleGroup> group_;
  ToggleEvent onValueChanged_;
};

}  // namespace engine
