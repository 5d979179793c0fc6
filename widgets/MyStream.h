// A file stream that stores every byte XOR a one-byte key, so packed files do not read as plain
// text. Only the bytes a call moves are scrambled: a read leaves the rest of the caller's buffer as
// it was, and a write leaves the caller's data unchanged. Whole arrays written and read back through
// it come back as they were.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "widgets/FileStream.h"

class MyStream : public FileStream {
 public:
  // The setting that holds the key, an integer 0..255; unset, bytes are stored as they are.
  static constexpr const char* KEY_SETTING = "streamKey";
  // The key of the settings now. Throws engine::InvalidOperationException for a value outside a byte.
  static uint8_t KEY();

  MyStream(const std::string& path, FileMode mode, FileAccess access, FileShare share, int bufferSize,
           bool useAsync);
  MyStream(const std::string& path, FileMode mode);

  // Reads as the plain stream does, then unscrambles the bytes read in array[offset, offset + n).
  int Read(std::span<uint8_t> array, int offset, int count) override;
  // Writes a scrambled copy of array[offset, offset + count).
  void Write(std::span<const uint8_t> array, int offset, int count) override;

 private:
  // Taken once when the stream opens, so a stream reads with the key it writes with.
  uint8_t key_;
};
