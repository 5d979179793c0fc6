// A file opened for reading and writing bytes at a position, with the open modes scripts know:
// create, create new, open, open or create, truncate, append. Sharing, the buffer size and the
// asynchronous flag are accepted for callers that pass them; files here are read and written
// directly and are not locked.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class FileMode { CreateNew = 1, Create = 2, Open = 3, OpenOrCreate = 4, Truncate = 5, Append = 6 };
enum class FileAccess { Read = 1, Write = 2, ReadWrite = 3 };
enum class FileShare { None = 0, Read = 1, Write = 2, ReadWrite = 3, Delete = 4, Inheritable = 16 };

class FileStream {
 public:
  // Append opens for writing only; every other mode for reading and writing.
  FileStream(const std::string& path, FileMode mode);
  // Throws std::runtime_error naming the path when the file cannot be opened as asked, and
  // std::invalid_argument for a mode the access does not allow (append or truncate without writing).
  FileStream(const std::string& path, FileMode mode, FileAccess access, FileShare share = FileShare::Read,
             int bufferSize = 4096, bool useAsync = false);
  virtual ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Reads up to `count` bytes into array[offset, offset + count) from the current position;
  // returns how many were read, 0 at the end of the file. Throws std::out_of_range when the range
  // does not lie inside the array.
  virtual int Read(std::span<uint8_t> array, int offset, int count);
  // Writes array[offset, offset + count) at the current position, all of it or throws.
  virtual void Write(std::span<const uint8_t> array, int offset, int count);

  int64_t Position() const;
  void SetPosition(int64_t position);
  int64_t Length() const;
  bool CanRead() const { return access_ != FileAccess::Write; }
  bool CanWrite() const { return access_ != FileAccess::Read; }
  const std::string& Name() const { return path_; }
  // Later reads and writes throw; closing twice is harmless.
  void Close();

 protected:
  static void CheckRange(size_t size, int offset, int count);

 private:
  int Fd() const;

  std::string path_;
  FileAccess access_;
  int fd_ = -1;
};
