// Makes the quantity pickers buildable from scene documents by type name.
#pragma once

// Registers MyScrollBar and MySlider; safe to call more than once.
void RegisterPickerComponents();
