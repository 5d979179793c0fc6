// The frame's GUI events, read from this frame's input, and the passes over OnGUI and the windows.
#include "engine/imgui/GUIPass.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/imgui/GUI.h"
#include "engine/imgui/detail/GuiState.h"
#include "engine/ui/Input.h"

namespace engine {
namespace {

using detail::Gui;
using detail::GuiWindow;

// Keys that reach OnGUI as key events, with the text they type.
struct KeyText {
  KeyCode key;
  const char* text;
};
std::vector<KeyText> Keys() {
  std::vector<KeyText> keys = {
      {KeyCode::Backspace, ""},     {KeyCode::Tab, "\t"},     {KeyCode::Return, "\n"},
      {KeyCode::Escape, ""},        {KeyCode::Space, " "},    {KeyCode::Delete, ""},
      {KeyCode::KeypadEnter, "\n"}, {KeyCode::UpArrow, ""},   {KeyCode::DownArrow, ""},
      {KeyCode::RightArrow, ""},    {KeyCode::LeftArrow, ""}, {KeyCode::F1, ""}};
  static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int i = 0; i < 10; ++i)
    keys.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), digits[i]});
  static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                  "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  for (int i = 0; i < 26; ++i)
    keys.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), letters[i]});
  return keys;
}

Event MouseEvent(EventType type, Vector2 at, int button) {
  Event e(type);
  e.screenMousePosition = at;
  e.mousePosition = at;
  e.button = button;
  return e;
}

// The frame's input as GUI events: the pointer's motion (a drag while a button stays held), then
// presses, releases, the wheel and keys. Input holds one state per frame, so a press and a release
// in one frame both happen at the frame's last pointer position.
std::vector<Event> CollectEvents() {
  auto& g = Gui();
  Vector3 raw = Input::mousePosition();
  Vector2 at(raw.x, static_cast<float>(Screen::height()) - raw.y);
  std::vector<Event> events;
  int heldBefore = -1;
  for (int b = 0; b < 3 && heldBefore < 0; ++b) {
    if (Input::GetMouseButton(b) && !Input::GetMouseButtonDown(b)) heldBefore = b;
  }
  if (g.lastMouse && !(at == *g.lastMouse)) {
    Event move = MouseEvent(heldBefore >= 0 ? EventType::MouseDrag : EventType::MouseMove, at,
                            std::max(0, heldBefore));
    move.delta = at - *g.lastMouse;
    events.push_back(move);
  }
  g.lastMouse = at;
  for (int b = 0; b < 3; ++b) {
    if (Input::GetMouseButtonDown(b)) events.push_back(MouseEvent(EventType::MouseDown, at, b));
  }
  for (int b = 0; b < 3; ++b) {
    if (Input::GetMouseButtonUp(b)) events.push_back(MouseEvent(EventType::MouseUp, at, b));
  }
  Vector2 wheel = Input::mouseScrollDelta();
  if (wheel.x != 0 || wheel.y != 0) {
    Event e = MouseEvent(EventType::ScrollWheel, at, 0);
    e.delta = Vector2(wheel.x, -wheel.y);  // a turn away from the user scrolls down the page
    events.push_back(e);
  }
  static const std::vector<KeyText> keys = Keys();
  for (const KeyText& k : keys) {
    if (Input::GetKeyDown(k.key)) {
      Event e = MouseEvent(EventType::KeyDown, at, 0);
      e.keyCode = k.key;
      e.character = k.text;
      events.push_back(e);
    }
  }
  for (const KeyText& k : keys) {
    if (Input::GetKeyUp(k.key)) {
      Event e = MouseEvent(EventType::KeyUp, at, 0);
      e.keyCode = k.key;
      events.push_back(e);
    }
  }
  return events;
}

