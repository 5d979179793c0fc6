// Passing taps through the guide mask's hole.
#include "widgets/EventPermeate.h"

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "widgets/Guide.h"

void EventPermeate::Start() {
  guide_ = GetComponent<Guide>();
}

void EventPermeate::OnPointerClick(engine::PointerEventData& eventData) {
  PassEvent(eventData, engine::EventKind::Submit);
}

void EventPermeate::PassEvent(engine::PointerEventData& data, engine::EventKind kind) {
  std::vector<engine::RaycastResult> hits;
  if (auto system = engine::EventSystem::current()) system->RaycastAll(data, hits);
  for (const auto& hit : hits) {
    // With no live target every hit is skipped, so the tap drops through to the guide's replay
    // below.
    if (engine::IsNull(target) || hit.gameObject != target) continue;
    if (onAction_) onAction_();
    engine::ExecuteEvents::Execute(target, data, kind);
    // One delivery per tap; returning here also keeps the guide from replaying its hole.
    return;
  }
  auto guide = guide_.lock();
  // The cached pointer is empty until Start has run, or if no guide was there then, so look again.
  if (guide == nullptr) guide = GetComponent<Guide>();
  if (guide != nullptr) guide->Show();
}

void EventPermeate::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("target", target);
}
