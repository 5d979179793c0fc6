// Exposes the UI controls and their value-changed events to scripts.
#include "engine/ui/Controls_lua.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent_lua.h"
#include "lua/Binding.h"

namespace engine {

// Binds the event classes first, then each control, with its enum just ahead of the class whose
// properties use it. A property given a getter and a setter can be read and assigned by scripts;
// one given a getter alone, such as onValueChanged, has no setter, so a script can add listeners
// to the event but has no way here to replace it.
void RegisterControlsLua(lua_State* L) {
  // Events of the same value type share one class: a slider's and a scroll bar's are both floats.
  BindUIEventLua<UIEvent<float>, float>(L, "Engine.UI.FloatEvent");
  // Carries the new on/off state; Toggle's onValueChanged below is of this type.
  BindUIEventLua<UIEvent<bool>, bool>(L, "Engine.UI.BoolEvent");
  // Carries both axes in one value, as ScrollRect reports its horizontal and vertical position
  // together.
  BindUIEventLua<UIEvent<Vector2>, Vector2>(L, "Engine.UI.Vector2Event");

  // Slider and Scrollbar each declare a Direction of their own. The four names match, but the C++
  // types differ, so each is registered under its own script name.
  lua::Enum<Slider::Direction>(L, "Engine.UI.Slider.Direction")
      .Value("LeftToRight", Slider::Direction::LeftToRight)
      .Value("RightToLeft", Slider::Direction::RightToLeft)
      .Value("BottomToTop", Slider::Direction::BottomToTop)
      .Value("TopToBottom", Slider::Direction::TopToBottom);
  // The onValueChanged lambda returns a reference, so its result is the slider's own event object
  // and not a new one. The same form is used for the other controls below. SetValueWithoutNotify
  // is a method beside the value property because a property assignment leaves no room to choose
  // between the two setters.
  lua::Class<Slider>(L, "Engine.UI.Slider")
      .Base<Selectable>()
      .Property("direction", &Slider::direction, &Slider::SetDirection)
      .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
      .Property("value", &Slider::value, &Slider::SetValue)
      .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
      .Property("fillRect", &Slider::fillRect, &Slider::SetFillRect)
      .Property("handleRect", &Slider::handleRect, &Slider::SetHandleRect)
      .Property("onValueChanged", [](Slider& s) -> UIEvent<float>& { return s.onValueChanged(); })
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);

