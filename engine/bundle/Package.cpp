// Package resolution. The archive is opened with libzip to find and check the entry; its data offset
// (which libzip does not expose) comes from the entry's central directory record and local header,
// read here with every field checked against the file's size.
#include "engine/bundle/Package.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <zip.h>

#include "engine/core/NameForLog.h"

namespace engine {
namespace {

// Resolves a location, either a plain path or a package URL, to a FileRegion (file, offset, size)
// and reads bytes from it. Package::Locate picks between a plain file, a package folder and a zip
// archive; for an archive, libzip vouches that the entry is stored raw, and StoredDataOffset then
// finds where its bytes begin. ReadRegion works on the region alone and opens the file anew on
// each call, so the file must not change between locating and reading. Failures come back as none
// or false, with the reason in `error` if the caller passed one.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

uint16_t U16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Succeeds only when all `size` bytes arrive, so a short read counts as a failure.
bool ReadAt(std::FILE* f, uint64_t offset, void* out, size_t size) {
  if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, size, f) == size;
}

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  // Only regular files have a size that can bound a region, so folders, pipes and devices give
  // none.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

// An asset name may name files below assets/ only.
bool SafeAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  // The bound is <= so that the empty part after a trailing slash is seen too: for "a/" the second
  // round starts at 2, finds an empty part and rejects the name. For "a", start becomes 2, past
  // the size of 1, and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    auto part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Finds the data offset of a stored entry by walking the central directory to the entry's record.
std::optional<uint64_t> StoredDataOffset(const std::string& archive, uint64_t fileSize,
                                         const std::string& entry, std::string* error) {
  File f(std::fopen(archive.c_str(), "rb"));
  if (!f) {
    Fail(error, "cannot open package '" + archive + "'");
    return std::nullopt;
  }
  // End of central directory: 22 bytes plus a comment of up to 65535 bytes at the end of the file.
  uint64_t tail = std::min<uint64_t>(fileSize, 22 + 65535);
  std::vector<unsigned char> buf(tail);
  if (!ReadAt(f.get(), fileSize - tail, buf.data(), buf.size())) {
    Fail(error, "cannot read package '" + archive + "'");
    return std::nullopt;
  }
  std::optional<size_t> eocd;
  // Searches backwards from the last place where a whole 22-byte record fits, so the fixed fields
  // read below stay inside buf. In a 100-byte file without a comment, i starts at 79 and the first
  // position tested is 78, where the record begins. A file under 22 bytes skips the loop and is
  // reported as damaged.
  for (size_t i = tail >= 22 ? tail - 22 + 1 : 0; i-- > 0;) {
    if (U32(&buf[i]) == 0x06054b50) {
      eocd = i;
      break;
    }
  }
  auto corrupt = [&](const char* what) {
    Fail(error, fmt::format("package '{}' is damaged ({})", archive, what));
    return std::nullopt;
  };
  if (!eocd) return corrupt("no end of central directory");
  uint16_t records = U16(&buf[*eocd + 10]);
  uint32_t cdSize = U32(&buf[*eocd + 12]);
  uint32_t cdOffset = U32(&buf[*eocd + 16]);
  // All-ones values are zip's marker that the real number is in a zip64 record, which is not read
  // here.
  if (cdOffset == 0xffffffff || records == 0xffff) {
    Fail(error, fmt::format("package '{}' is a zip64 archive; build packages under 4 GiB", archive));
    return std::nullopt;
  }
  // Added in 64 bits so that two 32-bit fields cannot wrap. The check also keeps the buffer below
  // from growing past the file's own size.
  if (uint64_t{cdOffset} + cdSize > fileSize) return corrupt("central directory out of bounds");
  std::vector<unsigned char> cd(cdSize);
  if (!ReadAt(f.get(), cdOffset, cd.data(), cd.size())) return corrupt("unreadable central directory");
  size_t pos = 0;
  for (uint16_t r = 0; r < records; ++r) {
    // The length test must come first, as it keeps the signature read from going past the buffer.
    // Each record has 46 fixed bytes, then the name, the extra field and the comment.
    if (cd.size() - pos < 46 || U32(&cd[pos]) != 0x02014b50) return corrupt("bad central directory record");
    uint16_t nameLen = U16(&cd[pos + 28]), extraLen = U16(&cd[pos + 30]), commentLen = U16(&cd[pos + 32]);
    uint32_t localOffset = U32(&cd[pos + 42]);
    if (cd.size() - pos - 46 < size_t{nameLen} + extraLen + commentLen) return corrupt("bad record length");
    std::string_view name(reinterpret_cast<const char*>(&cd[pos + 46]), nameLen);
    // Moves to the next record before the name is compared, so that `continue` does not stay on
    // this one.
    pos += 46 + size_t{nameLen} + extraLen + commentLen;
    if (name != entry) continue;
    if (localOffset == 0xffffffff) {
      Fail(error, fmt::format("package '{}' is a zip64 archive; build packages under 4 GiB", archive));
      return std::nullopt;
    }
    unsigned char local[30];
    if (uint64_t{localOffset} + 30 > fileSize || !ReadAt(f.get(), localOffset, local, sizeof local) ||
        U32(local) != 0x04034b50) {
      return corrupt("bad local header");
    }
    // The local header's own lengths are used, because its extra field may differ from the one in
    // the central directory. A header at 1000 with a name of 20 bytes and an extra field of 12
    // puts the data at 1062.
    uint64_t data = uint64_t{localOffset} + 30 + U16(local + 26) + U16(local + 28);
    if (data > fileSize) return corrupt("entry data out of bounds");
    return data;
  }
  return corrupt("entry missing from central directory");
}

std::optional<FileRegion> LocateInArchive(const std::string& archive, uint64_t fileSize,
                                          const std::string& name, std::string* error) {
  int zerr = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &zerr);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, zerr);
    Fail(error,
         fmt::format("package '{}' is not a readable zip archive: {}", archive, zip_error_strerror(&ze)));
    zip_error_fini(&ze);
    return std::nullopt;
  }
  // The archive is only read, so every return path drops the handle without writing anything back.
  std::unique_ptr<zip_t, decltype(&zip_discard)> guard(za, &zip_discard);
  std::string entry = "assets/" + name;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(za, entry.c_str(), 0, &st) != 0) {
    Fail(error, fmt::format("package '{}' has no entry '{}'", NameForLog(archive), NameForLog(entry)));
    return std::nullopt;
  }
  // Callers read the entry's bytes straight from the archive file, so they must lie there as they
  // are, neither compressed nor, as checked next, encrypted. The `valid` bit says whether libzip
  // filled in the field.
  if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE) {
    Fail(error, fmt::format("entry '{}' of package '{}' is compressed; store assets/ entries uncompressed "
                            "(zip -0, or shellpack pack)",
                            NameForLog(entry), NameForLog(archive)));
    return std::nullopt;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    Fail(error, fmt::format("entry '{}' of package '{}' is encrypted; store assets/ entries in the clear",
                            NameForLog(entry), NameForLog(archive)));
    return std::nullopt;
  }
  auto offset = StoredDataOffset(archive, fileSize, entry, error);
  if (!offset) return std::nullopt;
  // st.size is the unpacked size, which for a stored entry is also its length in the archive.
  // Subtracting avoids a wrapping sum: in a file of 5000 bytes, an entry of 1000 may start at 4000
  // at the latest.
  if (st.size > fileSize || *offset > fileSize - st.size) {
    Fail(error, fmt::format("entry '{}' of package '{}' runs past the end of the archive", NameForLog(entry),
                            NameForLog(archive)));
    return std::nullopt;
  }
  return FileRegion{archive, *offset, st.size};
}

}  // namespace

