// ExecuteEvents: finds the handlers of one event kind on an object and calls them.
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

namespace {

// Calls `call` with the handler interface H of every live, enabled component on `target`.
template <typename H, typename F>
bool ForEachHandler(const std::shared_ptr<GameObject>& target, F&& call) {
  // Gives false for a null target, which lets callers pass the result of an empty hit straight in.
  if (IsNull(target)) return false;
  // Copy first: a handler may add or destroy components while we deliver.
  std::vector<std::shared_ptr<Component>> components = target->components();
  bool any = false;
  for (auto& component : components) {
    // Checked at each step, since a handler called earlier in this loop may have destroyed a later
    // component in the copy.
    if (IsNull(component)) continue;
    // A handler interface is not a base of Component, so reaching it needs a run-time cast across
    // the component's actual class.
    auto* handler = dynamic_cast<H*>(component.get());
    if (!handler) continue;
    // A component that isn't a Behaviour has no enabled state to check here and counts as a
    // handler as it is.
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        behaviour && !behaviour->isActiveAndEnabled()) {
      continue;
    }
    // Passing nullptr as `call` turns the loop into a presence test. The check has to be made at
    // compile time, because calling a nullptr wouldn't compile.
    if constexpr (!std::is_same_v<std::decay_t<F>, std::nullptr_t>) call(*handler);
    any = true;
  }
  return any;
}

// Gives false before looking at any component when the data isn't pointer data. An
// ExecuteHierarchy with such data therefore climbs to the top and returns null.
template <typename H, typename F>
bool Pointer(const std::shared_ptr<GameObject>& target, BaseEventData& data, F method) {
  auto* pointer = dynamic_cast<PointerEventData*>(&data);
  if (!pointer) return false;
  return ForEachHandler<H>(target, [&](H& h) { (h.*method)(*pointer); });
}

// Serves the kinds whose handlers take BaseEventData, so pointer data is accepted as well; a press
// passes its own data when it deselects.
template <typename H, typename F>
bool Base(const std::shared_ptr<GameObject>& target, BaseEventData& data, F method) {
  return ForEachHandler<H>(target, [&](H& h) { (h.*method)(data); });
}

