// EventSystem and GraphicRaycaster: selection, sorted hit tests, and pointer processing for the mouse
// and every touch.
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiKinds.h"

namespace engine {

// ---- BaseEventData ----------------------------------------------------------------------------

std::shared_ptr<GameObject> BaseEventData::selectedObject() const {
  return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

// Passes this event along as the data, so the deselect and select handlers receive this same
// object instead of a fresh one.
void BaseEventData::SetSelectedObject(const std::shared_ptr<GameObject>& object) {
  if (eventSystem_) eventSystem_->SetSelectedGameObject(object, this);
}

// ---- GraphicRaycaster -------------------------------------------------------------------------

namespace {

// The list is built on first use, so it doesn't depend on the start-up order of other statics.
// Weak entries let a raycaster be destroyed without being unregistered first.
std::vector<std::weak_ptr<GraphicRaycaster>>& Raycasters() {
  static std::vector<std::weak_ptr<GraphicRaycaster>> list;
  return list;
}

// Systems stand in the order they were enabled, and current() takes the first usable one.
std::vector<std::weak_ptr<EventSystem>>& Systems() {
  static std::vector<std::weak_ptr<EventSystem>> list;
  return list;
}

// Drops `item` and also any entry whose object has expired. Registration calls it before
// appending, so an object is listed once and enabling it again moves it to the end.
template <typename T>
void Forget(std::vector<std::weak_ptr<T>>& list, const T* item) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [item](const std::weak_ptr<T>& w) {
                              auto p = w.lock();
                              return !p || p.get() == item;
                            }),
             list.end());
}

// Walks one canvas's tree in draw order (depth first, parents before children) and collects hits.
struct CanvasWalk {
  Vector2 point;
  Camera* camera;
  int sortingOrder;
  // Runs on across the whole walk and is not reset per object, so a graphic visited later gets a
  // higher number.
  int depth = 0;
  std::vector<RaycastResult>* results;

  // `isRoot` exempts the canvas the walk started from. Without it, a canvas that overrides sorting
  // and has a raycaster would be skipped by its own walk. An inactive object ends the walk for its
  // whole subtree.
  void Visit(const std::shared_ptr<GameObject>& object, bool isRoot) {
    if (IsNull(object) || !object->activeInHierarchy()) return;
    if (!isRoot) {
      // A nested canvas that sorts on its own is hit-tested by its own raycaster.
      auto* nested = object->FindKind<Canvas>(kind::Canvas);
      if (nested && nested->isActiveAndEnabled() && nested->overrideSorting() &&
          object->FindKind<GraphicRaycaster>(kind::GraphicRaycaster)) {
        return;
      }
    }
    for (auto& component : object->components()) {
      if (!component->IsKind<Graphic>(kind::Graphic) || component->IsDestroyed()) continue;
      auto* graphic = static_cast<Graphic*>(component.get());
      if (!graphic->isActiveAndEnabled()) continue;
      // Counted before the hit test, so graphics that are missed or aren't raycast targets take a
      // number too. If A, B and C are drawn in that order and only A and C are hit, their depths
      // are 1 and 3.
      int d = ++depth;
      if (!graphic->raycastTarget() || !graphic->Raycast(point, camera)) continue;
      RaycastResult hit;
      hit.gameObject = object;
      hit.depth = d;
      hit.sortingOrder = sortingOrder;
      hit.screenPosition = point;
      hit.eventCamera = camera;
      RectTransformUtility::ScreenPointToWorldPointInRectangle(*graphic->rectTransform(), point, camera,
                                                               hit.worldPosition);
      // The normal faces against the graphic's forward axis.
      hit.worldNormal = graphic->transform()->forward() * -1.0f;
      // Without a camera the distance stays 0, so it can't separate two overlay hits when sorting.
      if (camera) hit.distance = Vector3::Distance(camera->transform()->position(), hit.worldPosition);
      results->push_back(std::move(hit));
    }
    for (auto& child : object->ChildObjects())
      Visit(child, false);
  }
};

}  // namespace

Camera* GraphicRaycaster::eventCamera() const {
  auto canvas = GetComponent<Canvas>();
  return canvas ? canvas->eventCamera() : nullptr;
}

