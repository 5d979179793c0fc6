// PngFile: stb_image_write and stb_image, through files we open ourselves so errors say why.
#include "engine/render/PngFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

// Converts between RGBA images and PNG files, keeping the PNG coding in memory and the file access
// in standard streams. Write encodes first, so an encoder failure leaves an existing file
// untouched; Read loads the whole file before decoding it.
bool PngFile::Write(const std::string& path, const RgbaImage& image, std::string* error) {
  std::string encoded;
  int ok = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
      },
      &encoded, image.width, image.height, 4, image.pixels.data(), image.width * 4);
  if (!ok) {
    if (error) *error = "the PNG encoder failed";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
  out.close();
  // Closing flushes the buffered bytes, so this one check covers a failed open, write or flush.
  if (!out) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool PngFile::Read(const std::string& path, RgbaImage& image, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  int w = 0, h = 0, channels = 0;
  // The final 4 forces RGBA output whatever the file stores; `channels` receives the file's own
  // count, so the size below uses 4 instead.
  unsigned char* decoded = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(data.data()),
                                                 static_cast<int>(data.size()), &w, &h, &channels, 4);
  if (!decoded) {
    if (error) *error = stbi_failure_reason();
    return false;
  }
  image.width = w;
  image.height = h;
  image.pixels.assign(decoded, decoded + static_cast<size_t>(w) * h * 4);
  stbi_image_free(decoded);
  return true;
}

}  // namespace engine