  // These values belong to Scrollbar::direction; Slider::Direction is a separate type even where
  // the names are the same.
  lua::Enum<Scrollbar::Direction>(L, "Engine.UI.Scrollbar.Direction")
      .Value("LeftToRight", Scrollbar::Direction::LeftToRight)
      .Value("RightToLeft", Scrollbar::Direction::RightToLeft)
      .Value("BottomToTop", Scrollbar::Direction::BottomToTop)
      .Value("TopToBottom", Scrollbar::Direction::TopToBottom);
  // Its onValueChanged is a UIEvent<float> like the slider's, so it needs no event class of its
  // own and relies on the FloatEvent binding made at the top.
  lua::Class<Scrollbar>(L, "Engine.UI.Scrollbar")
      .Base<Selectable>()
      .Property("direction", &Scrollbar::direction, &Scrollbar::SetDirection)
      .Property("size", &Scrollbar::size, &Scrollbar::SetSize)
      .Property("value", &Scrollbar::value, &Scrollbar::SetValue)
      .Property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps)
      .Property("handleRect", &Scrollbar::handleRect, &Scrollbar::SetHandleRect)
      .Property("onValueChanged", [](Scrollbar& s) -> UIEvent<float>& { return s.onValueChanged(); })
      .Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify);

  // Bound ahead of ScrollRect, whose movementType property reads and writes this type.
  lua::Enum<ScrollRect::MovementType>(L, "Engine.UI.ScrollRect.MovementType")
      .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
      .Value("Elastic", ScrollRect::MovementType::Elastic)
      .Value("Clamped", ScrollRect::MovementType::Clamped);
  // The base is Behaviour rather than Selectable, so the members scripts get from Selectable on a
  // slider or toggle are not inherited here. The normalizedPosition setter goes through a lambda
  // that takes one Vector2, the shape a property assignment supplies; the two single-axis
  // properties bind their setters directly.
  lua::Class<ScrollRect>(L, "Engine.UI.ScrollRect")
      .Base<Behaviour>()
      .Property("content", &ScrollRect::content, &ScrollRect::SetContent)
      .Property("viewport", &ScrollRect::viewport, &ScrollRect::SetViewport)
      .Property("horizontal", &ScrollRect::horizontal, &ScrollRect::SetHorizontal)
      .Property("vertical", &ScrollRect::vertical, &ScrollRect::SetVertical)
      .Property("movementType", &ScrollRect::movementType, &ScrollRect::SetMovementType)
      .Property("elasticity", &ScrollRect::elasticity, &ScrollRect::SetElasticity)
      .Property("inertia", &ScrollRect::inertia, &ScrollRect::SetInertia)
      .Property("decelerationRate", &ScrollRect::decelerationRate, &ScrollRect::SetDecelerationRate)
      .Property("scrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::SetScrollSensitivity)
      .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
      .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                [](ScrollRect& s, Vector2 v) { s.SetNormalizedPosition(v); })
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::SetHorizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::SetVerticalNormalizedPosition)
      .Property("horizontalScrollbar", &ScrollRect::horizontalScrollbar, &ScrollRect::SetHorizontalScrollbar)
      .Property("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::SetVerticalScrollbar)
      .Property("onValueChanged", [](ScrollRect& s) -> UIEvent<Vector2>& { return s.onValueChanged(); })
      .Method("StopMovement", &ScrollRect::StopMovement);

  // Also a plain Behaviour. Lambdas stand in where the C++ signature does not suit a script call:
  // UnregisterToggle receives a shared pointer and hands on the raw one, and the methods with a
  // notify flag take it as an optional.
  lua::Class<ToggleGroup>(L, "Engine.UI.ToggleGroup")
      .Base<Behaviour>()
      .Property("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::SetAllowSwitchOff)
      .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
      .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
      .Method("GetFirstActiveToggle", &ToggleGroup::GetFirstActiveToggle)
      .Method("NotifyToggleOn",
              [](ToggleGroup& g, std::shared_ptr<Toggle> t, std::optional<bool> notify) {
                // A default argument is not part of a member function's type, so the default is
                // supplied here: a script that leaves notify out gets true, and one that passes
                // false has false handed on.
                g.NotifyToggleOn(t, notify.value_or(true));
              })
      .Method("RegisterToggle", &ToggleGroup::RegisterToggle)
      .Method("UnregisterToggle",
              [](ToggleGroup& g, std::shared_ptr<Toggle> t) { g.UnregisterToggle(t.get()); })
      .Method("SetAllTogglesOff",
              [](ToggleGroup& g, std::optional<bool> notify) { g.SetAllTogglesOff(notify.value_or(true)); })
      .Method("EnsureValidState", &ToggleGroup::EnsureValidState);

  // Bound ahead of Toggle, whose toggleTransition property uses it.
  lua::Enum<Toggle::ToggleTransition>(L, "Engine.UI.Toggle.ToggleTransition")
      .Value("None", Toggle::ToggleTransition::None)
      .Value("Fade", Toggle::ToggleTransition::Fade);
  // The group property exchanges ToggleGroup objects, the class bound just above, and
  // onValueChanged uses the BoolEvent class. SetIsOnWithoutNotify is offered beside the isOn
  // property for scripts that need the other setter.
  lua::Class<Toggle>(L, "Engine.UI.Toggle")
      .Base<Selectable>()
      .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
      .Property("graphic", &Toggle::graphic, &Toggle::SetGraphic)
      .Property("group", &Toggle::group, &Toggle::SetGroup)
      .Property("toggleTransition", &Toggle::toggleTransition, &Toggle::SetToggleTransition)
      .Property("onValueChanged", [](Toggle& t) -> UIEvent<bool>& { return t.onValueChanged(); })
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

}  // namespace engine
