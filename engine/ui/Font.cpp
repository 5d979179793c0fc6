/*
 * Turns font files into glyph metrics and coverage bitmaps through FreeType. Load resolves a path,
 * opens one face for it and keeps the result in a process-wide map, so callers asking for the same
 * path share one Font. The measuring and drawing methods select their pixel size through SetSize
 * before reading the face, because a face holds one active size and one loaded glyph at a time.
 * Glyph remembers metrics per size and code point, while Render rasterises again on each call.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) Debug::LogError("Font: the FreeType library did not start");
    return lib;
  }();
  return library;
}

std::map<std::string, std::shared_ptr<Font>>& Cache() {
  static std::map<std::string, std::shared_ptr<Font>> cache;
  return cache;
}

}  // namespace

std::string Font::DefaultFontPath() {
  std::string configured = Settings::Get("fontFile");
  if (!configured.empty()) return configured;
  // The game's texts are Chinese: prefer a CJK face, then any sans face the machine has.
  for (const char* candidate : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return {};
}

// The map key is the resolved path, so an empty request and the default path spelled out share one
// Font.
std::shared_ptr<Font> Font::Load(const std::string& requested) {
  std::string path = requested.empty() ? DefaultFontPath() : requested;
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<Font> font(new Font());
  FT_Face face = nullptr;
  if (path.empty() || !Library() || FT_New_Face(Library(), path.c_str(), 0, &face) != 0) {
    Debug::LogErrorf("Font: cannot read the font file \"{}\"; set \"fontFile\" to a TrueType font", path);
    font = nullptr;
  } else {
    font->path_ = path;
    font->face_ = face;
    font->family_ = face->family_name ? face->family_name : "";
  }
  // A null result is stored too: a path that failed is not tried or logged again in this process,
  // even if the file appears later.
  cache[path] = font;
  return font;
}

Font::~Font() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

// size_ mirrors the face's active size and changes only once FreeType has accepted the new one.
bool Font::SetSize(int pixelSize) {
  if (pixelSize == size_) return true;
  if (FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  size_ = pixelSize;
  return true;
}

GlyphMetrics Font::Glyph(char32_t codePoint, int pixelSize) {
  if (pixelSize <= 0) return {};
  // Size in the high 32 bits, code point in the low 32: size 20 and U+0041 give 0x1400000041.
  uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codePoint;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  GlyphMetrics m;
  FT_Face face = static_cast<FT_Face>(face_);
  if (SetSize(pixelSize) && FT_Load_Char(face, codePoint, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0) {
    const FT_Glyph_Metrics& g = face->glyph->metrics;
    // FreeType counts in 1/64 pixel here: an advance of 672 becomes 10.5.
    m.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    m.width = static_cast<float>(g.width) / 64.0f;
    m.height = static_cast<float>(g.height) / 64.0f;
    m.bearingX = static_cast<float>(g.horiBearingX) / 64.0f;
    m.bearingY = static_cast<float>(g.horiBearingY) / 64.0f;
  }
  // A failed load is cached as all-zero metrics.
  cache_[key] = m;
  return m;
}

GlyphBitmap Font::Render(char32_t codePoint, int pixelSize) {
  GlyphBitmap out;
  if (pixelSize <= 0 || !SetSize(pixelSize)) return out;
  FT_Face face = static_cast<FT_Face>(face_);
  if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return out;
  const FT_Bitmap& b = face->glyph->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
  out.width = static_cast<int>(b.width);
  out.height = static_cast<int>(b.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int row = 0; row < out.height; ++row) {
    // pitch is the byte step between rows and can exceed the width, so each row is copied
    // separately into the tightly packed coverage.
    const unsigned char* from = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
    std::copy(from, from + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(row) * out.width);
  }
  return out;
}

float Font::LineHeight(int pixelSize) {
  if (!SetSize(pixelSize)) return static_cast<float>(pixelSize);
  return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.height) / 64.0f;
}

float Font::Ascender(int pixelSize) {
  if (!SetSize(pixelSize)) return static_cast<float>(pixelSize);
  return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.ascender) / 64.0f;
}

}  // namespace engine
