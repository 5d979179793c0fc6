// Image decoding for texture assets, through stb_image.
#include "engine/bundle/Texture2D.h"

#include <limits>

#include <stb_image.h>

namespace engine {

// The size and the buffer are stored as given, without comparing them; GetPixel and SetPixelsBlock
// therefore test the buffer's length before they index it.
Texture2D::Texture2D(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
  SetName(std::move(name));
}

Color32 Texture2D::GetPixel(int x, int y) const {
  // This test comes before the clamping: with a zero width the upper bound would be -1 and no
  // column would be valid. An empty image yields a default Color32.
  if (width_ <= 0 || height_ <= 0 || pixels_.size() < static_cast<size_t>(width_) * height_ * 4) return {};
  x = Mathf::Clamp(x, 0, width_ - 1);
  y = Mathf::Clamp(y, 0, height_ - 1);
  // Rows are stored top to bottom.
  const size_t at = (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4;
  // In a 4 by 3 image, GetPixel(1, 0) asks for the bottom row, which is stored as row 2, so it
  // reads from byte (2 * 4 + 1) * 4 = 36.
  return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

void Texture2D::SetPixelsBlock(int x, int y, int width, int height, const uint8_t* rgba) {
  if (pixels_.size() < static_cast<size_t>(width_) * height_ * 4) return;
  for (int row = 0; row < height; ++row) {
    int ty = y + row;
    if (ty < 0 || ty >= height_) continue;
    for (int col = 0; col < width; ++col) {
      int tx = x + col;
      if (tx < 0 || tx >= width_) continue;
      // The source index uses the block's full width even when columns are clipped, so dropped
      // texels do not shift the ones that remain.
      const uint8_t* from = rgba + (static_cast<size_t>(row) * width + col) * 4;
      uint8_t* to = pixels_.data() + (static_cast<size_t>(ty) * width_ + tx) * 4;
      for (int k = 0; k < 4; ++k)
        to[k] = from[k];
    }
  }
}

Color32 Texture2D::GetPixelAt(float u, float v) const {
  // u = 1 gives column width_, one past the end; GetPixel clamps it to the last column.
  return GetPixel(Mathf::FloorToInt(u * width_), Mathf::FloorToInt(v * height_));
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string name, std::string_view encoded, std::string* error) {
  // The decoder takes the length as an int, so a larger size must be refused before the cast
  // below.
  if (encoded.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = "image data larger than 2 GiB";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for four channels whatever the image holds, which the size computation below
  // relies on; `channels` receives the image's own count and is not used.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                                        static_cast<int>(encoded.size()), &w, &h, &channels, 4);
  if (data == nullptr) {
    if (error) *error = std::string("cannot decode image: ") + stbi_failure_reason();
    return nullptr;
  }
  std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return std::make_shared<Texture2D>(std::move(name), w, h, std::move(pixels));
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture2D> texture) {
  Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  // The name and the rect are taken while `texture` is still held, because the next line moves it
  // away.
  std::string name = texture->name();
  return std::make_shared<Sprite>(std::move(name), std::move(texture), rect);
}

}  // namespace engine
