// The one texture every text is drawn from: glyphs are rendered by FreeType the first time a text
// mesh needs them and packed in rows; text meshes carry texture coordinates into it. White texels
// whose alpha is the glyph's coverage, so the UI shader tints them by vertex colour like any sprite.
#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Math.h"

namespace engine {

class Font;
class Texture2D;
struct GlyphMetrics;

class GlyphAtlas {
 public:
  static constexpr int SIZE = 2048;

  static GlyphAtlas& Shared();

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  // Texture coordinates (xMin, yMin, xMax, yMax) of the glyph's metric box, packing it on first
  // use. A glyph without pixels, or one that no longer fits, maps to a transparent texel.
  Vector4 Find(Font& font, char32_t codePoint, int pixelSize, const GlyphMetrics& metrics);
  // Glyphs packed so far.
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }
  // Empties the atlas (tests).
  void Reset();

 private:
  GlyphAtlas();
  struct Entry {
    int x = 0, y = 0;  // top-left texel of the bitmap, rows from the top
    int width = 0, height = 0, left = 0, top = 0;
  };
  std::shared_ptr<Texture2D> texture_;
  std::map<std::tuple<const Font*, int, char32_t>, Entry> glyphs_;
  int penX_ = 0, penY_ = 0, rowHeight_ = 0;
  bool fullReported_ = false;
};

}  // namespace engine
