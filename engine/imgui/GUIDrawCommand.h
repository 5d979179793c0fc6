// What the GUI pass leaves for the renderer: an ordered list per frame of filled rectangles, text
// runs (one per shown line) and the clip rectangles of groups, scroll views and windows, back to
// front. Coordinates are screen pixels from the top-left corner, y down.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

struct GUIDrawCommand {
  enum class Kind {
    Rect = 0,      // `rect` filled with `color`
    Text = 1,      // `text` (one line, markup removed) in `rect` at `fontSize` in `color`
    PushClip = 2,  // what follows is cut to `clip` (already cut to the enclosing clip)
    PopClip = 3,   // back to the enclosing clip
  };
  Kind kind = Kind::Rect;
  Rect rect;
  Color color = Color::white();
  std::string text;
  int fontSize = 0;
  std::string font;  // a font file; empty for the default font
  Rect clip;         // every command carries the clip rectangle it is cut to
  int depth = 0;     // GUI.depth when it was made (lower is drawn later, on top)
  int window = -1;   // the id of the window it belongs to; -1 for none
};

}  // namespace engine
