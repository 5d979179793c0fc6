// The immediate-mode GUI for code run in OnGUI: controls placed at rectangles in GUI coordinates
// (pixels from the top-left of the screen, y down, local to the enclosing group, scroll view or
// window). Each call both reacts to the current event and, in the repaint event, adds its draw
// commands; nothing keeps the controls between frames but the windows' places and the scroll views.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/imgui/GUIContent.h"
#include "engine/imgui/GUISkin.h"
#include "engine/imgui/GUIStyle.h"

namespace engine {

class GUI {
 public:
  // A null style is the skin's style for the control.
  static void Label(const Rect& position, const GUIContent& content,
                    const std::shared_ptr<GUIStyle>& style = nullptr);
  static void Box(const Rect& position, const GUIContent& content,
                  const std::shared_ptr<GUIStyle>& style = nullptr);
  // True once per click: on the release of a press that began on it, with the pointer still on it.
  static bool Button(const Rect& position, const GUIContent& content,
                     const std::shared_ptr<GUIStyle>& style = nullptr);
  // The value, inverted by a click.
  static bool Toggle(const Rect& position, bool value, const GUIContent& content,
                     const std::shared_ptr<GUIStyle>& style = nullptr);
  // A row of buttons sharing `position` equally; the index of the selected one (0 first).
  static int Toolbar(const Rect& position, int selected, const std::vector<std::string>& texts,
                     const std::shared_ptr<GUIStyle>& style = nullptr);

  // A window: `func(id)` runs after the OnGUI code, inside the window (local coordinates from its
  // top-left corner). Returns where the window is after its function last ran, so code that stores
  // the result back sees it dragged.
  static Rect Window(int id, const Rect& rect, std::function<void(int)> func, const std::string& title,
                     const std::shared_ptr<GUIStyle>& style = nullptr);
  // Inside a window function: pressing in `position` (local to the window) and dragging moves it.
  static void DragWindow(const Rect& position);
  static void DragWindow();
  static void BringWindowToFront(int id);

  // Everything up to EndScrollView is drawn in `viewRect`'s coordinates, shifted by the scroll
  // position and cut to `position` (less the scroll bars). Returns the scroll position, changed by
  // the bars, the wheel or a drag on the content.
  static Vector2 BeginScrollView(const Rect& position, Vector2 scrollPosition, const Rect& viewRect,
                                 bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
  static void EndScrollView(bool handleScrollWheel = true);
  // Local coordinates from `position`'s corner, cut to it, up to EndGroup.
  static void BeginGroup(const Rect& position);
  static void EndGroup();

  // The tints of everything drawn after them in this event's OnGUI code.
  static Color color();
  static void SetColor(Color value);
  static Color contentColor();
  static void SetContentColor(Color value);
  static Color backgroundColor();
  static void SetBackgroundColor(Color value);
  // Draw order of what follows: a lower depth is drawn on top.
  static int depth();
  static void SetDepth(int value);
  // Disabled controls are drawn faded and do not react.
  static bool enabled();
  static void SetEnabled(bool value);
  // Set by a control whose value changed in this event.
  static bool changed();
  static void SetChanged(bool value);
  static std::shared_ptr<GUISkin> skin();
  static void SetSkin(std::shared_ptr<GUISkin> value);
};

// Control ids and the control that holds the pointer, for code that writes its own controls.
class GUIUtility {
 public:
  static int GetControlID();
  static int hotControl();
  static void SetHotControl(int id);
  // GUI coordinates of the running code to screen pixels from the top-left corner, and back.
  static Vector2 GUIToScreenPoint(Vector2 local);
  static Vector2 ScreenToGUIPoint(Vector2 screen);
};

}  // namespace engine