// Maps the run-time kind to its interface and method. A new kind needs a case here with both
// branches, one that delivers and one that only tests.
bool Dispatch(const std::shared_ptr<GameObject>& target, BaseEventData* data, EventKind kind) {
  // With no data, only the presence of a handler is tested.
  static BaseEventData probe(nullptr);
  // The probe only gives the reference something to bind to. Without data each case takes its
  // testing branch, so no handler ever sees it.
  BaseEventData& d = data ? *data : probe;
  switch (kind) {
    case EventKind::PointerEnter:
      return data ? Pointer<IPointerEnterHandler>(target, d, &IPointerEnterHandler::OnPointerEnter)
                  : ForEachHandler<IPointerEnterHandler>(target, nullptr);
    case EventKind::PointerExit:
      return data ? Pointer<IPointerExitHandler>(target, d, &IPointerExitHandler::OnPointerExit)
                  : ForEachHandler<IPointerExitHandler>(target, nullptr);
    case EventKind::PointerDown:
      return data ? Pointer<IPointerDownHandler>(target, d, &IPointerDownHandler::OnPointerDown)
                  : ForEachHandler<IPointerDownHandler>(target, nullptr);
    case EventKind::PointerUp:
      return data ? Pointer<IPointerUpHandler>(target, d, &IPointerUpHandler::OnPointerUp)
                  : ForEachHandler<IPointerUpHandler>(target, nullptr);
    case EventKind::PointerClick:
      return data ? Pointer<IPointerClickHandler>(target, d, &IPointerClickHandler::OnPointerClick)
                  : ForEachHandler<IPointerClickHandler>(target, nullptr);
    case EventKind::InitializePotentialDrag:
      return data ? Pointer<IInitializePotentialDragHandler>(
                        target, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag)
                  : ForEachHandler<IInitializePotentialDragHandler>(target, nullptr);
    case EventKind::BeginDrag:
      return data ? Pointer<IBeginDragHandler>(target, d, &IBeginDragHandler::OnBeginDrag)
                  : ForEachHandler<IBeginDragHandler>(target, nullptr);
    case EventKind::Drag:
      return data ? Pointer<IDragHandler>(target, d, &IDragHandler::OnDrag)
                  : ForEachHandler<IDragHandler>(target, nullptr);
    case EventKind::EndDrag:
      return data ? Pointer<IEndDragHandler>(target, d, &IEndDragHandler::OnEndDrag)
                  : ForEachHandler<IEndDragHandler>(target, nullptr);
    case EventKind::Drop:
      return data ? Pointer<IDropHandler>(target, d, &IDropHandler::OnDrop)
                  : ForEachHandler<IDropHandler>(target, nullptr);
    case EventKind::Scroll:
      return data ? Pointer<IScrollHandler>(target, d, &IScrollHandler::OnScroll)
                  : ForEachHandler<IScrollHandler>(target, nullptr);
    case EventKind::Select:
      return data ? Base<ISelectHandler>(target, d, &ISelectHandler::OnSelect)
                  : ForEachHandler<ISelectHandler>(target, nullptr);
    case EventKind::Deselect:
      return data ? Base<IDeselectHandler>(target, d, &IDeselectHandler::OnDeselect)
                  : ForEachHandler<IDeselectHandler>(target, nullptr);
    case EventKind::UpdateSelected:
      return data ? Base<IUpdateSelectedHandler>(target, d, &IUpdateSelectedHandler::OnUpdateSelected)
                  : ForEachHandler<IUpdateSelectedHandler>(target, nullptr);
    case EventKind::Submit:
      return data ? Base<ISubmitHandler>(target, d, &ISubmitHandler::OnSubmit)
                  : ForEachHandler<ISubmitHandler>(target, nullptr);
    case EventKind::Cancel:
      return data ? Base<ICancelHandler>(target, d, &ICancelHandler::OnCancel)
                  : ForEachHandler<ICancelHandler>(target, nullptr);
  }
  // Reached only when `kind` holds a value outside the listed ones.
  return false;
}

// Needs a non-null object; the loops below check that before they step up. Null at the top of the
// hierarchy ends them.
std::shared_ptr<GameObject> Parent(const std::shared_ptr<GameObject>& object) {
  auto parent = object->transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}

}  // namespace

// The result tells whether a handler was called, not whether it marked the event used.
bool ExecuteEvents::Execute(const std::shared_ptr<GameObject>& target, BaseEventData& eventData,
                            EventKind kind) {
  return Dispatch(target, &eventData, kind);
}

// Applies the same live and enabled checks as a delivery, but calls nothing, so it can be asked
// without side effects.
bool ExecuteEvents::CanHandleEvent(const std::shared_ptr<GameObject>& object, EventKind kind) {
  return Dispatch(object, nullptr, kind);
}

// The search starts with `root` itself. For a label inside a button, where only the button handles
// clicks, asking from the label returns the button.
std::shared_ptr<GameObject> ExecuteEvents::GetEventHandler(const std::shared_ptr<GameObject>& root,
                                                           EventKind kind) {
  for (auto object = root; !IsNull(object); object = Parent(object)) {
    if (CanHandleEvent(object, kind)) return object;
  }
  return nullptr;
}

// Stops at the first object where a handler ran, so its ancestors don't get the event. Within that
// object every enabled handler of the kind is called.
std::shared_ptr<GameObject> ExecuteEvents::ExecuteHierarchy(const std::shared_ptr<GameObject>& root,
                                                            BaseEventData& eventData, EventKind kind) {
  for (auto object = root; !IsNull(object); object = Parent(object)) {
    // The step to the parent is taken only after an object without a matching handler, so no
    // handler has run before the chain is read.
    if (Execute(object, eventData, kind)) return object;
  }
  return nullptr;
}

}  // namespace engine
