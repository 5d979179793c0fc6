// The event the GUI pass is handling: OnGUI runs once per event, and controls react to the event's
// type (a press, a release, a drag, a key, the layout or the repaint). Positions are GUI
// coordinates: pixels from the top-left corner of the screen, y down, made local to the group,
// scroll view or window the running code is inside.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Input.h"

namespace engine {

enum class EventType {
  MouseDown = 0,
  MouseUp = 1,
  MouseMove = 2,
  MouseDrag = 3,
  KeyDown = 4,
  KeyUp = 5,
  ScrollWheel = 6,
  Repaint = 7,
  Layout = 8,
  Ignore = 11,  // meant for a window above the code that reads it
  Used = 12,    // a control has taken it
};

class Event {
 public:
  Event() = default;
  explicit Event(EventType type) : type_(type) {}

  // The event as the running code sees it: Used once taken, Ignore when it belongs to a window
  // above this code.
  EventType type() const { return used_ ? EventType::Used : ignored_ ? EventType::Ignore : type_; }
  // The type it arrived with.
  EventType rawType() const { return type_; }
  bool isMouse() const;
  bool isKey() const { return type_ == EventType::KeyDown || type_ == EventType::KeyUp; }
  // Marks the event taken, so no other control reacts to it; layout and repaint cannot be taken.
  void Use();

  Vector2 mousePosition;  // local to the running code's group
  Vector2 delta;          // a drag's or move's motion since the last event; the wheel's turn
  int button = 0;         // 0 primary, 1 secondary, 2 middle
  KeyCode keyCode = KeyCode::None;
  std::string character;  // the text a key press types, if any
  int clickCount = 1;

  // The event of the GUI pass now running; null outside it.
  static std::shared_ptr<Event> current();

  // Set by the GUI pass as it moves between groups and windows.
  Vector2 screenMousePosition;
  void SetIgnored(bool ignored) { ignored_ = ignored; }

 private:
  EventType type_ = EventType::Ignore;
  bool used_ = false;
  bool ignored_ = false;
};

}  // namespace engine
