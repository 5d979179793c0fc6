/*
 * Turns a string into a mesh of glyph quads, one for each unit of the text. The string is decoded
 * from UTF-8 and split into units that carry a tint and flags for markup and line breaks;
 * measuring and mesh building walk the same list, so they agree on which units have a glyph. The
 * units are worked out again on each use rather than stored. Setters and loading only mark the
 * component dirty, and the quads are made when OnPopulateMesh runs.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {
namespace {

// Decodes UTF-8; a malformed byte stands for itself as U+FFFD so every byte is accounted for.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 matches no case and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The shift strips the length bits from the lead byte. For 0xC3 0xA9 the mask is 0x1F, leaving
    // 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so a good character inside the broken sequence survives: 0xC3
      // followed by 'A' gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Length in code points of a rich-text tag starting at `i`, or 0 when there is none. Colour tags
// also give their colour.
size_t TagAt(const std::vector<char32_t>& cps, size_t i, bool& isColorOpen, bool& isColorClose,
             Color32& color) {
  isColorOpen = isColorClose = false;
  if (cps[i] != '<') return 0;
  size_t end = i + 1;
  // The scan gives up at another '<' or after 31 characters, so a lone '<' in ordinary text stays
  // text and costs little.
  while (end < cps.size() && cps[end] != '>' && cps[end] != '<' && end - i < 32)
    ++end;
  if (end >= cps.size() || cps[end] != '>') return 0;
  std::string tag;
  for (size_t k = i + 1; k < end; ++k) {
    // A tag is plain ASCII; a wider code point would be cut down by the cast and might pass for a
    // letter.
    if (cps[k] > 0x7F) return 0;
    tag.push_back(static_cast<char>(cps[k]));
  }
  size_t length = end - i + 1;
  // These tags are hidden from the drawn text; only colour tags go on to change how glyphs look.
  if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size") return length;
  if (tag == "/color") {
    isColorClose = true;
    return length;
  }
  if (tag.rfind("size=", 0) == 0 && tag.size() > 5 &&
      std::all_of(tag.begin() + 5, tag.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return length;
  }
  // The prefix is 7 characters, followed by 6 hex digits or by 8 with alpha. "color=#ff8000" gives
  // 255, 128, 0 and full alpha.
  if (tag.rfind("color=#", 0) == 0 && (tag.size() == 13 || tag.size() == 15)) {
    std::string hex = tag.substr(7);
    if (!std::all_of(hex.begin(), hex.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      return 0;
    }
    auto byte = [&](int k) {
      return static_cast<uint8_t>(std::strtoul(hex.substr(k * 2, 2).c_str(), nullptr, 16));
    };
    color = Color32(byte(0), byte(1), byte(2), hex.size() == 8 ? byte(3) : 255);
    isColorOpen = true;
    return length;
  }
  return 0;
}

Color32 Multiply(Color32 a, Color32 b) {
  // Adding 127 rounds to the nearest: 200 * 100 gives 20127 / 255 = 78. Multiplying by 255 leaves
  // a channel unchanged, so a white tint keeps the text's own colour.
  auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

}  // namespace

void RegisterTextComponents() {
  ComponentRegistry::Register<Text>("Text");
}

void Text::SetText(const std::string& value) {
  if (value == text_) return;
  text_ = value;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetFontSize(int size) {
  fontSize_ = size;
  SetAllDirty();
}

void Text::SetFontPath(const std::string& path) {
  fontPath_ = path;
  SetAllDirty();
}

void Text::SetSupportRichText(bool on) {
  richText_ = on;
  SetAllDirty();
}

void Text::SetAlignment(TextAnchor anchor) {
  alignment_ = anchor;
  // Alignment moves the lines but not the preferred size, so the layout is left alone.
  SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  SetAllDirty();
}

std::shared_ptr<Font> Text::ResolveFont() const {
  return Font::Load(fontPath_);
}

std::vector<Text::Unit> Text::Units() const {
  std::vector<char32_t> cps = CodePoints(text_);
  std::vector<Unit> units;
  units.reserve(cps.size());
  std::vector<Color32> colors;
  for (size_t i = 0; i < cps.size();) {
    bool open = false, close = false;
    Color32 tagColor;
    size_t tag = richText_ ? TagAt(cps, i, open, close, tagColor) : 0;
    if (tag > 0) {
      // Markup keeps a unit for each of its characters: "<b>A</b>" makes 8 units, of which only
      // the 'A' has a glyph.
      for (size_t k = 0; k < tag; ++k)
        units.push_back({cps[i + k], true, false, {255, 255, 255, 255}});
      if (open) colors.push_back(tagColor);
      // Open colours form a stack, so closing an inner one returns to the outer; a closing tag
      // with nothing open is hidden and otherwise ignored.
      if (close && !colors.empty()) colors.pop_back();
      i += tag;
      continue;
    }
    Color32 tint = colors.empty() ? Color32{255, 255, 255, 255} : colors.back();
    units.push_back({cps[i], false, cps[i] == '\n', tint});
    // Units count as UTF-16 does, two for a code point above 0xFFFF. The zero code point marks the
    // second as having no glyph.
    if (cps[i] > 0xFFFF) units.push_back({0, false, false, tint});  // the low surrogate
    ++i;
  }
  return units;
}

int Text::characterCount() const {
  return static_cast<int>(Units().size());
}

float Text::preferredWidth() const {
  auto font = ResolveFont();
  if (!font) return 0;
  float widest = 0, line = 0;
  for (const Unit& u : Units()) {
    if (u.lineBreak) {
      widest = std::max(widest, line);
      line = 0;
    } else if (!u.markup && u.codePoint != 0) {
      line += font->Glyph(u.codePoint, fontSize_).advance;
    }
  }
  // The last line has no break after it, so it is compared here. Lines are never wrapped.
  return std::max(widest, line);
}

float Text::preferredHeight() const {
  auto font = ResolveFont();
  if (!font) return 0;
  // Starts at 1 because breaks separate lines: empty text is one line high, and text ending in a
  // break counts the empty line after it.
  int lines = 1;
  for (const Unit& u : Units())
    lines += u.lineBreak ? 1 : 0;
  return font->LineHeight(fontSize_) * lineSpacing_ * static_cast<float>(lines);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  auto font = ResolveFont();
  std::vector<Unit> units = Units();
  if (units.empty()) return;
  Rect rect = GetPixelAdjustedRect();
  float lineHeight = font ? font->LineHeight(fontSize_) * lineSpacing_ : static_cast<float>(fontSize_);
  float ascender = font ? font->Ascender(fontSize_) : static_cast<float>(fontSize_);

  // Line widths first, for horizontal alignment.
  std::vector<float> widths(1, 0);
  // Lines must be split here just as in the drawing loop below, which uses its line count as an
  // index into widths.
  for (const Unit& u : units) {
    if (u.lineBreak) {
      widths.push_back(0);
    } else if (font && !u.markup && u.codePoint != 0) {
      widths.back() += font->Glyph(u.codePoint, fontSize_).advance;
    }
  }
  // The anchor is a 3 by 3 grid read row by row: 4 gives column 1 and row 1, the middle centre.
  int column = static_cast<int>(alignment_) % 3;
  int row = static_cast<int>(alignment_) / 3;
  float blockHeight = lineHeight * static_cast<float>(widths.size());
  // The y axis points up. In a rectangle from 0 to 100, a block 40 high has its top at 100, 70 or
  // 40.
  float top = row == 0   ? rect.y + rect.height
              : row == 1 ? rect.y + (rect.height + blockHeight) / 2
                         : rect.y + blockHeight;
  auto lineStart = [&](size_t line) {
    float w = widths[line];
    // A line wider than the rectangle spills over: centred, 140 in a width of 100 starts 20 to the
    // left of it.
    return column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - w) / 2 : rect.x + rect.width - w;
  };

  size_t line = 0;
  float penX = lineStart(0);
  float baseline = top - ascender;
  Color32 base = static_cast<Color32>(color_);
  for (const Unit& u : units) {
    UIVertex quad[4];
    Color32 c = Multiply(base, u.tint);
    // Units without a glyph keep this zero-area quad at the pen, so the quads stay one to one with
    // characterCount().
    float x0 = penX, y0 = baseline, x1 = penX, y1 = baseline;
    Vector4 uv(0, 0, 0, 0);
    if (font && !u.markup && !u.lineBreak && u.codePoint != 0) {
      GlyphMetrics g = font->Glyph(u.codePoint, fontSize_);
      x0 = penX + g.bearingX;
      x1 = x0 + g.width;
      y1 = baseline + g.bearingY;
      y0 = y1 - g.height;
      penX += g.advance;
      uv = GlyphAtlas::Shared().Find(*font, u.codePoint, fontSize_, g);
    }
    const Vector3 corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    // Texture corners follow the same order as the positions above: lower left, upper left, upper
    // right, lower right.
    const Vector4 uvs[4] = {{uv.x, uv.y, 0, 0}, {uv.x, uv.w, 0, 0}, {uv.z, uv.w, 0, 0}, {uv.z, uv.y, 0, 0}};
    for (int k = 0; k < 4; ++k) {
      quad[k] = UIVertex::simpleVert();
      quad[k].position = corners[k];
      quad[k].color = c;
      quad[k].uv0 = uvs[k];
    }
    vh.AddUIVertexQuad(quad);
    if (u.lineBreak) {
      ++line;
      penX = lineStart(line);
      baseline -= lineHeight;
    }
  }
}

std::shared_ptr<Texture2D> Text::mainTexture() const {
  return GlyphAtlas::Shared().texture();
}

void Text::Transfer(Fields& f) {
  Graphic::Transfer(f);
  f("text", text_);
  f("fontSize", fontSize_);
  f("font", fontPath_);
  f("supportRichText", richText_);
  f("alignment", alignment_);
  f("lineSpacing", lineSpacing_);
  // The fields were written without going through the setters, so nothing else has marked the
  // component dirty.
  if (f.reading()) SetAllDirty();
}

}  // namespace engine
