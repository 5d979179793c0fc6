// How a control looks: text colour and background per state, font, padding, margin, alignment and
// word wrap, plus the measuring that layout and drawing share (sizes, wrapped lines). Styles are
// shared (scripts change `style.normal.textColor` in place), so the states are shared too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/imgui/GUIContent.h"
#include "engine/imgui/RectOffset.h"
#include "engine/ui/Text.h"

namespace engine {

class Font;

// The look of a style in one state: normal, hovered by the pointer, pressed, and the "on" forms a
// toggle or a selected toolbar button uses.
class GUIStyleState {
 public:
  Color textColor = Color::black();
  Color background = Color::clear();  // the filled rectangle behind the control; clear draws none
};

// Text that does not fit: drawn past the control's edges, or cut at them.
enum class TextClipping { Overflow = 0, Clip = 1 };

class GUIStyle {
 public:
  // Size the fonts of a style use when its fontSize is 0.
  static constexpr int DEFAULT_FONT_SIZE = 14;

  GUIStyle();
  // A copy owns copies of the states, so changing it leaves the original alone.
  GUIStyle(const GUIStyle& other);
  GUIStyle& operator=(const GUIStyle& other);
  static std::shared_ptr<GUIStyle> Copy(const GUIStyle& other) { return std::make_shared<GUIStyle>(other); }

  std::string name;
  std::shared_ptr<GUIStyleState> normal, hover, active, onNormal, onHover, onActive;
  RectOffset padding;  // between the control's rectangle and its text
  RectOffset margin;   // between neighbours in a layout group
  int fontSize = 0;
  std::string font;  // a font file; empty for the default font
  bool wordWrap = false;
  bool richText = true;  // markup tags are not shown
  TextAnchor alignment = TextAnchor::UpperLeft;
  TextClipping clipping = TextClipping::Overflow;
  float fixedWidth = 0;  // 0: from the content
  float fixedHeight = 0;
  bool stretchWidth = true;  // in layout groups, takes the width left over
  bool stretchHeight = false;

  int effectiveFontSize() const { return fontSize > 0 ? fontSize : DEFAULT_FONT_SIZE; }
  float lineHeight() const;
  // Width of one line of text (markup removed when richText is on), without padding.
  float TextWidth(const std::string& text) const;
  // The lines the text is shown as inside `width` (the width inside the padding). With word wrap,
  // breaks fall between words; a word wider than the line is split between characters; the spaces
  // at a break are dropped. Without it, only line breaks in the text break lines.
  std::vector<std::string> Lines(const std::string& text, float width) const;
  // Size of the content on one line per line break, padding included (fixed sizes win).
  Vector2 CalcSize(const GUIContent& content) const;
  // Height of the content shown at `width` (padding included), word wrap applied.
  float CalcHeight(const GUIContent& content, float width) const;
  // The text as shown: markup removed when richText is on.
  std::string DisplayText(const std::string& text) const;

 private:
  std::shared_ptr<Font> ResolveFont() const;
};

}  // namespace engine