// Adds to `results` without clearing it, which lets RaycastAll gather every canvas into one list.
void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  auto canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) return;
  CanvasWalk walk{eventData.position, canvas->eventCamera(), canvas->sortingOrder(), 0, &results};
  walk.Visit(gameObject(), true);
}

// Returns owning pointers in a separate list, so the raycasters stay alive and the loop stays
// valid even if the registry changes meanwhile.
std::vector<std::shared_ptr<GraphicRaycaster>> GraphicRaycaster::All() {
  std::vector<std::shared_ptr<GraphicRaycaster>> out;
  for (auto& w : Raycasters()) {
    if (auto r = w.lock(); !IsNull(r) && r->isActiveAndEnabled()) out.push_back(std::move(r));
  }
  return out;
}

void GraphicRaycaster::OnEnable() {
  Forget(Raycasters(), this);
  Raycasters().push_back(std::static_pointer_cast<GraphicRaycaster>(shared_from_this()));
}

void GraphicRaycaster::OnDisable() {
  Forget(Raycasters(), this);
}

void GraphicRaycaster::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("ignoreReversedGraphics", ignoreReversedGraphics_);
}

// ---- EventSystem ------------------------------------------------------------------------------

EventSystem::~EventSystem() = default;

std::shared_ptr<EventSystem> EventSystem::current() {
  for (auto& w : Systems()) {
    if (auto s = w.lock(); !IsNull(s) && s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

// A selected object that IsNull rejects reads as no selection, though selected_ still holds the
// pointer.
std::shared_ptr<GameObject> EventSystem::currentSelectedGameObject() const {
  return IsNull(selected_) ? nullptr : selected_;
}

// OnDeselect runs while the old object is still the current selection, and OnSelect runs once the
// new one is. Choosing the object already selected sends nothing. `eventData` is handed to both
// handlers, with a plain base event standing in when the caller gives none.
void EventSystem::SetSelectedGameObject(const std::shared_ptr<GameObject>& selected,
                                        BaseEventData* eventData) {
  if (selecting_) {
    Debug::LogError(
        "attempted to change the selected UI object while a selection change is being delivered; "
        "change it after OnSelect/OnDeselect returns");
    return;
  }
  auto previous = currentSelectedGameObject();
  if (previous == selected) return;
  // Stays set across both deliveries, so a handler that tries to change the selection is turned
  // away at the top instead of recursing.
  selecting_ = true;
  BaseEventData base(this);
  BaseEventData& data = eventData ? *eventData : base;
  if (previous) ExecuteEvents::Execute(previous, data, EventKind::Deselect);
  selected_ = selected;
  if (selected) ExecuteEvents::Execute(selected, data, EventKind::Select);
  selecting_ = false;
}

// Replaces whatever `results` held. After sorting, each hit's index is its place in the list, 0
// being the frontmost.
void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results.clear();
  for (auto& raycaster : GraphicRaycaster::All())
    raycaster->Raycast(eventData, results);
  // The sort is stable, so hits that tie on every key keep the order in which their raycasters
  // were enabled.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    // Overlay canvases are drawn over every camera; then the later camera, the higher sorting order,
    // the later-drawn graphic, the nearer hit.
    bool aOverlay = a.eventCamera == nullptr, bOverlay = b.eventCamera == nullptr;
    if (aOverlay != bOverlay) return aOverlay;
    // Different cameras with the same depth are not separated here and go on to the sorting keys
    // below.
    if (!aOverlay && a.eventCamera != b.eventCamera && a.eventCamera->depth != b.eventCamera->depth) {
      return a.eventCamera->depth > b.eventCamera->depth;
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depth numbers come from a canvas walk, so they are compared only between hits that share a
    // camera. With all earlier keys equal, depth 5 goes before depth 3.
    if (a.eventCamera == b.eventCamera && a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
  });
  for (size_t i = 0; i < results.size(); ++i)
    results[i].index = static_cast<int>(i);
}

// Looks the pointer up without creating it, so asking about an unknown id gives false and leaves
// no entry behind.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second->pointerEnter != nullptr;
}

// Creates the pointer's data on first use. It then persists between frames, which is what carries
// press, drag, hover and click-count state from one Process to the next.
PointerEventData& EventSystem::PointerData(int id) {
  auto& slot = pointers_[id];
  if (!slot) {
    slot = std::make_unique<PointerEventData>(this);
    slot->pointerId = id;
  }
  return *slot;
}

namespace {
std::shared_ptr<GameObject> ParentOf(const std::shared_ptr<GameObject>& object) {
  if (IsNull(object)) return nullptr;
  auto parent = object->transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}

// Finds the nearest object that is on both parent chains, where `a` or `b` itself may be the
// answer. For two buttons under one panel it is the panel; for a panel and its own button, the
// panel again. Null when the chains never meet.
std::shared_ptr<GameObject> CommonRoot(const std::shared_ptr<GameObject>& a,
                                       const std::shared_ptr<GameObject>& b) {
  for (auto x = a; x; x = ParentOf(x)) {
    for (auto y = b; y; y = ParentOf(y)) {
      if (x == y) return x;
    }
  }
  return nullptr;
}

// Compares squared lengths to avoid a square root. With a threshold of 10, a move of (6, 8) gives
// 100 >= 100 and starts the drag, while (6, 7) gives 85 and doesn't.
bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
  if (!useDragThreshold) return true;
  return (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}
}  // namespace

// Sends exits from the old object upward, then enters from the new one upward, both stopping below
// their common ancestor. Moving from button A to button B in one panel exits A and enters B, and
// the panel hears nothing. `hovered` holds the objects that were entered and not yet exited.
void EventSystem::HandleEnterExit(PointerEventData& data, const std::shared_ptr<GameObject>& newEnter) {
  if (IsNull(newEnter) || IsNull(data.pointerEnter)) {
    // Iterates over a copy because handlers get `data` by mutable reference and could change
    // `hovered` during the loop.
    for (auto& h : std::vector<std::shared_ptr<GameObject>>(data.hovered)) {
      ExecuteEvents::Execute(h, data, EventKind::PointerExit);
    }
    data.hovered.clear();
    if (IsNull(newEnter)) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter == newEnter) return;
  // With no previous object the root is null, so the whole chain of the new object is entered.
  auto root = CommonRoot(data.pointerEnter, newEnter);
  for (auto t = data.pointerEnter; !IsNull(t) && t != root; t = ParentOf(t)) {
    ExecuteEvents::Execute(t, data, EventKind::PointerExit);
    data.hovered.erase(std::remove(data.hovered.begin(), data.hovered.end(), t), data.hovered.end());
  }
  data.pointerEnter = newEnter;
  for (auto t = newEnter; !IsNull(t) && t != root; t = ParentOf(t)) {
    ExecuteEvents::Execute(t, data, EventKind::PointerEnter);
    data.hovered.push_back(t);
  }
}

// A press and a release in the same frame are both handled, press first, so a quick tap still gets
// its down, up and click.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released) {
  auto current = data.pointerCurrentRaycast.gameObject;
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2();
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Pressing outside the selected object's handler chain deselects it.
    if (ExecuteEvents::GetEventHandler(current, EventKind::Select) != currentSelectedGameObject()) {
      SetSelectedGameObject(nullptr, &data);
    }
    auto newPressed = ExecuteEvents::ExecuteHierarchy(current, data, EventKind::PointerDown);
    // An object that handles clicks but not presses is still recorded as pressed, since the
    // release needs a pointerPress to send a click.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler(current, EventKind::PointerClick);
    float now = static_cast<float>(Time::unscaledTime());
    // Counts repeated presses on one object, timed from press to press. Presses at 1.0 and 1.2 s
    // give a count of 2; another at 1.6 s is 0.4 s later and starts again at 1.
    if (newPressed && newPressed == data.lastPress && now - data.clickTime < 0.3f) {
      ++data.clickCount;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.rawPointerPress = current;
    data.pointerDrag = ExecuteEvents::GetEventHandler(current, EventKind::Drag);
    if (data.pointerDrag) ExecuteEvents::Execute(data.pointerDrag, data, EventKind::InitializePotentialDrag);
  }
  if (released) {
    if (data.pointerPress) ExecuteEvents::Execute(data.pointerPress, data, EventKind::PointerUp);
    // The click handler is looked up again at the release point, so releasing over a different
    // handler sends no click. A drop is considered only when no click was sent.
    auto clickHandler = ExecuteEvents::GetEventHandler(current, EventKind::PointerClick);
    if (data.pointerPress && data.pointerPress == clickHandler && data.eligibleForClick) {
      ExecuteEvents::Execute(data.pointerPress, data, EventKind::PointerClick);
    } else if (data.pointerDrag && data.dragging) {
      ExecuteEvents::ExecuteHierarchy(current, data, EventKind::Drop);
    }
    data.eligibleForClick = false;
    if (data.pointerPress) data.lastPress = data.pointerPress;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // EndDrag follows Drop, and both need `dragging` and pointerDrag, so these are cleared last.
    if (data.pointerDrag && data.dragging) ExecuteEvents::Execute(data.pointerDrag, data, EventKind::EndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;
  }
}

// Only a frame with movement sends drag events; a pointer held still during a drag sends none.
void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || IsNull(data.pointerDrag)) return;
  if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position,
                                        static_cast<float>(pixelDragThreshold_), data.useDragThreshold)) {
    ExecuteEvents::Execute(data.pointerDrag, data, EventKind::BeginDrag);
    // Falls through to the delivery below, so BeginDrag and the first Drag arrive in the same
    // frame.
    data.dragging = true;
  }
  if (data.dragging) {
    // Once dragging, the press no longer ends in a click.
    if (data.pointerPress != data.pointerDrag) {
      // The pressed object gets its PointerUp now. Clearing pointerPress afterwards keeps the
      // release from sending a second one.
      if (data.pointerPress) ExecuteEvents::Execute(data.pointerPress, data, EventKind::PointerUp);
      data.eligibleForClick = false;
      data.pointerPress = nullptr;
      data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(data.pointerDrag, data, EventKind::Drag);
  }
}