Rect ScreenRect() {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

const Rect& PlaceOf(const GuiWindow& w) {
  return w.hasResult ? w.result : w.rect;
}

// The frontmost window under the pointer (the windows kept are those placed in the last frame or this one).
std::optional<int> WindowAt(Vector2 p) {
  auto& g = Gui();
  for (auto it = g.zOrder.rbegin(); it != g.zOrder.rend(); ++it) {
    auto found = g.windows.find(*it);
    if (found != g.windows.end() && PlaceOf(found->second).Contains(p)) return *it;
  }
  return std::nullopt;
}

void ResetEventState(const std::shared_ptr<Event>& event) {
  auto& g = Gui();
  g.event = event;
  g.nextControlId = 1;
  g.groups.assign(1, {Vector2(), ScreenRect()});
  g.color = g.contentColor = g.backgroundColor = Color::white();
  g.depth = 0;
  g.enabled = true;
  g.changed = false;
  g.skin = GUISkin::Active();
  g.passWindows.clear();
  g.currentWindow = nullptr;
  g.scrollStack.clear();
  g.sink = &g.mainCommands;
  g.pointerBlocked = false;
}

// Groups the code left open are closed, so one mistake does not shift every later frame.
void CloseOpenGroups(size_t keep, const char* where) {
  auto& g = Gui();
  if (g.groups.size() <= keep) return;
  Debug::LogErrorf("GUI: {} left {} group, scroll view or area open; close each with its End", where,
                   g.groups.size() - keep);
  while (g.groups.size() > keep)
    detail::PopGroup();
}

void RunWindow(GuiWindow& w) {
  auto& g = Gui();
  Event& e = *g.event;
  g.currentWindow = &w;
  g.sink = &w.commands;
  if (detail::IsRepaint()) w.commands.clear();
  g.color = w.color;
  g.contentColor = w.contentColor;
  g.backgroundColor = w.backgroundColor;
  g.depth = w.depth;
  g.enabled = w.enabled;
  w.result = w.rect;
  w.hasResult = true;
  bool below = g.targetWindow && *g.targetWindow != w.id;
  g.pointerBlocked = below;
  e.SetIgnored(below && e.isMouse() && g.hotControl == 0);
  size_t keep = g.groups.size();
  detail::PushGroup(w.rect.position(), w.rect);
  const GUIStyle& style = *w.style;
  if (detail::IsRepaint()) {
    bool focused = !g.zOrder.empty() && g.zOrder.back() == w.id;
    const GUIStyleState& state = focused ? *style.onNormal : *style.normal;
    detail::DrawRect(Rect(0, 0, w.rect.width, w.rect.height), state.background);
    // The title sits in the top padding, which is the part a window is usually dragged by.
    GUIStyle title(style);
    title.padding = RectOffset();
    title.alignment = TextAnchor::MiddleCenter;
    detail::DrawText(Rect(0, 0, w.rect.width, static_cast<float>(style.padding.top)), w.title, title,
                     state.textColor);
  }
  auto savedStack = std::move(g.layoutStack);
  g.layoutStack.clear();
  // Every window lays out what GUILayout puts in it; only a GUILayout window grows to fit it.
  if (detail::IsLayout() || !w.root) {
    w.root = std::make_shared<detail::LayoutGroup>();
    w.root->padding = style.padding;
  }
  w.root->cursor = 0;
  g.layoutStack.push_back(w.root);
  try {
    if (w.func) w.func(w.id);
  } catch (const std::exception& error) {
    Debug::LogException(fmt::format("GUI window {}: {}", w.id, DescribeException(error)));
  }
  CloseOpenGroups(keep + 1, "a window function");
  if (detail::IsLayout()) detail::LayoutRoot(*w.root, Rect(0, 0, w.rect.width, w.rect.height));
  if (w.layout && detail::IsLayout()) {
    float width = std::max(w.rect.width, w.root->minWidth);
    float height = std::max(w.rect.height, w.root->minHeight);
    if (width != w.rect.width || height != w.rect.height) {
      w.result.width = width;
      w.result.height = height;
      detail::LayoutRoot(*w.root, Rect(0, 0, width, height));
    }
  }
  detail::PopGroup();
  g.layoutStack = std::move(savedStack);
  g.currentWindow = nullptr;
  g.sink = &g.mainCommands;
  g.pointerBlocked = false;
  e.SetIgnored(false);
}

void RunEvent(const Event& source, const std::function<void()>& runOnGUI) {
  auto& g = Gui();
  auto event = std::make_shared<Event>(source);
  ResetEventState(event);
  bool layout = source.rawType() == EventType::Layout;
  if (detail::IsRepaint()) g.mainCommands.clear();
  if (layout) {
    g.mainRoot = std::make_shared<detail::LayoutGroup>();
  } else if (!g.mainRoot) {
    g.mainRoot = std::make_shared<detail::LayoutGroup>();
  }
  g.mainRoot->cursor = 0;
  g.layoutStack.assign(1, g.mainRoot);

  // The event belongs to the frontmost window under the pointer, unless a control holds the pointer.
  g.targetWindow.reset();
  if (!layout && g.hotControl == 0) g.targetWindow = WindowAt(event->screenMousePosition);
  if (g.targetWindow && event->rawType() == EventType::MouseDown) GUI::BringWindowToFront(*g.targetWindow);
  g.pointerBlocked = g.targetWindow.has_value();
  event->SetIgnored(g.pointerBlocked && event->isMouse());

  runOnGUI();
  CloseOpenGroups(1, "OnGUI");
  event->SetIgnored(false);
  if (layout) detail::LayoutRoot(*g.mainRoot, ScreenRect());

  // Windows after the code that placed them: back to front, except that input reaches the front first.
  std::vector<int> order;
  for (int id : g.zOrder) {
    if (std::find(g.passWindows.begin(), g.passWindows.end(), id) != g.passWindows.end()) order.push_back(id);
  }
  bool input = !layout && source.rawType() != EventType::Repaint;
  if (input) std::reverse(order.begin(), order.end());
  for (int id : order)
    RunWindow(g.windows[id]);
  g.event.reset();
}

void FinishFrame() {
  auto& g = Gui();
  std::vector<GUIDrawCommand> out = std::move(g.mainCommands);
  g.mainCommands.clear();
  // A higher depth is further back.
  std::stable_sort(out.begin(), out.end(),
                   [](const GUIDrawCommand& a, const GUIDrawCommand& b) { return a.depth > b.depth; });
  for (int id : g.zOrder) {
    GuiWindow& w = g.windows[id];
    if (w.calledThisFrame) out.insert(out.end(), w.commands.begin(), w.commands.end());
  }
  g.frameCommands = std::move(out);
  // A window not placed this frame is gone; window functions (script closures among them) are not
  // kept past the frame.
  std::erase_if(g.zOrder, [&](int id) { return !g.windows[id].calledThisFrame; });
  std::erase_if(g.windows, [](const auto& entry) { return !entry.second.calledThisFrame; });
  for (auto& [id, w] : g.windows) {
    w.calledThisFrame = false;
    w.func = nullptr;
    w.commands.clear();
  }
  g.layoutStack.clear();
}

}  // namespace

void GUIPass::Install() {
  Engine::SetGuiPass([](const std::function<void()>& runOnGUI) { Run(runOnGUI); });
}

void GUIPass::Run(const std::function<void()>& runOnGUI) {
  if (Gui().event) throw InvalidOperationException("GUIPass::Run: the GUI pass is already running");
  std::vector<Event> events = CollectEvents();
  Vector2 at = Gui().lastMouse.value_or(Vector2());
  events.push_back(MouseEvent(EventType::Repaint, at, 0));
  for (const Event& e : events) {
    RunEvent(MouseEvent(EventType::Layout, e.screenMousePosition, 0), runOnGUI);
    RunEvent(e, runOnGUI);
  }
  FinishFrame();
}

const std::vector<GUIDrawCommand>& GUIPass::drawCommands() {
  return Gui().frameCommands;
}

void GUIPass::Reset() {
  Gui() = detail::GuiState();
}

bool GUIPass::running() {
  return Gui().event != nullptr;
}

}  // namespace engine
