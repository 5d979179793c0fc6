// Small fixtures for bundle tests: a temporary folder, a log capture, and synthetic media files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/core/Log.h"

namespace bundletest {

// Owns one folder on disk: construction creates it and destruction deletes it with its contents,
// so paths from File() are of use only while the object lives.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("bundle-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports a failed delete without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  // An ofstream does not create missing folders, it just fails to open, so the parents are made
  // first and nested names can be written directly.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads through to the end of the file. A file that cannot be opened gives an empty string, not
  // an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the errors logged while it lives.
class ErrorCapture {
 public:
  ErrorCapture() {
    engine::Debug::SetTerminalSink(false);
    // The callback captures this, so the object must stay in place until its destructor puts the
    // previous callback back. Nested captures have to end in reverse order for the same reason.
    previous_ =
        engine::Debug::SetLogCallback([this](const std::string& m, const std::string&, engine::LogType t) {
          if (t == engine::LogType::Error) errors.push_back(m);
        });
  }
  ~ErrorCapture() {
    engine::Debug::SetLogCallback(previous_);
    engine::Debug::SetTerminalSink(true);
  }
  std::vector<std::string> errors;

 private:
  engine::Debug::Callback previous_;
};

// A w×h RGBA PNG whose pixel (x, y) is (x, y, 7, 255).
inline std::string MakePng(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
      // Coordinates wrap at 256, so x = 300 is stored as 44.
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
      p[3] = 255;
    }
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

// Appends the low `bytes` bytes of v, lowest first: PutLe(s, 0x1234, 2) adds 0x34, then 0x12. At
// most 4 bytes make sense for a 32-bit value.
inline void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV file of `frames` silent frames.
inline std::string MakeWav(int frames, int channels, int rate) {
  uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
  std::string w = "RIFF";
  // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
  // header, then the samples. 100 stereo frames give 400 data bytes, so 436 here.
  PutLe(w, 36 + dataBytes, 4);
  w += "WAVEfmt ";
  PutLe(w, 16, 4);
  PutLe(w, 1, 2);
  PutLe(w, static_cast<uint32_t>(channels), 2);
  PutLe(w, static_cast<uint32_t>(rate), 4);
  PutLe(w, static_cast<uint32_t>(rate * channels * 2), 4);
  PutLe(w, static_cast<uint32_t>(channels * 2), 2);
  PutLe(w, 16, 2);
  w += "data";
  PutLe(w, dataBytes, 4);
  w.append(dataBytes, '\0');
  return w;
}

// `frames` silent MPEG-1 layer III mono frames at 44.1 kHz, 128 kbit/s (1152 samples each).
inline std::string MakeMp3(int frames) {
  std::string out;
  for (int i = 0; i < frames; ++i) {
    // 144 * 128000 / 44100 rounds down to 417 bytes, header included. The next frame's header must
    // start exactly there for a parser to stay in step.
    std::string frame(417, '\0');
    frame[0] = static_cast<char>(0xff);
    frame[1] = static_cast<char>(0xfb);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0xc4);
    out += frame;
  }
  return out;
}

}  // namespace bundletest
