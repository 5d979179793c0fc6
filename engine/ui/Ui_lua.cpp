// Exposes canvases, graphics, images, buttons, the event system and input to scripts.
#include "engine/ui/Ui_lua.h"

#include "engine/bundle/Texture2D.h"
#include "engine/core/Camera.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lua/Binding.h"

namespace engine {

namespace {
using ClickEvent = Button::ButtonClickedEvent;

// Listeners are keyed by their Lua function so that RemoveListener(fn) finds the one AddListener(fn) added.
void AddListener(ClickEvent& event, lua_State* L, lua::Value fn) {
  // Refuses a wrong argument at the call that passes it, so the script's error points there and
  // not at a later click, when lua::Call would run the value.
  if (fn.Type() != LUA_TFUNCTION) throw lua::ArgError("AddListener takes a function");
  // Slot 1 of the Lua stack holds the event and slot 2 the function, whose address becomes the
  // key. The closure keeps its own copy of fn, since the stack slot is gone once this call
  // returns. The key identifies a function object, not its source text: a script has to keep the
  // function it added in a variable to be able to remove it later.
  event.AddListener([fn] { lua::Call(fn); }, lua_topointer(L, 2));
}
// The value parameter is unnamed because the key is read from the stack instead. It has to come
// from the same slot and the same lua_topointer call as in AddListener, or the two keys would
// never match.
void RemoveListener(ClickEvent& event, lua_State* L, lua::Value) {
  event.RemoveListenerByKey(lua_topointer(L, 2));
}
}  // namespace

void RegisterUiLua(lua_State* L) {
  // Bound by reference so that a script works on the button's own event. The two listener
  // functions above take the lua_State as well, which gives them access to the raw argument for
  // the key.
  lua::Class<ClickEvent>(L, "Engine.UI.ButtonClickedEvent")
      .ByReference()
      .Method("AddListener", &AddListener)
      .Method("RemoveListener", &RemoveListener)
      .Method("RemoveAllListeners", &ClickEvent::RemoveAllListeners)
      .Method("GetListenerCount", &ClickEvent::GetListenerCount)
      .Method("Invoke", [](ClickEvent& e) { e.Invoke(); });

  lua::Enum<RenderMode>(L, "Engine.RenderMode")
      .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
      .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
      .Value("WorldSpace", RenderMode::WorldSpace);

  // Settings with a setter are written through it, so a script's assignment runs the same code as
  // a C++ caller's. The root canvas queries have a getter alone. ForceUpdateCanvases is bound as a
  // function of the class and takes no canvas.
  lua::Class<Canvas>(L, "Engine.Canvas")
      .Base<Behaviour>()
      .Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
      .Property("worldCamera", &Canvas::worldCamera, &Canvas::SetWorldCamera)
      .Property("planeDistance", &Canvas::planeDistance, &Canvas::SetPlaneDistance)
      .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
      .Property("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting)
      .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
      .Property("isRootCanvas", &Canvas::isRootCanvas)
      .Property("rootCanvas", &Canvas::rootCanvas)
      .Function("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);

  using Scaler = CanvasScaler;
  // The scaler's three enums are bound before the class whose fields use them. Their script names
  // nest under the scaler's name, which keeps a short name such as Unit from standing alone among
  // the engine's types.
  lua::Enum<Scaler::ScaleMode>(L, "Engine.UI.CanvasScaler.ScaleMode")
      .Value("ConstantPixelSize", Scaler::ScaleMode::ConstantPixelSize)
      .Value("ScaleWithScreenSize", Scaler::ScaleMode::ScaleWithScreenSize)
      .Value("ConstantPhysicalSize", Scaler::ScaleMode::ConstantPhysicalSize);
  lua::Enum<Scaler::ScreenMatchMode>(L, "Engine.UI.CanvasScaler.ScreenMatchMode")
      .Value("MatchWidthOrHeight", Scaler::ScreenMatchMode::MatchWidthOrHeight)
      .Value("Expand", Scaler::ScreenMatchMode::Expand)
      .Value("Shrink", Scaler::ScreenMatchMode::Shrink);
  lua::Enum<Scaler::Unit>(L, "Engine.UI.CanvasScaler.Unit")
      .Value("Centimeters", Scaler::Unit::Centimeters)
      .Value("Millimeters", Scaler::Unit::Millimeters)
      .Value("Inches", Scaler::Unit::Inches)
      .Value("Points", Scaler::Unit::Points)
      .Value("Picas", Scaler::Unit::Picas);
  // Unlike the canvas properties above, these are bound as fields, so an assignment from a script
  // runs no setter. The resulting factor is exposed separately through the CurrentScaleFactor
  // getter.
  lua::Class<Scaler>(L, "Engine.UI.CanvasScaler")
      .Base<Behaviour>()
      .Field("uiScaleMode", &Scaler::uiScaleMode)
      .Field("scaleFactor", &Scaler::scaleFactor)
      .Field("referencePixelsPerUnit", &Scaler::referencePixelsPerUnit)
      .Field("referenceResolution", &Scaler::referenceResolution)
      .Field("screenMatchMode", &Scaler::screenMatchMode)
      .Field("matchWidthOrHeight", &Scaler::matchWidthOrHeight)
      .Field("physicalUnit", &Scaler::physicalUnit)
      .Field("fallbackScreenDPI", &Scaler::fallbackScreenDPI)
      .Field("defaultSpriteDPI", &Scaler::defaultSpriteDPI)
      .Property("currentScaleFactor", &Scaler::CurrentScaleFactor);

  // Bound ahead of Image, Text and RawImage, which name it as their base and so need not repeat
  // colour, raycast or dirty members. The tween registration opens this class again under the same
  // name to add its methods; the two names have to stay equal.
  lua::Class<Graphic>(L, "Engine.UI.Graphic")
      .Base<Behaviour>()
      .Property("color", &Graphic::color, &Graphic::SetColor)
      .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget)
      .Property("rectTransform", &Graphic::rectTransform)
      .Property("canvas", &Graphic::canvas)
      .Method("SetAllDirty", &Graphic::SetAllDirty)
      .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
      .Method("SetLayoutDirty", &Graphic::SetLayoutDirty)
      .Method("SetMaterialDirty", &Graphic::SetMaterialDirty);

  lua::Enum<Image::Type>(L, "Engine.UI.Image.Type")
      .Value("Simple", Image::Type::Simple)
      .Value("Sliced", Image::Type::Sliced)
      .Value("Tiled", Image::Type::Tiled)
      .Value("Filled", Image::Type::Filled);
  // Assignments go through the setters of Image, while colour and the dirty calls come from the
  // Graphic base.
  lua::Class<Image>(L, "Engine.UI.Image")
      .Base<Graphic>()
      .Property("sprite", &Image::sprite, &Image::SetSprite)
      .Property("type", &Image::type, &Image::SetType)
      .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect)
      .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
      .Method("SetNativeSize", &Image::SetNativeSize);

  lua::Enum<TextAnchor>(L, "Engine.TextAnchor")
      .Value("UpperLeft", TextAnchor::UpperLeft)
      .Value("UpperCenter", TextAnchor::UpperCenter)
      .Value("UpperRight", TextAnchor::UpperRight)
      .Value("MiddleLeft", TextAnchor::MiddleLeft)
      .Value("MiddleCenter", TextAnchor::MiddleCenter)
      .Value("MiddleRight", TextAnchor::MiddleRight)
      .Value("LowerLeft", TextAnchor::LowerLeft)
      .Value("LowerCenter", TextAnchor::LowerCenter)
      .Value("LowerRight", TextAnchor::LowerRight);
  // The text setter is wrapped in a lambda that takes a std::string by value, so the binding
  // converts the script's string to an owned copy that lives through the SetText call. The
  // preferred sizes are results of the text and its settings, hence getters without setters.
  lua::Class<Text>(L, "Engine.UI.Text")
      .Base<Graphic>()
      .Property("text", &Text::text, [](Text& t, std::string v) { t.SetText(v); })
      .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
      .Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
      .Property("alignment", &Text::alignment, &Text::SetAlignment)
      .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
      .Property("preferredWidth", &Text::preferredWidth)
      .Property("preferredHeight", &Text::preferredHeight);

  lua::Class<RawImage>(L, "Engine.UI.RawImage")
      .Base<Graphic>()
      .Property("texture", &RawImage::texture, &RawImage::SetTexture)
      .Property("uvRect", &RawImage::uvRect, &RawImage::SetUvRect);
  // Alpha is a plain field here, and it is also what a group's TweenFade animates. A script that
  // assigns it while such a fade runs competes with the tween for the same value.
  lua::Class<CanvasGroup>(L, "Engine.CanvasGroup")
      .Base<Behaviour>()
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

  // "interactable" is the property a script reads and sets, while IsInteractable is a separate
  // query bound as a method. Button below builds on this class, so it is bound first.
  lua::Class<Selectable>(L, "Engine.UI.Selectable")
      .Base<Behaviour>()
      .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
      .Property("targetGraphic", &Selectable::targetGraphic, &Selectable::SetTargetGraphic)
      .Method("IsInteractable", &Selectable::IsInteractable)
      .Method("Select", &Selectable::Select);

  // The explicit reference return type matters: with a deduced type the lambda would return the
  // event by value, and a listener added from a script would land on a copy and not on the button.
  lua::Class<Button>(L, "Engine.UI.Button")
      .Base<Selectable>()
      .Property("onClick", [](Button& b) -> ClickEvent& { return b.onClick(); });

  // "current" belongs to the class and is read without an instance; the other entries need an
  // event system to act on.
  lua::Class<EventSystem>(L, "Engine.EventSystems.EventSystem")
      .Base<Behaviour>()
      .StaticProperty("current", &EventSystem::current)
      .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
      .Property("alreadySelecting", &EventSystem::alreadySelecting)
      .Property("pixelDragThreshold", &EventSystem::pixelDragThreshold, &EventSystem::SetPixelDragThreshold)
      .Method("SetSelectedGameObject",
              [](EventSystem& es, std::shared_ptr<GameObject> go) { es.SetSelectedGameObject(go); })
      .Method("IsPointerOverGameObject", [](const EventSystem& es, std::optional<int> id) {
        // The pointer id is optional for scripts. A call without one passes -1, while an explicit
        // 0 is passed on as 0, because value_or replaces an absent value and not a zero.
        return es.IsPointerOverGameObject(id.value_or(-1));
      });

  // Scripts can name just the keys listed here. A key added to the C++ enum needs its own line
  // below before a script can use it by name.
  lua::Enum<KeyCode> keys(L, "Engine.KeyCode");
  keys.Value("None", KeyCode::None)
      .Value("Backspace", KeyCode::Backspace)
      .Value("Tab", KeyCode::Tab)
      .Value("Return", KeyCode::Return)
      .Value("Escape", KeyCode::Escape)
      .Value("Space", KeyCode::Space)
      .Value("Delete", KeyCode::Delete)
      .Value("KeypadEnter", KeyCode::KeypadEnter)
      .Value("UpArrow", KeyCode::UpArrow)
      .Value("DownArrow", KeyCode::DownArrow)
      .Value("RightArrow", KeyCode::RightArrow)
      .Value("LeftArrow", KeyCode::LeftArrow)
      .Value("F1", KeyCode::F1)
      .Value("Mouse0", KeyCode::Mouse0)
      .Value("Mouse1", KeyCode::Mouse1)
      .Value("Mouse2", KeyCode::Mouse2);

  // Bound ahead of Touch, whose phase field has this type.
  lua::Enum<TouchPhase>(L, "Engine.TouchPhase")
      .Value("Began", TouchPhase::Began)
      .Value("Moved", TouchPhase::Moved)
      .Value("Stationary", TouchPhase::Stationary)
      .Value("Ended", TouchPhase::Ended)
      .Value("Canceled", TouchPhase::Canceled);
  lua::Class<Touch>(L, "Engine.Touch")
      .Field("fingerId", &Touch::fingerId)
      .Field("position", &Touch::position)
      .Field("deltaPosition", &Touch::deltaPosition)
      .Field("phase", &Touch::phase)
      .Field("tapCount", &Touch::tapCount);

  // Input has no instance: its queries are functions and its state is read through static getters.
  // Functions are bound by address, so giving one of them an overload would make that address
  // ambiguous and call for a cast or a lambda here.
  lua::Class<Input>(L, "Engine.Input")
      .Function("GetKeyDown", &Input::GetKeyDown)
      .Function("GetKey", &Input::GetKey)
      .Function("GetKeyUp", &Input::GetKeyUp)
      .Function("GetMouseButtonDown", &Input::GetMouseButtonDown)
      .Function("GetMouseButton", &Input::GetMouseButton)
      .Function("GetMouseButtonUp", &Input::GetMouseButtonUp)
      .Function("GetTouch", &Input::GetTouch)
      .StaticProperty("mousePosition", &Input::mousePosition)
      .StaticProperty("touchCount", &Input::touchCount)
      .StaticProperty("touches", &Input::touches)
      .StaticProperty("anyKeyDown", &Input::anyKeyDown)
      .StaticProperty("inputString", [] { return Input::inputString(); })
      .StaticProperty("acceleration", &Input::acceleration);
}

}  // namespace engine
