// The event system: the selected object, hit tests of the UI at a screen point (frontmost first), and
// the per-frame pointer processing that turns input into enter/exit, down/up, click, drag and submit
// events. One system is current at a time (the first enabled); it processes input in the frame's
// input phase, before any component's Update.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {

class Canvas;

// Finds the graphics of one canvas under a screen point. Sits on the canvas's object.
class GraphicRaycaster : public Behaviour {
 public:
  bool ignoreReversedGraphics() const { return ignoreReversedGraphics_; }
  void SetIgnoreReversedGraphics(bool value) { ignoreReversedGraphics_ = value; }
  // Appends the hits of this canvas (unsorted; the event system sorts across canvases).
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  Camera* eventCamera() const;

  // The enabled raycasters, in the order they were enabled.
  static std::vector<std::shared_ptr<GraphicRaycaster>> All();

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool ignoreReversedGraphics_ = true;
};

// Present in scenes beside the event system; the pointer and key processing lives in EventSystem.
class StandaloneInputModule : public Behaviour {};

class EventSystem : public Behaviour {
 public:
  EventSystem() = default;
  ~EventSystem() override;

  // The current system, or null.
  static std::shared_ptr<EventSystem> current();

  std::shared_ptr<GameObject> currentSelectedGameObject() const;
  const std::shared_ptr<GameObject>& firstSelectedGameObject() const { return firstSelected_; }
  void SetFirstSelectedGameObject(std::shared_ptr<GameObject> object) { firstSelected_ = std::move(object); }
  // Deselects the old object and selects the new one (either may be null). Ignored while a selection
  // change is already being delivered.
  void SetSelectedGameObject(const std::shared_ptr<GameObject>& selected, BaseEventData* eventData = nullptr);
  bool alreadySelecting() const { return selecting_; }

  // Every UI element under the pointer's position, frontmost first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  // Whether the pointer (mouse by default) is over a UI element as of the last processing.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  int pixelDragThreshold() const { return pixelDragThreshold_; }
  void SetPixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels; }
  bool sendNavigationEvents() const { return sendNavigationEvents_; }
  void SetSendNavigationEvents(bool value) { sendNavigationEvents_ = value; }

  // One frame of input processing (the input phase calls it; tests may too).
  void Process();

  void Transfer(Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct PointerState;
  void ProcessPointer(PointerEventData& data, bool pressed, bool released);
  void HandleEnterExit(PointerEventData& data, const std::shared_ptr<GameObject>& newEnter);
  void ProcessPress(PointerEventData& data, bool pressed, bool released);
  void ProcessDrag(PointerEventData& data);
  PointerEventData& PointerData(int id);
  void ReleaseAllPointers();

  std::shared_ptr<GameObject> selected_;
  std::shared_ptr<GameObject> firstSelected_;
  bool selecting_ = false;
  int pixelDragThreshold_ = 10;
  bool sendNavigationEvents_ = true;
  int hookId_ = 0;
  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
};

}  // namespace engine
