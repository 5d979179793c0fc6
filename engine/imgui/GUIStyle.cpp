// Style measuring: glyph advances from the style's font, greedy word wrap, markup removal.
#include "engine/imgui/GUIStyle.h"

#include <algorithm>

#include "engine/ui/Font.h"

namespace engine {
namespace {

// Decodes one code point at `i` and moves past it; malformed bytes count as one character each.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  // Number of continuation bytes the lead byte announces; -1 marks a stray continuation byte or a
  // lead of 0xF8 and above.
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  // Plain ASCII leaves here too, as does a sequence cut off by the end of the string, so the reads
  // below stay in range.
  if (extra <= 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return c;
  }
  // Keeps the payload bits of the lead byte. For 0xC3 0xA9, extra is 1, the mask is 0x1F and cp
  // starts at 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh on
      // the next call.
      ++i;
      return c;
    }
    cp = (cp << 6) | (next & 0x3Fu);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// The tags the text widgets understand; anything else between angle brackets is shown as written.
bool IsMarkupTag(const std::string& tag) {
  std::string name = tag;
  // Reduces "/color" and "color=red" alike to "color" before the case-sensitive comparison.
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  size_t eq = name.find('=');
  if (eq != std::string::npos) name.resize(eq);
  return name == "b" || name == "i" || name == "color" || name == "size" || name == "material" ||
         name == "quad";
}

}  // namespace

GUIStyle::GUIStyle()
    : normal(std::make_shared<GUIStyleState>()),
      hover(std::make_shared<GUIStyleState>()),
      active(std::make_shared<GUIStyleState>()),
      onNormal(std::make_shared<GUIStyleState>()),
      onHover(std::make_shared<GUIStyleState>()),
      onActive(std::make_shared<GUIStyleState>()) {}

// The state pointers start out null here; the assignment fills them without reading them first,
// which keeps the copying rules in one place.
GUIStyle::GUIStyle(const GUIStyle& other) {
  *this = other;
}

GUIStyle& GUIStyle::operator=(const GUIStyle& other) {
  if (this == &other) return *this;
  name = other.name;
  // Allocates new states instead of writing into the old ones, so code still holding one of this
  // style's earlier states no longer affects it. The source's six states must not be null.
  normal = std::make_shared<GUIStyleState>(*other.normal);
  hover = std::make_shared<GUIStyleState>(*other.hover);
  active = std::make_shared<GUIStyleState>(*other.active);
  onNormal = std::make_shared<GUIStyleState>(*other.onNormal);
  onHover = std::make_shared<GUIStyleState>(*other.onHover);
  onActive = std::make_shared<GUIStyleState>(*other.onActive);
  padding = other.padding;
  margin = other.margin;
  fontSize = other.fontSize;
  font = other.font;
  wordWrap = other.wordWrap;
  richText = other.richText;
  alignment = other.alignment;
  clipping = other.clipping;
  fixedWidth = other.fixedWidth;
  fixedHeight = other.fixedHeight;
  stretchWidth = other.stretchWidth;
  stretchHeight = other.stretchHeight;
  return *this;
}

std::shared_ptr<Font> GUIStyle::ResolveFont() const {
  return Font::Load(font);
}

float GUIStyle::lineHeight() const {
  int size = effectiveFontSize();
  auto f = ResolveFont();
  // Without a font, a line is 1.2 times the size: 16.8 for the default 14.
  return f ? f->LineHeight(size) : static_cast<float>(size) * 1.2f;
}

