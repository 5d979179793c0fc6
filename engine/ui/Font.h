// Fonts for text widgets: glyph metrics from FreeType at a pixel size. Faces load once per file and
// stay for the process; the font file comes from the "fontFile" setting, or a CJK font of the system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct GlyphMetrics {
  float advance = 0;  // pixels the pen moves
  float width = 0;    // the glyph's box
  float height = 0;
  float bearingX = 0;  // box offset from the pen
  float bearingY = 0;  // box top above the baseline
};

// A glyph drawn as 8-bit coverage, rows top to bottom; `left` and `top` place its top-left pixel
// relative to the pen on the baseline (y up).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> coverage;
};

class Font {
 public:
  // The font at `path` (empty: the default font); none when no font file can be read (logged once).
  static std::shared_ptr<Font> Load(const std::string& path = "");
  // The file used when no path is given.
  static std::string DefaultFontPath();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  const std::string& familyName() const { return family_; }
  // Metrics of a code point at `pixelSize`; a code point the face lacks uses its missing-glyph box.
  GlyphMetrics Glyph(char32_t codePoint, int pixelSize);
  // The glyph's picture at `pixelSize`, from the same unhinted outline as its metrics.
  GlyphBitmap Render(char32_t codePoint, int pixelSize);
  // Distance between baselines, and the ascender, at `pixelSize`.
  float LineHeight(int pixelSize);
  float Ascender(int pixelSize);

 private:
  Font() = default;
  bool SetSize(int pixelSize);
  std::string path_;
  std::string family_;
  void* face_ = nullptr;  // FT_Face
  int size_ = 0;
  std::unordered_map<uint64_t, GlyphMetrics> cache_;
};

}  // namespace engine
