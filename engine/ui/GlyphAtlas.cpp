// GlyphAtlas: shelf packing of FreeType glyphs into one RGBA texture.
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/bundle/Texture2D.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace engine {
namespace {

// Texels between glyphs, so bilinear sampling at a glyph's edge never reads its neighbour.
constexpr int GAP = 1;
// The top-left texels stay transparent: where empty glyphs point.
constexpr int RESERVED = 2;

}  // namespace

GlyphAtlas& GlyphAtlas::Shared() {
  static GlyphAtlas atlas;
  return atlas;
}

GlyphAtlas::GlyphAtlas() {
  Reset();
}

void GlyphAtlas::Reset() {
  std::vector<uint8_t> texels(static_cast<size_t>(SIZE) * SIZE * 4, 0);
  for (size_t i = 0; i < texels.size(); i += 4)
    texels[i] = texels[i + 1] = texels[i + 2] = 255;
  texture_ = std::make_shared<Texture2D>("Glyph Atlas", SIZE, SIZE, std::move(texels));
  glyphs_.clear();
  penX_ = RESERVED + GAP;
  penY_ = GAP;
  rowHeight_ = RESERVED;
  fullReported_ = false;
}

Vector4 GlyphAtlas::Find(Font& font, char32_t codePoint, int pixelSize, const GlyphMetrics& m) {
  constexpr float size = static_cast<float>(SIZE);
  const Vector4 empty(0.5f / size, 1 - 0.5f / size, 0.5f / size, 1 - 0.5f / size);
  auto key = std::make_tuple(static_cast<const Font*>(&font), pixelSize, codePoint);
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) {
    GlyphBitmap bitmap = font.Render(codePoint, pixelSize);
    Entry e;
    e.width = bitmap.width;
    e.height = bitmap.height;
    e.left = bitmap.left;
    e.top = bitmap.top;
    if (e.width > 0 && e.height > 0) {
      if (penX_ + e.width + GAP > SIZE) {
        penX_ = GAP;
        penY_ += rowHeight_ + GAP;
        rowHeight_ = 0;
      }
      if (penY_ + e.height + GAP > SIZE) {
        if (!fullReported_) Debug::LogWarning("GlyphAtlas: the glyph atlas is full; new glyphs show empty");
        fullReported_ = true;
        e.width = e.height = 0;
      } else {
        e.x = penX_;
        e.y = penY_;
        penX_ += e.width + GAP;
        rowHeight_ = std::max(rowHeight_, e.height);
        std::vector<uint8_t> rgba(static_cast<size_t>(e.width) * e.height * 4, 255);
        for (size_t i = 0; i < bitmap.coverage.size(); ++i)
          rgba[i * 4 + 3] = bitmap.coverage[i];
        texture_->SetPixelsBlock(e.x, e.y, e.width, e.height, rgba.data());
        texture_->Apply();
      }
    }
    it = glyphs_.emplace(key, e).first;
  }
  const Entry& e = it->second;
  if (e.width <= 0 || e.height <= 0) return empty;
  // The metric box, placed against the bitmap: the pen is at texel x - left, the baseline at row
  // y + top, and texture v runs upwards from the bottom row.
  float x0 = static_cast<float>(e.x - e.left) + m.bearingX;
  float x1 = x0 + m.width;
  float rowTop = static_cast<float>(e.y + e.top) - m.bearingY;
  float rowBottom = rowTop + m.height;
  return Vector4(x0 / size, 1 - rowBottom / size, x1 / size, 1 - rowTop / size);
}

}  // namespace engine
