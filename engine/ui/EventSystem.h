// The event system: the selected object, hit tests of the UI at a screen point (frontmost first), and
// the per-frame pointer processing that turns input into enter/exit, down/up, click, drag and submit
// events. One system is current at a time (the first enabled); it processes input in the frame's
// input phase, before any component's Update. A pointer that has not moved over a scene that has not
// changed keeps its last hit instead of hit-testing every canvas again.
#pragma once

#include <cstdint>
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
  // Everything a hit test reads beyond the scene itself (which SceneChanges counts): the screen, the
  // plain fields of the event cameras and of the canvas groups.
  struct HitTestInputs {
    struct CameraState {
      const void* camera = nullptr;
      bool orthographic = false;
      float orthographicSize = 0, fieldOfView = 0, nearClipPlane = 0, farClipPlane = 0, depth = 0;
      float x = 0, y = 0, width = 0, height = 0;
      bool operator==(const CameraState&) const = default;
    };
    struct GroupState {
      const void* group = nullptr;
      bool blocksRaycasts = false, ignoreParentGroups = false;
      bool operator==(const GroupState&) const = default;
    };
    uint64_t sceneChanges = 0;
    int screenWidth = 0, screenHeight = 0;
    std::vector<CameraState> cameras;
    std::vector<GroupState> groups;
    bool operator==(const HitTestInputs&) const = default;
  };
  struct HitMemo {
    Vector2 position;
    RaycastResult hit;
  };
  void GatherHitTestInputs(HitTestInputs& inputs) const;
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
  // The hit of each pointer as of the last hit test, valid while hitInputs_ still holds.
  std::map<int, HitMemo> hitMemos_;
  HitTestInputs hitInputs_;
  HitTestInputs scratchInputs_;
  std::vector<RaycastResult> hits_;
};

}  // namespace engine
