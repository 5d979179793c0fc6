// The bytes of an opened bundle, held from a 64-byte boundary. The writer starts every asset on a
// multiple of 64 bytes from the header, so in a loaded image each asset starts on a cache line and a
// load copies whole lines.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace engine::detail {

class ImageBuffer {
 public:
  static constexpr size_t ALIGNMENT = 64;

  ImageBuffer() = default;
  // `size` bytes, not initialised: the reader fills them.
  explicit ImageBuffer(size_t size)
      : bytes_(static_cast<char*>(::operator new[](size, std::align_val_t{ALIGNMENT}))), size_(size) {}
  explicit ImageBuffer(std::string_view bytes) : ImageBuffer(bytes.size()) {
    if (!bytes.empty()) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
  }

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {bytes_.get(), size_}; }

  // Drops the bytes past `size` from view (the allocation is kept until the buffer goes).
  void Truncate(size_t size) {
    if (size < size_) size_ = size;
  }
  void Clear() {
    bytes_.reset();
    size_ = 0;
  }

 private:
  struct Free {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t{ALIGNMENT}); }
  };
  std::unique_ptr<char[], Free> bytes_;
  size_t size_ = 0;
};

}  // namespace engine::detail