std::string GUIStyle::DisplayText(const std::string& text) const {
  if (!richText || text.find('<') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      // Only a known tag is skipped; otherwise just the '<' is copied and scanning resumes after
      // it. "a < b <b>c</b>" therefore becomes "a < b c".
      if (close != std::string::npos && IsMarkupTag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

float GUIStyle::TextWidth(const std::string& text) const {
  int size = effectiveFontSize();
  auto f = ResolveFont();
  std::string shown = DisplayText(text);
  float width = 0;
  for (size_t i = 0; i < shown.size();) {
    char32_t cp = NextCodePoint(shown, i);
    width += f ? f->Glyph(cp, size).advance : static_cast<float>(size) * 0.5f;
  }
  return width;
}

std::vector<std::string> GUIStyle::Lines(const std::string& text, float width) const {
  std::string shown = DisplayText(text);
  std::vector<std::string> paragraphs;
  size_t start = 0;
  // Yields at least one entry: empty text gives one empty line, and "a\n" gives "a" and "".
  while (true) {
    size_t nl = shown.find('\n', start);
    paragraphs.push_back(shown.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  // CalcSize relies on this by passing 0 to measure without wrapping.
  if (!wordWrap || width <= 0) return paragraphs;

  int size = effectiveFontSize();
  auto f = ResolveFont();
  auto advance = [&](char32_t cp) {
    return f ? f->Glyph(cp, size).advance : static_cast<float>(size) * 0.5f;
  };
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    // Greedy: words join the line while they fit; the spaces before a break are dropped.
    std::string line, pendingSpaces;
    float lineWidth = 0, spacesWidth = 0;
    bool lineHasWord = false;
    size_t i = 0;
    while (i < paragraph.size()) {
      if (paragraph[i] == ' ') {
        pendingSpaces += ' ';
        spacesWidth += advance(' ');
        ++i;
        continue;
      }
      size_t end = paragraph.find(' ', i);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(i, end - i);
      float wordWidth = 0;
      for (size_t k = 0; k < word.size();)
        wordWidth += advance(NextCodePoint(word, k));
      // With 7-wide characters and width 50, "aaa bbb cc" keeps "aaa bbb" (21 + 7 + 21 = 49) and
      // breaks before "cc" (49 + 7 + 14 = 70).
      if (lineHasWord && lineWidth + spacesWidth + wordWidth > width) {
        lines.push_back(line);
        line.clear();
        lineWidth = 0;
        lineHasWord = false;
        pendingSpaces.clear();
        spacesWidth = 0;
      }
      // Empty after a break, so only spaces between words that fit, or a paragraph's leading
      // indent, are added.
      line += pendingSpaces;
      lineWidth += spacesWidth;
      pendingSpaces.clear();
      spacesWidth = 0;
      if (lineWidth + wordWidth <= width || lineHasWord) {
        line += word;
        lineWidth += wordWidth;
      } else {
        // A word wider than the line: as many characters as fit, at least one, per line.
        for (size_t k = 0; k < word.size();) {
          size_t from = k;
          char32_t cp = NextCodePoint(word, k);
          float w = advance(cp);
          // Requiring a non-zero lineWidth stops an empty line being emitted when even one
          // character is too wide. Five 7-wide characters at width 20 split 2, 2, 1.
          if (lineWidth + w > width && lineWidth > 0) {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
          }
          line += word.substr(from, k - from);
          lineWidth += w;
        }
      }
      // The last piece of a split word stays open, so the next word may still join it.
      lineHasWord = true;
      i = end;
    }
    // Spaces ending a paragraph are kept, and an empty paragraph still adds its empty line.
    line += pendingSpaces;
    lines.push_back(line);
  }
  return lines;
}

Vector2 GUIStyle::CalcSize(const GUIContent& content) const {
  float width = 0;
  auto lines = Lines(content.text, 0);
  for (const std::string& line : lines)
    width = std::max(width, TextWidth(line));
  float height = lineHeight() * static_cast<float>(lines.size());
  Vector2 size(width + static_cast<float>(padding.horizontal()),
               height + static_cast<float>(padding.vertical()));
  if (fixedWidth > 0) size.x = fixedWidth;
  if (fixedHeight > 0) size.y = fixedHeight;
  return size;
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const {
  if (fixedHeight > 0) return fixedHeight;
  // If the padding uses up the whole width, the value passed is zero or less and Lines does not
  // wrap.
  auto lines = Lines(content.text, width - static_cast<float>(padding.horizontal()));
  return lineHeight() * static_cast<float>(lines.size()) + static_cast<float>(padding.vertical());
}

}  // namespace engine
