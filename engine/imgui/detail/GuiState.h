// The immediate-mode GUI's state between calls: the event being handled, the control that holds the
// pointer, the group stack, the colours and depth of the running code, the windows and scroll views
// that outlive one event, and the draw commands being collected. One per process, main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/imgui/Event.h"
#include "engine/imgui/GUIDrawCommand.h"
#include "engine/imgui/GUILayoutOption.h"
#include "engine/imgui/GUISkin.h"
#include "engine/imgui/GUIStyle.h"
#include "engine/imgui/detail/LayoutGroup.h"

namespace engine::detail {

struct GuiGroup {
  Vector2 offset;  // screen position of the group's local origin
  Rect clip;       // screen rectangle everything inside is cut to
};

struct GuiWindow {
  int id = 0;
  Rect rect;    // where the caller put it this event
  Rect result;  // where it is after its function ran (dragged), handed back next event
  bool hasResult = false;
  std::string title;
  std::function<void(int)> func;
  std::shared_ptr<GUIStyle> style;
  bool layout = false;
  std::vector<GUILayoutOption> options;
  std::shared_ptr<LayoutGroup> root;
  std::vector<GUIDrawCommand> commands;
  bool calledThisFrame = false;
  int depth = 0;
  Color color = Color::white(), contentColor = Color::white(), backgroundColor = Color::white();
  bool enabled = true;
  Vector2 dragMouse, dragOrigin;
  Rect lastReturned;
};

struct GuiScrollView {
  std::optional<Vector2> pending;  // a change made in EndScrollView, handed back by the next Begin
  Vector2 dragMouse, dragScroll;
  bool contentDrag = false;
};

// A scroll view between its Begin and End.
struct GuiOpenScrollView {
  int id = 0;
  Rect position;  // local to the code around it
  Rect clip;      // the part the content shows in, less the bars
  Vector2 scroll;
  Vector2 maxScroll;
};

struct GuiState {
  std::shared_ptr<Event> event;  // null outside the GUI pass
  int nextControlId = 1;
  int hotControl = 0;
  std::vector<GuiGroup> groups;
  Color color = Color::white(), contentColor = Color::white(), backgroundColor = Color::white();
  int depth = 0;
  bool enabled = true;
  bool changed = false;
  std::shared_ptr<GUISkin> skin;

  std::map<int, GuiWindow> windows;
  std::vector<int> zOrder;       // back to front
  std::vector<int> passWindows;  // GUI.Window calls of this event, in call order
  GuiWindow* currentWindow = nullptr;
  std::optional<int> targetWindow;  // the window under the pointer that this event belongs to
  bool pointerBlocked = false;      // the pointer is over a window above the running code

  std::map<int, GuiScrollView> scrollViews;  // by control id
  std::vector<GuiOpenScrollView> scrollStack;

  std::vector<GUIDrawCommand>* sink = nullptr;  // where repaint commands go
  std::vector<GUIDrawCommand> mainCommands;
  std::vector<GUIDrawCommand> frameCommands;  // the last finished frame's

  std::shared_ptr<LayoutGroup> mainRoot;
  std::vector<std::shared_ptr<LayoutGroup>> layoutStack;
  bool layoutMismatchLogged = false;

  std::optional<Vector2> lastMouse;
};

GuiState& Gui();

// Throws InvalidOperationException naming `what` outside the GUI pass.
Event& RequirePass(const char* what);
bool IsRepaint();
bool IsLayout();
const GuiGroup& CurrentGroup();
Rect ToScreen(const Rect& local);
Rect Intersect(const Rect& a, const Rect& b);
// The pointer is over the local rectangle, inside the clip, and no window above covers it.
bool PointerOver(const Rect& local);
void PushGroup(Vector2 offset, const Rect& clip);
void PopGroup();
int NextControlId();

// Drawing (repaint only): backgrounds tinted by GUI.backgroundColor and GUI.color, text by
// GUI.contentColor and GUI.color.
void Emit(GUIDrawCommand command);
void DrawRect(const Rect& local, Color color);
void DrawStyle(const Rect& local, const GUIContent& content, const GUIStyle& style, bool hover, bool active,
               bool on);
void DrawText(const Rect& local, const std::string& text, const GUIStyle& style, Color color);

// Press-and-release on `local` by control `id`; true on the release inside it.
bool ButtonBehaviour(int id, const Rect& local);
std::shared_ptr<GUIStyle> StyleOr(const std::shared_ptr<GUIStyle>& style,
                                  std::shared_ptr<GUIStyle> GUISkin::*fallback);

// GUI.Window and GUILayout.Window.
Rect Window(int id, const Rect& rect, std::function<void(int)> func, const std::string& title,
            const std::shared_ptr<GUIStyle>& style, bool layout, const std::vector<GUILayoutOption>& options);

}  // namespace engine::detail
