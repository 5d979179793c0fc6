// What the event system hands to event handlers: the base event (which system, the selected object,
// a used flag), pointer events (positions, buttons, the press/drag/enter bookkeeping) and the result
// of a raycast.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class EventSystem;
class Camera;

struct RaycastResult {
  std::shared_ptr<GameObject> gameObject;
  float distance = 0;
  int index = 0;  // position in the sorted hit list
  int depth = 0;  // draw order within its canvas: higher is in front
  int sortingLayer = 0;
  int sortingOrder = 0;  // of the hit's canvas: higher is in front
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  Camera* eventCamera = nullptr;  // null for an overlay canvas
  bool isValid() const { return gameObject != nullptr; }
  void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem() const { return eventSystem_; }
  std::shared_ptr<GameObject> selectedObject() const;
  void SetSelectedObject(const std::shared_ptr<GameObject>& object);
  // Handlers mark an event used so that later ones may ignore it.
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  bool used() const { return used_; }

 private:
  EventSystem* eventSystem_;
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

  explicit PointerEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}

  int pointerId = -1;  // -1, -2, -3: mouse buttons; 0 and up: touch finger ids
  Vector2 position;    // screen pixels from the bottom-left corner
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  InputButton button = InputButton::Left;
  float clickTime = 0;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  std::shared_ptr<GameObject> pointerEnter;  // object under the pointer with an enter handler chain
  std::shared_ptr<GameObject> pointerPress;  // object that took the press
  std::shared_ptr<GameObject> lastPress;
  std::shared_ptr<GameObject> rawPointerPress;  // object hit at press time, handler or not
  std::shared_ptr<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<std::shared_ptr<GameObject>> hovered;

  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera; }
  Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera; }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

}  // namespace engine