// Takes a snapshot that Process compares with the last one. Raycasters are filtered as in All(),
// so enabling or disabling one changes the list and the comparison fails.
void EventSystem::GatherHitTestInputs(HitTestInputs& inputs) const {
  inputs.sceneChanges = SceneChanges::count();
  inputs.screenWidth = Screen::width();
  inputs.screenHeight = Screen::height();
  inputs.cameras.clear();
  for (auto& raycaster : Raycasters()) {
    auto r = raycaster.lock();
    if (IsNull(r) || !r->isActiveAndEnabled()) continue;
    const Camera* camera = r->eventCamera();
    HitTestInputs::CameraState state;
    state.camera = camera;
    if (camera) {
      state.orthographic = camera->orthographic;
      state.orthographicSize = camera->orthographicSize;
      state.fieldOfView = camera->fieldOfView;
      state.nearClipPlane = camera->nearClipPlane;
      state.farClipPlane = camera->farClipPlane;
      state.depth = camera->depth;
      state.x = camera->rect.x;
      state.y = camera->rect.y;
      state.width = camera->rect.width;
      state.height = camera->rect.height;
    }
    // A raycaster without a camera still adds a default entry, so its coming or going is noticed
    // too.
    inputs.cameras.push_back(state);
  }
  inputs.groups.clear();
  for (const CanvasGroup* group : CanvasGroup::Enabled())
    inputs.groups.push_back({group, group->blocksRaycasts, group->ignoreParentGroups});
}

