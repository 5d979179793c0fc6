// Exposes the immediate-mode GUI to scripts. Texts and GUIContent are both accepted where a control
// shows content; a style is a GUIStyle or the name of one of the skin's styles; GUILayout calls take
// their style and options (GUILayout.Width(100), ...) in any order after their own arguments.
#include "engine/imgui/GUI_lua.h"

#include <optional>
#include <variant>

#include "engine/imgui/Event.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/GUILayout.h"
#include "engine/imgui/GUISkin.h"
#include "engine/imgui/GUIStyle.h"
#include "lua/Binding.h"

namespace engine {
namespace {

using ContentArg = std::variant<std::string, std::shared_ptr<GUIContent>>;
using StyleArg = std::variant<std::shared_ptr<GUIStyle>, std::string>;
using StylePtr = std::shared_ptr<GUIStyle>;

// Returns a copy, so the control works on the text as it was at the call. A null GUIContent counts
// as empty content instead of an error.
GUIContent Content(const ContentArg& arg) {
  if (auto* text = std::get_if<std::string>(&arg)) return GUIContent(*text);
  const auto& content = std::get<std::shared_ptr<GUIContent>>(arg);
  return content ? *content : GUIContent();
}

// Looks the name up in the skin that is current at the time of the call, so the same string can
// give a different style after GUI.skin changes. An unknown name raises an argument error that
// quotes it; there is no fallback style.
StylePtr Named(const std::string& name) {
  auto style = GUI::skin()->FindStyle(name);
  if (!style) throw lua::ArgError("the GUI skin has no style named \"" + name + "\"");
  return style;
}

// Only a name goes through the skin lookup. A style object is handed on as the same shared
// pointer, without a null check.
StylePtr Style(const StyleArg& arg) {
  if (auto* name = std::get_if<std::string>(&arg)) return Named(*name);
  return std::get<StylePtr>(arg);
}

// The trailing arguments of a GUILayout call: a style, layout options, and for scroll views the
// two "always show" switches, in that order among the booleans.
struct Trailing {
  // Stays null when the call names no style, and that null is passed on to the GUILayout function.
  // If several styles are given, the last one wins.
  StylePtr style;
  std::vector<GUILayoutOption> options;
  // Filled in call order. Only BeginScrollView reads them; the other GUILayout bindings ignore
  // booleans.
  std::vector<bool> switches;
};

Trailing Parse(lua_State* L, const lua::Rest& rest) {
  Trailing out;
  for (const lua::Value& value : rest.values) {
    // An empty value is skipped entirely and does not hold a place among the switches: an empty
    // value followed by true makes true the first switch.
    if (!value) continue;
    // The checks below read from the Lua stack, so each value is pushed first and must be popped
    // again before the next one.
    value.Push(L);
    try {
      // lua_type reports the actual type without conversion, so a number is not mistaken for a
      // style name; it goes to the last branch, which accepts only an option or a style.
      int type = lua_type(L, -1);
      if (type == LUA_TBOOLEAN) {
        out.switches.push_back(lua_toboolean(L, -1) != 0);
      } else if (type == LUA_TSTRING) {
        out.style = Named(lua::Stack<std::string>::Get(L, -1));
      } else {
        auto item = lua::Stack<std::variant<GUILayoutOption, StylePtr>>::Get(L, -1);
        if (auto* option = std::get_if<GUILayoutOption>(&item)) {
          out.options.push_back(*option);
        } else {
          out.style = std::get<StylePtr>(item);
        }
      }
    } catch (...) {
      // Named and the typed reads can throw while the value is still on the stack. Popping it here
      // leaves the stack at the height it had before this value, as the normal path does.
      lua_pop(L, 1);
      throw;
    }
    lua_pop(L, 1);
  }
  return out;
}

}  // namespace

void RegisterGUILua(lua_State* L) {
  // Both spellings of a name map to the same enum value, so a script may compare with either. A
  // new event type needs an entry in both halves to keep that true.
  lua::Enum<EventType>(L, "Engine.EventType")
      .Value("MouseDown", EventType::MouseDown)
      .Value("MouseUp", EventType::MouseUp)
      .Value("MouseMove", EventType::MouseMove)
      .Value("MouseDrag", EventType::MouseDrag)
      .Value("KeyDown", EventType::KeyDown)
      .Value("KeyUp", EventType::KeyUp)
      .Value("ScrollWheel", EventType::ScrollWheel)
      .Value("Repaint", EventType::Repaint)
      .Value("Layout", EventType::Layout)
      .Value("Ignore", EventType::Ignore)
      .Value("Used", EventType::Used)
      // The lower-case spellings older scripts compare with.
      .Value("mouseDown", EventType::MouseDown)
      .Value("mouseUp", EventType::MouseUp)
      .Value("mouseMove", EventType::MouseMove)
      .Value("mouseDrag", EventType::MouseDrag)
      .Value("keyDown", EventType::KeyDown)
      .Value("keyUp", EventType::KeyUp)
      .Value("scrollWheel", EventType::ScrollWheel)
      .Value("repaint", EventType::Repaint)
      .Value("layout", EventType::Layout)
      .Value("ignore", EventType::Ignore)
      .Value("used", EventType::Used);

  // current, type, rawType, isMouse and isKey are bound with a getter alone, unlike the GUI
  // properties further down, which also pass a setter. Scripts mark an event as handled through
  // Use.
  lua::Class<Event>(L, "Engine.Event")
      .ByReference()
      .StaticProperty("current", &Event::current)
      .Property("type", &Event::type)
      .Property("rawType", &Event::rawType)
      .Property("isMouse", &Event::isMouse)
      .Property("isKey", &Event::isKey)
      .Field("mousePosition", &Event::mousePosition)
      .Field("delta", &Event::delta)
      .Field("button", &Event::button)
      .Field("keyCode", &Event::keyCode)
      .Field("character", &Event::character)
      .Field("clickCount", &Event::clickCount)
      .Method("Use", &Event::Use);

  lua::Class<RectOffset>(L, "Engine.RectOffset")
      .Function("New",
                [](std::optional<int> l, std::optional<int> r, std::optional<int> t, std::optional<int> b) {
                  // Omitted edges become 0, in the order left, right, top, bottom. New(4, 4, 2)
                  // therefore has a horizontal total of 8 and a vertical total of 2.
                  return RectOffset(l.value_or(0), r.value_or(0), t.value_or(0), b.value_or(0));
                })
      .Field("left", &RectOffset::left)
      .Field("right", &RectOffset::right)
      .Field("top", &RectOffset::top)
      .Field("bottom", &RectOffset::bottom)
      .Property("horizontal", &RectOffset::horizontal)
      .Property("vertical", &RectOffset::vertical)
      .Method("Add", &RectOffset::Add)
      .Method("Remove", &RectOffset::Remove);

  lua::Enum<TextClipping>(L, "Engine.TextClipping")
      .Value("Overflow", TextClipping::Overflow)
      .Value("Clip", TextClipping::Clip);

  lua::Class<GUIContent>(L, "Engine.GUIContent")
      .ByReference()
      .Function("New",
                [](std::optional<std::string> text, std::optional<std::string> tooltip) {
                  // Builds a shared object, the form ContentArg accepts next to a plain string;
                  // missing arguments become empty strings.
                  return std::make_shared<GUIContent>(text.value_or(""), tooltip.value_or(""));
                })
      .Field("text", &GUIContent::text)
      .Field("tooltip", &GUIContent::tooltip);

  // New returns the same shared pointer type that GUIStyle keeps its states in, starting with
  // black text and a clear background.
  lua::Class<GUIStyleState>(L, "Engine.GUIStyleState")
      .ByReference()
      .Function("New", [] { return std::make_shared<GUIStyleState>(); })
      .Field("textColor", &GUIStyleState::textColor)
      .Field("background", &GUIStyleState::background);

  lua::Class<GUIStyle>(L, "Engine.GUIStyle")
      .ByReference()
      // GUIStyle() is a blank style; GUIStyle(other) a copy of another, states included.
      .Function("New",
                [](std::optional<StylePtr> other) {
                  // The first test covers an omitted argument and the second a null style; either
                  // way the result is a blank style. A real style goes through Copy, which
                  // duplicates its six states, so editing the new style leaves the source
                  // unchanged.
                  return other && *other ? GUIStyle::Copy(**other) : std::make_shared<GUIStyle>();
                })
      .Field("name", &GUIStyle::name)
      .Field("normal", &GUIStyle::normal)
      .Field("hover", &GUIStyle::hover)
      .Field("active", &GUIStyle::active)
      .Field("onNormal", &GUIStyle::onNormal)
      .Field("onHover", &GUIStyle::onHover)
      .Field("onActive", &GUIStyle::onActive)
      .Field("padding", &GUIStyle::padding)
      .Field("margin", &GUIStyle::margin)
      .Field("fontSize", &GUIStyle::fontSize)
      .Field("font", &GUIStyle::font)
      .Field("wordWrap", &GUIStyle::wordWrap)
      .Field("richText", &GUIStyle::richText)
      .Field("alignment", &GUIStyle::alignment)
      .Field("clipping", &GUIStyle::clipping)
      .Field("fixedWidth", &GUIStyle::fixedWidth)
      .Field("fixedHeight", &GUIStyle::fixedHeight)
      .Field("stretchWidth", &GUIStyle::stretchWidth)
      .Field("stretchHeight", &GUIStyle::stretchHeight)
      .Property("lineHeight", &GUIStyle::lineHeight)
      .Method("CalcSize", [](const GUIStyle& s, ContentArg c) { return s.CalcSize(Content(c)); })
      .Method("CalcHeight",
              [](const GUIStyle& s, ContentArg c, float width) { return s.CalcHeight(Content(c), width); });

  // The field names match the styles a script can also reach by name through FindStyle. The static
  // lookups of the built-in and active skins are not bound here; scripts get the current skin from
  // GUI.skin.
  lua::Class<GUISkin>(L, "Engine.GUISkin")
      .Base<Behaviour>()
      .Field("box", &GUISkin::box)
      .Field("button", &GUISkin::button)
      .Field("toggle", &GUISkin::toggle)
      .Field("label", &GUISkin::label)
      .Field("window", &GUISkin::window)
      .Field("scrollView", &GUISkin::scrollView)
      .Field("horizontalScrollbar", &GUISkin::horizontalScrollbar)
      .Field("horizontalScrollbarThumb", &GUISkin::horizontalScrollbarThumb)
      .Field("verticalScrollbar", &GUISkin::verticalScrollbar)
      .Field("verticalScrollbarThumb", &GUISkin::verticalScrollbarThumb)
      .Method("FindStyle", &GUISkin::FindStyle);

  // Bound without members, so scripts treat an option as an opaque value: they get one from
  // GUILayout.Width and its siblings and pass it back, where Parse recognises it by type.
  lua::Class<GUILayoutOption>(L, "Engine.GUILayoutOption");

  // The style has a fixed place after the other arguments here, unlike in GUILayout, where Parse
  // finds it among the trailing ones. Content and style are converted before the GUI function is
  // entered, so an unknown style name raises its error before the control does anything.
  lua::Class<GUI>(L, "Engine.GUI")
      .Function("Label", [](Rect r, ContentArg c, StyleArg s) { GUI::Label(r, Content(c), Style(s)); })
      .Function("Box", [](Rect r, ContentArg c, StyleArg s) { GUI::Box(r, Content(c), Style(s)); })
      .Function("Button",
                [](Rect r, ContentArg c, StyleArg s) { return GUI::Button(r, Content(c), Style(s)); })
      .Function("Toggle", [](Rect r, bool v, ContentArg c,
                             StyleArg s) { return GUI::Toggle(r, v, Content(c), Style(s)); })
      .Function("Toolbar", [](Rect r, int selected, std::vector<std::string> texts,
                              StyleArg s) { return GUI::Toolbar(r, selected, texts, Style(s)); })
      .Function("Window",
                [](int id, Rect r, std::function<void(int)> fn, std::optional<std::string> title,
                   StyleArg s) { return GUI::Window(id, r, std::move(fn), title.value_or(""), Style(s)); })
      .Function("DragWindow",
                [](std::optional<Rect> r) {
                  // The two C++ overloads are chosen by whether a rectangle was given, because one
                  // binding has to serve both script forms.
                  if (r) {
                    GUI::DragWindow(*r);
                  } else {
                    GUI::DragWindow();
                  }
                })
      .Function("BringWindowToFront", &GUI::BringWindowToFront)
      .Function("BeginScrollView",
                [](Rect position, Vector2 scroll, Rect view, std::optional<bool> h, std::optional<bool> v) {
                  // Both "always show" switches are off unless given. The wheel argument of
                  // EndScrollView has the opposite default: leaving it out means true.
                  return GUI::BeginScrollView(position, scroll, view, h.value_or(false), v.value_or(false));
                })
      .Function("EndScrollView", [](std::optional<bool> wheel) { GUI::EndScrollView(wheel.value_or(true)); })
      .Function("BeginGroup", &GUI::BeginGroup)
      .Function("EndGroup", &GUI::EndGroup)
      .StaticProperty("color", &GUI::color, &GUI::SetColor)
      .StaticProperty("contentColor", &GUI::contentColor, &GUI::SetContentColor)
      .StaticProperty("backgroundColor", &GUI::backgroundColor, &GUI::SetBackgroundColor)
      .StaticProperty("depth", &GUI::depth, &GUI::SetDepth)
      .StaticProperty("enabled", &GUI::enabled, &GUI::SetEnabled)
      .StaticProperty("changed", &GUI::changed, &GUI::SetChanged)
      .StaticProperty("skin", &GUI::skin, &GUI::SetSkin);

  // Functions with trailing arguments take the calling lua_State as their first parameter and give
  // it to Parse, which needs that state's stack. They use this parameter and do not capture L from
  // the registration.
  lua::Class<GUILayout>(L, "Engine.GUILayout")
      .Function("Label",
                [](lua_State* s, ContentArg c, lua::Rest rest) {
                  // Parsing comes first, so a bad trailing argument raises its error before the
                  // control is reached.
                  auto t = Parse(s, rest);
                  GUILayout::Label(Content(c), t.style, t.options);
                })
      .Function("Box",
                [](lua_State* s, ContentArg c, lua::Rest rest) {
                  auto t = Parse(s, rest);
                  GUILayout::Box(Content(c), t.style, t.options);
                })
      .Function("Button",
                [](lua_State* s, ContentArg c, lua::Rest rest) {
                  auto t = Parse(s, rest);
                  return GUILayout::Button(Content(c), t.style, t.options);
                })
      .Function("Toggle",
                [](lua_State* s, bool value, ContentArg c, lua::Rest rest) {
                  auto t = Parse(s, rest);
                  return GUILayout::Toggle(value, Content(c), t.style, t.options);
                })
      .Function("Toolbar",
                [](lua_State* s, int selected, std::vector<std::string> texts, lua::Rest rest) {
                  auto t = Parse(s, rest);
                  // The button texts are a separate argument before the trailing ones, so they
                  // cannot be confused with a style name, which is also a string.
                  return GUILayout::Toolbar(selected, texts, t.style, t.options);
                })
      .Function("Space", &GUILayout::Space)
      .Function("FlexibleSpace", &GUILayout::FlexibleSpace)
      .Function("BeginHorizontal",
                [](lua_State* s, lua::Rest rest) {
                  // Must stay ahead of the Begin call: if an argument is rejected, no group has
                  // been opened and no EndHorizontal is owed. BeginVertical follows the same
                  // order.
                  auto t = Parse(s, rest);
                  GUILayout::BeginHorizontal(t.style, t.options);
                })
      .Function("EndHorizontal", &GUILayout::EndHorizontal)
      .Function("BeginVertical",
                [](lua_State* s, lua::Rest rest) {
                  auto t = Parse(s, rest);
                  GUILayout::BeginVertical(t.style, t.options);
                })
      .Function("EndVertical", &GUILayout::EndVertical)
      .Function("BeginArea", &GUILayout::BeginArea)
      .Function("EndArea", &GUILayout::EndArea)
      .Function("BeginScrollView",
                [](lua_State* s, Vector2 scroll, lua::Rest rest) {
                  auto t = Parse(s, rest);
                  // The switches are positional, horizontal first. A single true turns on only the
                  // horizontal one; asking for just the vertical one takes false, true. Styles and
                  // options may stand between them without changing this, since Parse collects
                  // booleans separately.
                  bool h = !t.switches.empty() && t.switches[0];
                  bool v = t.switches.size() > 1 && t.switches[1];
                  return GUILayout::BeginScrollView(scroll, h, v, t.options);
                })
      .Function("EndScrollView", &GUILayout::EndScrollView)
      .Function("Window",
                [](lua_State* s, int id, Rect r, std::function<void(int)> fn,
                   std::optional<std::string> title, lua::Rest rest) {
                  auto t = Parse(s, rest);
                  // The title has its own position ahead of the trailing arguments, so a style
                  // name has to come after it: passing "box" directly behind the function sets the
                  // title and not the style. An omitted title becomes an empty string. The
                  // callback is moved because this lambda has no further use for it.
                  return GUILayout::Window(id, r, std::move(fn), title.value_or(""), t.style, t.options);
                })
      .Function("Width", &GUILayout::Width)
      .Function("Height", &GUILayout::Height)
      .Function("MinWidth", &GUILayout::MinWidth)
      .Function("MaxWidth", &GUILayout::MaxWidth)
      .Function("MinHeight", &GUILayout::MinHeight)
      .Function("MaxHeight", &GUILayout::MaxHeight)
      .Function("ExpandWidth", &GUILayout::ExpandWidth)
      .Function("ExpandHeight", &GUILayout::ExpandHeight);

  // hotControl is bound with a setter, so script-made controls can take and release the pointer
  // with an id from GetControlID. GuiState numbers controls from 1 and starts hotControl at 0,
  // which leaves 0 to mean that no control holds it.
  lua::Class<GUIUtility>(L, "Engine.GUIUtility")
      .Function("GetControlID", &GUIUtility::GetControlID)
      .Function("GUIToScreenPoint", &GUIUtility::GUIToScreenPoint)
      .Function("ScreenToGUIPoint", &GUIUtility::ScreenToGUIPoint)
      .StaticProperty("hotControl", &GUIUtility::hotControl, &GUIUtility::SetHotControl);
}

}  // namespace engine
