// TouchMoveAdapter: one tracked drag.
#include "binding/adapters/TouchMoveAdapter.h"

#include <stdexcept>

#include "binding/adapters/AdapterText.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"

namespace Morvel {

// Follows a single pointer's drag and reports its stages as four-entry string lists. The three
// drag callbacks go through Handle, which drops events of pointers other than the one in pointId.
// The first begin claims that id and the end frees it for the next drag.
void TouchMoveAdapter::Start() {
  data.assign(4, std::string());
  rectTransFrom = std::dynamic_pointer_cast<engine::RectTransform>(transform());
  pointId = NO_POINTER;
}

void TouchMoveAdapter::OnBeginDrag(engine::PointerEventData& eventData) {
  if (pointId == NO_POINTER) pointId = eventData.pointerId;
  Handle(eventData, "begin");
}

void TouchMoveAdapter::OnDrag(engine::PointerEventData& eventData) {
  Handle(eventData, "drag");
}

void TouchMoveAdapter::OnEndDrag(engine::PointerEventData& eventData) {
  Handle(eventData, "end");
}

void TouchMoveAdapter::Handle(engine::PointerEventData& eventData, const char* type) {
  if (eventData.pointerId != pointId) return;
  if (!rectTransFrom) throw std::logic_error("TouchMoveAdapter: " + name() + " has no layout rectangle");
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectTransFrom, eventData.position,
                                                                   eventData.pressEventCamera(), local);
  // Rewrites all four entries, so a box name from an earlier drag does not linger.
  data.assign({type, DecimalText(local.x), DecimalText(local.y), std::string()});
  if (std::string_view(type) == "end") {
    std::vector<engine::RaycastResult> hits;
    if (auto system = engine::EventSystem::current()) system->RaycastAll(eventData, hits);
    engine::Debug::Log(std::to_string(hits.size()));
    // The loop runs on after a match: with several tagged hits, the last one names the box.
    for (const engine::RaycastResult& hit : hits)
      if (hit.gameObject && hit.gameObject->CompareTag(BOX_TAG)) data[3] = hit.gameObject->name();
    // Freed before the callback, which therefore already sees no tracked pointer.
    pointId = NO_POINTER;
  }
  if (onAction_) onAction_(data);
}

}  // namespace Morvel
