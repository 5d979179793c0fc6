// The event handler interfaces a component implements to receive UI events, and ExecuteEvents, which
// delivers an event to the enabled handlers of one object or of the first object up its parent chain
// that has one.
#pragma once

#include <memory>

#include "engine/ui/EventData.h"

namespace engine {

class GameObject;

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

#define SHELL_UI_HANDLER(Interface, Method, Data)        \
  class Interface : public virtual IEventSystemHandler { \
   public:                                               \
    virtual void Method(Data& eventData) = 0;            \
  };

SHELL_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
SHELL_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
SHELL_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
SHELL_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
SHELL_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
SHELL_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
SHELL_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
SHELL_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
SHELL_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
SHELL_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
SHELL_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
SHELL_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
SHELL_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
SHELL_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
SHELL_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
SHELL_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef SHELL_UI_HANDLER

// The events by name, for callers that pick one at run time (scripts).
enum class EventKind {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
  Drop,
  Scroll,
  Select,
  Deselect,
  UpdateSelected,
  Submit,
  Cancel,
};

class ExecuteEvents {
 public:
  // Delivers the event to every enabled handler on `target`; true when at least one took it.
  // Pointer events need PointerEventData: given only base data, pointer handlers are skipped.
  static bool Execute(const std::shared_ptr<GameObject>& target, BaseEventData& eventData, EventKind kind);
  // Delivers it to the first object from `root` up the parent chain that handles it; returns it.
  static std::shared_ptr<GameObject> ExecuteHierarchy(const std::shared_ptr<GameObject>& root,
                                                      BaseEventData& eventData, EventKind kind);
  // Whether `object` has an enabled handler of the kind.
  static bool CanHandleEvent(const std::shared_ptr<GameObject>& object, EventKind kind);
  // The first object from `root` up its parents that can handle the kind, or null.
  static std::shared_ptr<GameObject> GetEventHandler(const std::shared_ptr<GameObject>& root, EventKind kind);
};

}  // namespace engine
