// A set of toggles of which at most one is on: turning one on turns the others off. Unless switching
// off is allowed, one stays on: the group turns its first toggle on when it starts with none, and
// refuses to turn off the last one on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class Toggle;

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool value) { allowSwitchOff_ = value; }

  // Turns every member but `toggle` off (with their events when `notify`). `toggle` must be a member.
  void NotifyToggleOn(const std::shared_ptr<Toggle>& toggle, bool notify = true);
  // Members register and unregister themselves as they are enabled and disabled.
  void RegisterToggle(const std::shared_ptr<Toggle>& toggle);
  void UnregisterToggle(const Toggle* toggle);
  bool AnyTogglesOn() const;
  // The members that are on, in the order they joined.
  std::vector<std::shared_ptr<Toggle>> ActiveToggles() const;
  std::shared_ptr<Toggle> GetFirstActiveToggle() const;
  // Turns every member off, even when switching off is not allowed.
  void SetAllTogglesOff(bool notify = true);
  // One member on when switching off is not allowed; never more than one.
  void EnsureValidState();
  // Live members in the order they joined.
  std::vector<std::shared_ptr<Toggle>> Toggles() const;

  void Start() override;
  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;

 private:
  bool allowSwitchOff_ = false;
  std::vector<std::weak_ptr<Toggle>> toggles_;
};

}  // namespace engine
