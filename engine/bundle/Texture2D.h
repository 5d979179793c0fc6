// Decoded images (PNG assets) and the sprites cut from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

// An image decoded to 8-bit RGBA, rows top to bottom.
class Texture2D : public Object {
 public:
  Texture2D(std::string name, int width, int height, std::vector<uint8_t> rgba);
  std::string TypeName() const override { return "Texture2D"; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // The pixel at column x and row y counted from the bottom, as texture coordinates run; coordinates
  // outside the image are clamped to its edge.
  Color32 GetPixel(int x, int y) const;
  // The pixel under texture coordinates (u, v) in 0..1 from the bottom-left corner (nearest pixel).
  Color32 GetPixelAt(float u, float v) const;

  // Writes a block of RGBA texels, rows top to bottom, with its top-left texel at column x and row y
  // counted from the top; parts outside the image are dropped. Call Apply() when a batch of writes is
  // done so the renderer uploads the texture again.
  void SetPixelsBlock(int x, int y, int width, int height, const uint8_t* rgba);
  void Apply() { ++version_; }
  // Changes applied since creation: the renderer keeps the uploaded copy while it matches.
  int version() const { return version_; }

  // Decodes PNG (or any format the image decoder knows) bytes; nullptr with `error` set on failure.
  static std::shared_ptr<Texture2D> Decode(std::string name, std::string_view encoded, std::string* error);

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  int version_ = 0;
};

struct Vector2f {
  float x = 0, y = 0;
};

// A region of a texture with a pivot (0..1 of the rect, (0.5, 0.5) is the centre).
class Sprite : public Object {
 public:
  Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vector2f pivot = {0.5f, 0.5f})
      : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {
    SetName(std::move(name));
  }
  // A sprite covering the whole texture, named after it.
  static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture2D> texture);

  std::string TypeName() const override { return "Sprite"; }
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vector2f pivot() const { return pivot_; }
  // Texels of the rect kept unstretched by sliced images: left, bottom, right, top.
  Vector4 border() const { return border_; }
  void SetBorder(Vector4 border) { border_ = border; }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2f pivot_;
  Vector4 border_;
};

}  // namespace engine
