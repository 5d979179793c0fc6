// ToggleGroup: weak membership and the one-on rule.
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Keeps the members as weak pointers in joining order and enforces the one-on rule over them.
// NotifyToggleOn switches the others off through Toggle::Set, which in turn asks AnyTogglesOn
// whether a toggle may go off. Loops that switch toggles walk the locked copy from Toggles, so a
// listener that changes membership does not disturb them.
std::vector<std::shared_ptr<Toggle>> ToggleGroup::Toggles() const {
  std::vector<std::shared_ptr<Toggle>> out;
  for (auto& w : toggles_) {
    if (auto t = w.lock(); !IsNull(t)) out.push_back(std::move(t));
  }
  return out;
}

void ToggleGroup::RegisterToggle(const std::shared_ptr<Toggle>& toggle) {
  if (IsNull(toggle)) return;
  for (auto& w : toggles_) {
    // Joining twice keeps the first entry and its place in the order.
    if (w.lock() == toggle) return;
  }
  toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(const Toggle* toggle) {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [toggle](const std::weak_ptr<Toggle>& w) {
                                  auto t = w.lock();
                                  // Expired entries are swept out along with the one asked for.
                                  return !t || t.get() == toggle;
                                }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(const std::shared_ptr<Toggle>& toggle, bool notify) {
  auto members = Toggles();
  if (IsNull(toggle) || std::find(members.begin(), members.end(), toggle) == members.end()) {
    throw InvalidOperationException("the toggle \"" +
                                    (IsNull(toggle) ? std::string("null") : toggle->name()) +
                                    "\" is not in the toggle group \"" + name() + "\"");
  }
  for (auto& other : members) {
    // When Toggle calls this its own state is already on, so AnyTogglesOn is true and none of
    // these switches is refused.
    if (other != toggle) other->Set(false, notify);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  auto members = Toggles();
  return std::any_of(members.begin(), members.end(), [](const auto& t) { return t->isOn(); });
}

std::vector<std::shared_ptr<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<std::shared_ptr<Toggle>> on;
  for (auto& t : Toggles()) {
    if (t->isOn()) on.push_back(t);
  }
  return on;
}

std::shared_ptr<Toggle> ToggleGroup::GetFirstActiveToggle() const {
  auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allowed = allowSwitchOff_;
  // Without this, Set would refuse to turn off the last member that is on. The previous setting
  // returns after the loop.
  allowSwitchOff_ = true;
  for (auto& t : Toggles())
    t->Set(false, notify);
  allowSwitchOff_ = allowed;
}

void ToggleGroup::EnsureValidState() {
  auto members = Toggles();
  if (!allowSwitchOff_ && !AnyTogglesOn() && !members.empty()) members.front()->SetIsOn(true);
  auto on = ActiveToggles();
  // Starts at 1 to keep the earliest joined: with the second and third members on, the third goes
  // off.
  for (size_t i = 1; i < on.size(); ++i)
    on[i]->SetIsOn(false);
}

// Checks again with whichever toggles have registered by now.
void ToggleGroup::Start() {
  EnsureValidState();
}

void ToggleGroup::OnEnable() {
  EnsureValidState();
}

void ToggleGroup::Transfer(Fields& f) {
  Behaviour::Transfer(f);
  f("allowSwitchOff", allowSwitchOff_);
}

}  // namespace engine
