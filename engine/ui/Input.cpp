// Input state per frame. The state rolls forward lazily: the first read or queued event of a new
// frame applies the events queued before it, so no frame hook is needed and tests that run frames
// by hand see exactly one frame's worth of input at a time.
#include "engine/ui/Input.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/core/Time.h"

namespace engine {

namespace {

struct KeyEvent {
  KeyCode key;
  bool down;
  bool tap = false;   // released again one frame after it goes down
  bool types = true;  // adds the character it types to the frame's text
};
struct MouseEvent {
  int button;  // -1 for a move
  bool down;
  Vector2 position;
};
struct ScrollEvent {
  Vector2 delta;
};
struct TouchEvent {
  int fingerId;
  TouchPhase phase;
  Vector2 position;
};
struct TextEvent {
  std::shared_ptr<const std::string> text;
};
using Event = std::variant<KeyEvent, MouseEvent, ScrollEvent, TouchEvent, TextEvent>;

struct InputState {
  int64_t frame = -1;  // frame whose state is current
  std::vector<Event> pending;
  std::vector<Event> deferred;  // taps: released one frame after they are applied
  std::set<KeyCode> held, down, up;
  std::set<int> buttonsHeld, buttonsDown, buttonsUp;
  Vector2 mouse;
  Vector2 scroll;
  std::map<int, Touch> touches;  // by finger id, in id order
  std::vector<int> touchOrder;   // fingers in the order they began
  Vector3 acceleration{0, 0, -1};
  std::string typed;  // this frame's characters
};

// The character a key types (0 for keys that type nothing): letters lower case, as without shift.
char TypedChar(KeyCode key) {
  int code = static_cast<int>(key);
  if (key == KeyCode::Space || (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) ||
      (key >= KeyCode::A && key <= KeyCode::Z)) {
    return static_cast<char>(code);
  }
  if (key == KeyCode::Backspace) return '\b';
  if (key == KeyCode::Return || key == KeyCode::KeypadEnter) return '\n';
  return 0;
}

InputState& S() {
  static InputState s;
  return s;
}

void Apply(InputState& s, const Event& event) {
  if (auto* k = std::get_if<KeyEvent>(&event)) {
    if (k->down) {
      if (s.held.insert(k->key).second) {
        s.down.insert(k->key);
        if (char c = k->types ? TypedChar(k->key) : 0) s.typed.push_back(c);
      }
      if (k->tap) s.deferred.push_back(KeyEvent{k->key, false});
    } else if (s.held.erase(k->key)) {
      s.up.insert(k->key);
    }
  } else if (auto* m = std::get_if<MouseEvent>(&event)) {
    s.mouse = m->position;
    if (m->button < 0) return;
    if (m->down) {
      if (s.buttonsHeld.insert(m->button).second) s.buttonsDown.insert(m->button);
    } else if (s.buttonsHeld.erase(m->button)) {
      s.buttonsUp.insert(m->button);
    }
  } else if (auto* text = std::get_if<TextEvent>(&event)) {
    s.typed += *text->text;
  } else if (auto* w = std::get_if<ScrollEvent>(&event)) {
    s.scroll = s.scroll + w->delta;
  } else if (auto* t = std::get_if<TouchEvent>(&event)) {
    auto it = s.touches.find(t->fingerId);
    if (t->phase == TouchPhase::Began) {
      if (it != s.touches.end()) return;  // already down: a repeated begin is ignored
      Touch touch;
      touch.fingerId = t->fingerId;
      touch.position = t->position;
      touch.phase = TouchPhase::Began;
      s.touches[t->fingerId] = touch;
      s.touchOrder.push_back(t->fingerId);
    } else {
      if (it == s.touches.end()) return;  // moving or ending an unknown finger
      it->second.deltaPosition = t->position - it->second.position;
      it->second.position = t->position;
      // A finger that began this frame stays "Began" when it also moves in the same frame.
      if (it->second.phase != TouchPhase::Began || t->phase == TouchPhase::Ended) it->second.phase = t->phase;
    }
    // The first finger stands in for the primary mouse button.
    if (!s.touchOrder.empty() && s.touchOrder.front() == t->fingerId) {
      s.mouse = t->position;
      if (t->phase == TouchPhase::Began) {
        if (s.buttonsHeld.insert(0).second) s.buttonsDown.insert(0);
      } else if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
        if (s.buttonsHeld.erase(0)) s.buttonsUp.insert(0);
      }
    }
  }
}

// Brings the state to the current frame.
InputState& Sync() {
  InputState& s = S();
  int64_t now = Time::frameCount();
  if (s.frame == now) return s;
  s.frame = now;
  s.down.clear();
  s.up.clear();
  s.buttonsDown.clear();
  s.buttonsUp.clear();
  s.scroll = Vector2();
  s.typed.clear();
  // Fingers that ended last frame leave; the others become stationary until they move again.
  for (auto it = s.touches.begin(); it != s.touches.end();) {
    if (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled) {
      s.touchOrder.erase(std::remove(s.touchOrder.begin(), s.touchOrder.end(), it->first),
                         s.touchOrder.end());
      it = s.touches.erase(it);
    } else {
      it->second.phase = TouchPhase::Stationary;
      it->second.deltaPosition = Vector2();
      ++it;
    }
  }
  std::vector<Event> events = std::move(s.deferred);
  s.deferred.clear();
  for (auto& e : s.pending)
    events.push_back(std::move(e));
  s.pending.clear();
  for (const auto& e : events)
    Apply(s, e);
  return s;
}

void Queue(Event event) {
  Sync().pending.push_back(std::move(event));
}

}  // namespace

