// PNG files of RGBA pictures (rows top to bottom): screenshots and reference images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class PngFile {
 public:
  // Writes the picture; false with `error` set when the file cannot be written.
  static bool Write(const std::string& path, const RgbaImage& image, std::string* error);
  // Reads a PNG as RGBA; false with `error` set when it cannot be read or decoded.
  static bool Read(const std::string& path, RgbaImage& image, std::string* error);
};

}  // namespace engine
