// Byte file streams over the operating system's descriptors.
#include "widgets/FileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

namespace {

// The access picks one of three exclusive base flags and the mode adds creation bits to it.
// OpenOrCreate with ReadWrite gives O_RDWR | O_CREAT, which leaves the bytes of an existing file
// in place.
int OpenFlags(FileMode mode, FileAccess access) {
  int flags = access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
  switch (mode) {
    case FileMode::CreateNew:
      // O_EXCL turns an existing path into an error instead of opening it.
      return flags | O_CREAT | O_EXCL;
    case FileMode::Create:
      return flags | O_CREAT | O_TRUNC;
    case FileMode::Open:
      return flags;
    case FileMode::OpenOrCreate:
      return flags | O_CREAT;
    case FileMode::Truncate:
      return flags | O_TRUNC;
    case FileMode::Append:
      return flags | O_CREAT | O_APPEND;
  }
  // Reached only by a number cast to FileMode that matches no enumerator, such as 0.
  throw std::invalid_argument(fmt::format("unknown file mode {}", static_cast<int>(mode)));
}

}  // namespace

FileStream::FileStream(const std::string& path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite) {}

FileStream::FileStream(const std::string& path, FileMode mode, FileAccess access, FileShare, int, bool)
    : path_(path), access_(access) {
  // Checked before the open, so a refused combination never touches the file.
  if ((mode == FileMode::Append || mode == FileMode::Truncate) && access == FileAccess::Read)
    throw std::invalid_argument(fmt::format("\"{}\": append and truncate need write access", path));
  // O_CLOEXEC keeps the descriptor from leaking into programs started by exec. The 0644
  // permissions matter only when the call creates the file, and the process umask still applies to
  // them.
  fd_ = ::open(path.c_str(), OpenFlags(mode, access) | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::runtime_error(fmt::format("cannot open \"{}\": {}", path, std::strerror(errno)));
}

FileStream::~FileStream() {
  Close();
}

void FileStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  // The -1 is what Fd() tests, and it stops a second call from closing a descriptor number the
  // system may have handed out again.
  fd_ = -1;
}

int FileStream::Fd() const {
  if (fd_ < 0) throw std::runtime_error(fmt::format("\"{}\" is closed", path_));
  return fd_;
}

void FileStream::CheckRange(size_t size, int offset, int count) {
  // Negative values are ruled out first because the casts would turn them into huge sizes. For 10
  // bytes, offset 4 with count 6 passes and count 7 throws; offset 10 with count 0 is still a
  // valid empty range.
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > size)
    throw std::out_of_range(
        fmt::format("offset {} and count {} do not lie inside an array of {} bytes", offset, count, size));
}

int FileStream::Read(std::span<uint8_t> array, int offset, int count) {
  CheckRange(array.size(), offset, count);
  if (!CanRead()) throw std::runtime_error(fmt::format("\"{}\" is not open for reading", path_));
  int total = 0;
  // A read may come back short before the end of the file; keep going until the end or `count`.
  while (total < count) {
    ssize_t n = ::read(Fd(), array.data() + offset + total, static_cast<size_t>(count - total));
    // A signal arrived before any byte was transferred; nothing is lost by asking again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(fmt::format("cannot read \"{}\": {}", path_, std::strerror(errno)));
    if (n == 0) break;
    total += static_cast<int>(n);
  }
  return total;
}

void FileStream::Write(std::span<const uint8_t> array, int offset, int count) {
  CheckRange(array.size(), offset, count);
  if (!CanWrite()) throw std::runtime_error(fmt::format("\"{}\" is not open for writing", path_));
  int total = 0;
  while (total < count) {
    ssize_t n = ::write(Fd(), array.data() + offset + total, static_cast<size_t>(count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(fmt::format("cannot write \"{}\": {}", path_, std::strerror(errno)));
    // A write may accept only part of the bytes, so the loop resumes after them. If a later round
    // throws, the earlier part is already in the file.
    total += static_cast<int>(n);
  }
}

int64_t FileStream::Position() const {
  return ::lseek(Fd(), 0, SEEK_CUR);
}

void FileStream::SetPosition(int64_t position) {
  // Moving past the end is allowed and does not change the length by itself.
  if (position < 0 || ::lseek(Fd(), position, SEEK_SET) < 0)
    throw std::out_of_range(fmt::format("cannot move to {} in \"{}\"", position, path_));
}

// Measures by seeking to the end and then back, so the next read or write continues where it was.
// The position is moved in between, so no other thread may use the stream meanwhile.
int64_t FileStream::Length() const {
  int fd = Fd();
  off_t here = ::lseek(fd, 0, SEEK_CUR);
  off_t end = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, here, SEEK_SET);
  return end;
}