// Builds the form that Locate takes apart. The name is not checked here but when it is located.
std::string Package::AssetUrl(const std::string& packagePath, const std::string& name) {
  return std::string(URL_PREFIX) + packagePath + std::string(ASSETS_MARK) + name;
}

bool Package::IsPackageUrl(std::string_view location) {
  return location.starts_with(URL_PREFIX);
}

std::optional<FileRegion> Package::Locate(const std::string& location, std::string* error) {
  if (!IsPackageUrl(location)) {
    auto size = FileSize(location);
    if (!size) {
      Fail(error, "file '" + NameForLog(location) + "' does not exist or is not a regular file");
      return std::nullopt;
    }
    return FileRegion{location, 0, *size};
  }
  std::string_view rest = std::string_view(location).substr(URL_PREFIX.size());
  // The first mark splits the URL, so a package path cannot contain the mark itself. A path of
  // /data/game.zip followed by !/assets/ui/menu.json gives that package and the name ui/menu.json.
  size_t mark = rest.find(ASSETS_MARK);
  if (mark == std::string_view::npos) {
    Fail(error,
         "package URL '" + NameForLog(location) + "' lacks \"!/assets/\"; use jar:file://PATH!/assets/NAME");
    return std::nullopt;
  }
  std::string package(rest.substr(0, mark));
  std::string name(rest.substr(mark + ASSETS_MARK.size()));
  // Has to run before the name is joined to a folder path below, where a ".." part would lead out
  // of assets/.
  if (!SafeAssetName(name)) {
    Fail(error, "asset name '" + NameForLog(name) + "' in '" + NameForLog(location) +
                    "' is not a relative path below assets/ (no '..', '.', empty parts or backslashes)");
    return std::nullopt;
  }
  std::error_code ec;
  // The error_code overload does not throw. A path that cannot be examined counts as no folder and
  // goes on to the archive branch.
  if (std::filesystem::is_directory(package, ec)) {
    std::string path = package + "/assets/" + name;
    auto size = FileSize(path);
    if (!size) {
      Fail(error, "package folder '" + NameForLog(package) + "' has no file assets/" + NameForLog(name));
      return std::nullopt;
    }
    return FileRegion{path, 0, *size};
  }
  auto size = FileSize(package);
  if (!size) {
    Fail(error, "package '" + NameForLog(package) + "' does not exist");
    return std::nullopt;
  }
  return LocateInArchive(package, *size, name, error);
}

bool Package::ReadRegion(const FileRegion& region, uint64_t offset, uint64_t size, std::string& out,
                         std::string* error) {
  // `offset` counts from the start of the region, not of the file. In a region of 100 bytes, 20
  // bytes at 90 are refused because only 10 are left, which keeps a read from running into a
  // neighbouring archive entry.
  if (offset > region.size || size > region.size - offset) {
    return Fail(error, fmt::format("read of {} bytes at {} lies outside the {} bytes of '{}'", size, offset,
                                   region.size, NameForLog(region.file)));
  }
  File f(std::fopen(region.file.c_str(), "rb"));
  if (!f) return Fail(error, "cannot open '" + NameForLog(region.file) + "'");
  // `out` is resized before the read, so its contents mean nothing when the read fails.
  out.resize(size);
  if (size > 0 && !ReadAt(f.get(), region.offset + offset, out.data(), size)) {
    return Fail(error, "cannot read '" + NameForLog(region.file) + "'");
  }
  return true;
}

std::optional<std::string> Package::ReadAll(const std::string& location, std::string* error) {
  auto region = Locate(location, error);
  if (!region) return std::nullopt;
  // An empty file gives an empty string, which differs from none, the sign of failure.
  std::string out;
  if (!ReadRegion(*region, 0, region->size, out, error)) return std::nullopt;
  return out;
}

}  // namespace engine