// Finds the hit first, because the press, hover and drag steps all work from it. The used flag is
// cleared so that a mark from the previous frame doesn't carry over.
void EventSystem::ProcessPointer(PointerEventData& data, bool pressed, bool released) {
  data.Reset();
  // An earlier pointer's events this frame may have changed the scene.
  if (SceneChanges::count() != hitInputs_.sceneChanges) {
    hitInputs_.sceneChanges = SceneChanges::count();
    hitMemos_.clear();
  }
  auto memo = hitMemos_.find(data.pointerId);
  // The kept hit is reused only for exactly the same position; any movement causes a new test.
  if (memo != hitMemos_.end() && memo->second.position.x == data.position.x &&
      memo->second.position.y == data.position.y) {
    data.pointerCurrentRaycast = memo->second.hit;
  } else {
    RaycastAll(data, hits_);
    data.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    // Empties the shared buffer so it doesn't keep the hit objects alive, while its storage can be
    // used again.
    hits_.clear();
    hitMemos_[data.pointerId] = {data.position, data.pointerCurrentRaycast};
  }
  auto current = data.pointerCurrentRaycast.gameObject;
  // On a press the enter events go out before PointerDown. The second call below then returns
  // early if the pointer is still on the same object.
  if (pressed) HandleEnterExit(data, current);
  ProcessPress(data, pressed, released);
  HandleEnterExit(data, current);
  ProcessDrag(data);
}