bool Input::GetKeyDown(KeyCode key) {
  return Sync().down.count(key) > 0;
}
bool Input::GetKey(KeyCode key) {
  return Sync().held.count(key) > 0 || Sync().up.count(key) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
  return Sync().up.count(key) > 0;
}
bool Input::GetMouseButtonDown(int button) {
  return Sync().buttonsDown.count(button) > 0;
}
bool Input::GetMouseButton(int button) {
  auto& s = Sync();
  return s.buttonsHeld.count(button) > 0 || s.buttonsUp.count(button) > 0;
}
bool Input::GetMouseButtonUp(int button) {
  return Sync().buttonsUp.count(button) > 0;
}
Vector3 Input::mousePosition() {
  return Vector3(Sync().mouse);
}
Vector2 Input::mouseScrollDelta() {
  return Sync().scroll;
}
bool Input::anyKeyDown() {
  auto& s = Sync();
  return !s.down.empty() || !s.buttonsDown.empty();
}
int Input::touchCount() {
  return static_cast<int>(Sync().touches.size());
}
std::vector<Touch> Input::touches() {
  auto& s = Sync();
  std::vector<Touch> out;
  for (int id : s.touchOrder)
    out.push_back(s.touches.at(id));
  return out;
}
Touch Input::GetTouch(int index) {
  auto all = touches();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    throw std::out_of_range("touch index " + std::to_string(index) + " is outside 0.." +
                            std::to_string(static_cast<int>(all.size()) - 1) +
                            "; check Input.touchCount first");
  }
  return all[static_cast<size_t>(index)];
}
Vector3 Input::acceleration() {
  return S().acceleration;
}
const std::string& Input::inputString() {
  return Sync().typed;
}
void Input::Reset() {
  S() = InputState{};
}

void InputSimulator::KeyDown(KeyCode key) {
  Queue(KeyEvent{key, true});
}
void InputSimulator::KeyUp(KeyCode key) {
  Queue(KeyEvent{key, false});
}
void InputSimulator::KeyDownUntyped(KeyCode key) {
  Queue(KeyEvent{key, true, false, false});
}
void InputSimulator::TapKey(KeyCode key) {
  Queue(KeyEvent{key, true, true});
}
void InputSimulator::MoveMouse(Vector2 position) {
  Queue(MouseEvent{-1, false, position});
}
void InputSimulator::MouseDown(int button, Vector2 position) {
  Queue(MouseEvent{button, true, position});
}
void InputSimulator::MouseUp(int button, Vector2 position) {
  Queue(MouseEvent{button, false, position});
}
void InputSimulator::Scroll(Vector2 delta) {
  Queue(ScrollEvent{delta});
}
void InputSimulator::TouchBegin(int fingerId, Vector2 position) {
  Queue(TouchEvent{fingerId, TouchPhase::Began, position});
}
void InputSimulator::TouchMove(int fingerId, Vector2 position) {
  Queue(TouchEvent{fingerId, TouchPhase::Moved, position});
}
void InputSimulator::TouchEnd(int fingerId, Vector2 position) {
  Queue(TouchEvent{fingerId, TouchPhase::Ended, position});
}
void InputSimulator::TypeText(const std::string& text) {
  Queue(TextEvent{std::make_shared<const std::string>(text)});
}
void InputSimulator::SetAcceleration(Vector3 value) {
  S().acceleration = value;
}

}  // namespace engine
