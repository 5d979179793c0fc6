// Pointer, key and touch input as components read it: "went down this frame", "is held", "went up
// this frame". Events arrive through InputSimulator (tests, the desktop window) and take effect at
// the start of the next frame, so every component of one frame sees the same input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  F1 = 282,
  Mouse0 = 323,
  Mouse1 = 324,
  Mouse2 = 325,
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

class Input {
 public:
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // 0 primary, 1 secondary, 2 middle. The first touch also drives button 0 and the mouse position.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels from the bottom-left corner.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool anyKeyDown();
  static int touchCount();
  // Throws std::out_of_range naming the valid range.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  static bool touchSupported() { return true; }
  static bool multiTouchEnabled() { return true; }
  static Vector3 acceleration();
  // Characters typed this frame, in order (UTF-8): printable keys and typed text, with '\b' for
  // Backspace and '\n' for Return and the keypad's Enter, so text entry keeps its order.
  static const std::string& inputString();

  // Forgets every key, button, touch and queued event (tests).
  static void Reset();
};

// Feeds input. Everything queued now is seen from the next frame on, in queue order; a press and its
// release queued before one frame both land in that frame (down and up in the same frame).
class InputSimulator {
 public:
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  // A key of a keyboard whose characters arrive as typed text of their own (TypeText), as a desktop
  // window's text input sends them with shift and layout applied: the key is pressed but types nothing,
  // so a letter is not typed twice.
  static void KeyDownUntyped(KeyCode key);
  // Down in the next frame, up in the one after.
  static void TapKey(KeyCode key);
  static void MoveMouse(Vector2 position);
  static void MouseDown(int button, Vector2 position);
  static void MouseUp(int button, Vector2 position);
  static void Scroll(Vector2 delta);
  static void TouchBegin(int fingerId, Vector2 position);
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchEnd(int fingerId, Vector2 position);
  static void SetAcceleration(Vector3 value);
  // Text typed in one go, as an on-screen keyboard or an input method delivers it (UTF-8).
  static void TypeText(const std::string& text);
};

}  // namespace engine