void EventSystem::Process() {
  if (!isActiveAndEnabled()) return;
  BaseEventData base(this);
  if (auto selected = currentSelectedGameObject())
    ExecuteEvents::Execute(selected, base, EventKind::UpdateSelected);

  // Any change a hit test could see drops every pointer's kept hit. Gathered after the selected
  // object's update, which may change the scene.
  GatherHitTestInputs(scratchInputs_);
  if (!(scratchInputs_ == hitInputs_)) {
    // Swapping instead of copying lets the vectors of the old snapshot be refilled on the next
    // frame.
    std::swap(scratchInputs_, hitInputs_);
    hitMemos_.clear();
  }

  auto touches = Input::touches();
  // While there are touches, the mouse pointer isn't processed.
  if (!touches.empty()) {
    for (const auto& touch : touches) {
      auto& data = PointerData(touch.fingerId);
      bool pressed = touch.phase == TouchPhase::Began;
      bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
      // Must be computed before the position is overwritten. A touch that has just begun has no
      // earlier position, so its delta is zero.
      data.delta = pressed ? Vector2() : touch.position - data.position;
      data.position = touch.position;
      data.button = PointerEventData::InputButton::Left;
      ProcessPointer(data, pressed, released);
      if (released) {
        // A lifted finger hovers over nothing, so the remaining exits are sent. This has to come
        // before the erase, which destroys `data`.
        HandleEnterExit(data, nullptr);
        pointers_.erase(touch.fingerId);
        hitMemos_.erase(touch.fingerId);
      }
    }
  } else {
    auto& data = PointerData(-1);
    Vector2 position = Input::mousePosition();
    data.delta = position - data.position;
    data.position = position;
    data.button = PointerEventData::InputButton::Left;
    data.scrollDelta = Input::mouseScrollDelta();
    ProcessPointer(data, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    if (data.scrollDelta.sqrMagnitude() > 0) {
      // Scrolling reuses the hit found by ProcessPointer and goes to the nearest scroll handler up
      // the chain.
      auto target = ExecuteEvents::GetEventHandler(data.pointerCurrentRaycast.gameObject, EventKind::Scroll);
      if (target) ExecuteEvents::Execute(target, data, EventKind::Scroll);
    }
  }

  if (!sendNavigationEvents_) return;
  // Read again because the pointer events above may have changed the selection.
  if (auto selected = currentSelectedGameObject()) {
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
      ExecuteEvents::Execute(selected, base, EventKind::Submit);
    }
  }
}

// Forgets the pointers without sending up, exit or end-drag events.
void EventSystem::ReleaseAllPointers() {
  pointers_.clear();
  hitMemos_.clear();
  hitInputs_ = {};
}

void EventSystem::OnEnable() {
  Forget(Systems(), this);
  Systems().push_back(std::static_pointer_cast<EventSystem>(shared_from_this()));
  // The initial selection applies only when nothing is selected, so a selection kept through a
  // disable survives.
  if (!currentSelectedGameObject() && firstSelected_) SetSelectedGameObject(firstSelected_);
  // The hook holds a weak pointer so that it doesn't keep the system alive. Each enabled system
  // adds a hook, but only the current one goes on to process input.
  std::weak_ptr<Object> weak = weak_from_this();
  hookId_ = Engine::AddHook(FramePhase::Input, [weak] {
    auto self = std::static_pointer_cast<EventSystem>(weak.lock());
    if (!IsNull(self) && self == current()) self->Process();
  });
}

void EventSystem::OnDisable() {
  // An id of 0 means no hook is registered.
  if (hookId_ != 0) Engine::RemoveHook(hookId_);
  hookId_ = 0;
  ReleaseAllPointers();
  Forget(Systems(), this);
}

void EventSystem::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("firstSelected", firstSelected_);
  fields("pixelDragThreshold", pixelDragThreshold_);
  fields("sendNavigationEvents", sendNavigationEvents_);
}

}  // namespace engine
