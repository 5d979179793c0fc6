// The scrambling file stream.
#include "widgets/MyStream.h"

#include <vector>

#include <fmt/format.h>

#include "engine/core/Errors.h"
#include "engine/core/Settings.h"

// XORs bytes on their way through the base stream: Read restores them in place after the base
// call, Write scrambles a copy before it. The same operation works both ways, as 0x41 with key
// 0x0F gives 0x4E and back. The range check comes before the cast, which would otherwise wrap 256
// to 0.
uint8_t MyStream::KEY() {
  int key = engine::Settings::GetInt(KEY_SETTING, 0);
  if (key < 0 || key > 255)
    throw engine::InvalidOperationException(
        fmt::format("setting \"{}\" must be a byte, 0 to 255", KEY_SETTING));
  return static_cast<uint8_t>(key);
}

MyStream::MyStream(const std::string& path, FileMode mode, FileAccess access, FileShare share, int bufferSize,
                   bool useAsync)
    : FileStream(path, mode, access, share, bufferSize, useAsync), key_(KEY()) {}

MyStream::MyStream(const std::string& path, FileMode mode) : FileStream(path, mode), key_(KEY()) {}

int MyStream::Read(std::span<uint8_t> array, int offset, int count) {
  int n = FileStream::Read(array, offset, count);
  // Covers the n bytes really read, not count, so a short read leaves the tail alone.
  for (int i = offset; i < offset + n; ++i)
    array[i] ^= key_;
  return n;
}

void MyStream::Write(std::span<const uint8_t> array, int offset, int count) {
  // Must come first, since the iterator arithmetic below checks no bounds.
  CheckRange(array.size(), offset, count);
  std::vector<uint8_t> scrambled(array.begin() + offset, array.begin() + offset + count);
  for (auto& byte : scrambled)
    byte ^= key_;
  FileStream::Write(scrambled, 0, count);
}
