// Makes the UI controls buildable from scene documents by type name.
#pragma once

namespace engine {

// Registers Slider, Scrollbar, ScrollRect, Toggle and ToggleGroup; safe to call more than once.
void RegisterControlComponents();

}  // namespace engine
