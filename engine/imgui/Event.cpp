// The current GUI event.
#include "engine/imgui/Event.h"

#include "engine/imgui/detail/GuiState.h"

namespace engine {

// Goes by the type the event arrived with, so it stays true after Use() or while ignored, when
// type() reports Used or Ignore.
bool Event::isMouse() const {
  return type_ == EventType::MouseDown || type_ == EventType::MouseUp || type_ == EventType::MouseMove ||
         type_ == EventType::MouseDrag || type_ == EventType::ScrollWheel;
}

void Event::Use() {
  if (type_ != EventType::Repaint && type_ != EventType::Layout) used_ = true;
}

std::shared_ptr<Event> Event::current() {
  return detail::Gui().event;
}

}  // namespace engine
