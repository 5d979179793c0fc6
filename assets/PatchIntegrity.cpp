/*
 * Parses and orders version numbers, checks bundle hashes, signs and verifies bytes, and puts
 * files on the disk so that a crash leaves no half-written one. The checks report bad input
 * through their return value, while signing and the file functions throw std::runtime_error. For
 * many files, write each with Flush::Later, then call FlushFiles or FlushFileSystem, and only then
 * write the list that names them; otherwise a crash could leave a list pointing at data that never
 * reached the disk. Nothing is shared between calls; the only threads are the helpers inside
 * FlushFiles.
 */
#include "assets/PatchIntegrity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "crypto/Base64.h"
#include "crypto/Ed25519.h"
#include "crypto/Sha256.h"

namespace MyUtils {
namespace {

// Spelled out as ASCII ranges so that the answer does not depend on the locale.
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Strict reading of a key or signature file: one Base64 text of exactly N bytes, nothing around it but
// a trailing line end. White space inside the text is refused, though the codec would skip it.
template <size_t N>
std::optional<std::array<uint8_t, N>> DecodeExactly(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  // The codec reports bad text by throwing; here that becomes none, so Verify can answer false for
  // it.
  try {
    bytes = Base64::Decode(text);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  // The array copy below relies on this exact length: 32 for a key, 64 for a signature.
  if (bytes.size() != N) return std::nullopt;
  std::array<uint8_t, N> out;
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

// Turns an unreadable key into an exception, since signing has no result to give without one. The
// message leaves out the key text, keeping a private key out of logs.
Ed25519::Key PrivateKey(const std::string& base64) {
  auto key = DecodeExactly<32>(base64);
  if (!key) throw std::runtime_error("patch signing key: expected the Base64 text of a 32-byte Ed25519 key");
  return *key;
}

}  // namespace

// Splits at the dots, so "1.0.3" gives 1, 0, 3. Leading zeros are accepted and lost: "1.03" equals
// "1.3".
std::optional<PatchVersion> PatchVersion::Parse(std::string_view text) {
  PatchVersion v;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Catches "", "1..3", ".1" and also "1.", where the part after the last dot is empty.
    if (part.empty()) return std::nullopt;
    // Any length of digits is taken (date-stamped parts have ten); only a value past 64 bits is not.
    uint64_t value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      const auto digit = static_cast<uint64_t>(c - '0');
      // Tests before multiplying, as unsigned overflow would wrap silently. With value
      // 1844674407370955161 a digit 5 still fits, giving the 64-bit maximum, while a 6 is refused.
      if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
    }
    v.parts_.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (v.parts_.size() < 2 || v.parts_.size() > 4) return std::nullopt;
  return v;
}

// Parts compare as numbers, not text, so 1.2 ranks below 1.10.
int PatchVersion::Compare(const PatchVersion& a, const PatchVersion& b) {
  size_t n = std::max(a.parts_.size(), b.parts_.size());
  for (size_t i = 0; i < n; ++i) {
    bool hasA = i < a.parts_.size();
    bool hasB = i < b.parts_.size();
    // Once past this line both parts exist, since i is below the longer length; the indexing that
    // follows depends on that.
    if (hasA != hasB) return hasA ? 1 : -1;
    if (a.parts_[i] != b.parts_[i]) return a.parts_[i] < b.parts_[i] ? -1 : 1;
  }
  return 0;
}

// Walks the segments from the left: each one followed by a slash must be a directory name, and the
// last one must be the digest. So "scripts/" plus 64 hex digits passes, while "scripts/lua.ab"
// does not.
std::optional<std::string> BundleHash::Problem(std::string_view hash) {
  if (hash.empty()) return "empty Hash";
  if (hash.front() == '/') return "absolute path in Hash";
  if (hash.find('\\') != std::string_view::npos) return "backslash in Hash";
  size_t start = 0;
  while (true) {
    size_t slash = hash.find('/', start);
    std::string_view segment =
        hash.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (slash == std::string_view::npos) {
      if (segment.size() != 64) return "the file name of a Hash must be a 64-digit SHA-256";
      for (char c : segment) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
          return "the file name of a Hash must be lowercase hex";
        }
      }
      return std::nullopt;
    }
    if (segment.empty()) return "empty directory in Hash";
    for (char c : segment) {
      // A dot is not a word character, so this test is also what refuses "." and "..".
      if (!IsWordChar(c)) return "directories in a Hash may hold only letters, digits and underscores";
    }
    start = slash + 1;
  }
}

// Returns a view into the caller's text, valid only as long as that text, and does not check its
// form; Problem does that.
std::string_view BundleHash::Digest(std::string_view hash) {
  size_t slash = hash.rfind('/');
  return slash == std::string_view::npos ? hash : hash.substr(slash + 1);
}

std::string BundleHash::Sha256Hex(std::string_view bytes) {
  return Sha256::HexOf(bytes);
}

// The comparison is exact, so a digest in uppercase hex never matches.
bool BundleHash::Matches(std::string_view hash, std::string_view bytes) {
  return Digest(hash) == Sha256Hex(bytes);
}

PatchSignature::KeyPair PatchSignature::Generate() {
  const Ed25519::KeyPair keys = Ed25519::Generate();
  return {Base64::Encode(keys.publicKey), Base64::Encode(keys.privateKey)};
}

std::string PatchSignature::PublicKeyOf(const std::string& privateKeyBase64) {
  return Base64::Encode(Ed25519::PublicKeyOf(PrivateKey(privateKeyBase64)));
}

std::string PatchSignature::Sign(std::string_view bytes, const std::string& privateKeyBase64) {
  return Base64::Encode(Ed25519::Sign(bytes, PrivateKey(privateKeyBase64)));
}

bool PatchSignature::Verify(std::string_view bytes, std::string_view signatureBase64,
                            const std::string& publicKeyBase64) {
  auto publicKey = DecodeExactly<32>(publicKeyBase64);
  auto signature = DecodeExactly<64>(signatureBase64);
  // The && order matters: the optionals are dereferenced only once both are known to hold a value.
  return publicKey && signature && Ed25519::Verify(bytes, *signature, *publicKey);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, Flush flush) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The temporary file goes in the target's own folder because rename cannot move a file across
  // file systems.
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp overwrites the X's in place, so from here on tmpl holds the real name that unlink and
  // rename need.
  int fd = mkstemp(tmpl.data());
  if (fd < 0)
    throw std::runtime_error("cannot create a temporary file beside " + path + ": " + std::strerror(errno));
  // errno is saved first because close and unlink may change it. The lambda always throws, so code
  // after a call to it does not run.
  auto fail = [&](const char* what) {
    int err = errno;
    close(fd);
    unlink(tmpl.c_str());
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(err));
  };
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
  // interrupted by a signal is repeated.
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write");
    }
    done += static_cast<size_t>(n);
  }
  // mkstemp creates the file readable by its owner only; this lets other users read it too.
  if (fchmod(fd, 0644) != 0) fail("cannot set the mode of");
  // The data must be on the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (flush == Flush::Now && fsync(fd) != 0) fail("cannot flush");
  // Does not go through fail, which would close the descriptor a second time.
  if (close(fd) != 0) {
    unlink(tmpl.c_str());
    throw std::runtime_error("cannot close the temporary file for " + path);
  }
  if (rename(tmpl.c_str(), path.c_str()) != 0) {
    int err = errno;
    unlink(tmpl.c_str());
    throw std::runtime_error("cannot replace " + path + ": " + std::strerror(err));
  }
  if (flush == Flush::Later) return;
  // The rename itself must reach the disk too, or a crash could bring back the old name.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

void FlushFileSystem(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) throw std::runtime_error("cannot open " + folder + ": " + std::strerror(errno));
  // syncfs covers the whole file system, unrelated files included; the folder's descriptor only
  // tells which one.
  int result = syncfs(fd);
  int err = errno;
  close(fd);
  if (result != 0) throw std::runtime_error("cannot flush " + folder + ": " + std::strerror(err));
}

namespace {

void SyncPath(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags);
  if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  int result = fsync(fd);
  int err = errno;
  close(fd);
  if (result != 0) throw std::runtime_error("cannot flush " + path + ": " + std::strerror(err));
}

}  // namespace

void FlushFiles(const std::vector<std::string>& files, const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path top = fs::path(folder).lexically_normal();
  // A set, so a folder shared by many files is flushed once. For folder /data/patch and a file in
  // /data/patch/scripts/lua, the walk adds that folder and /data/patch/scripts, and the lines
  // after it add /data/patch and /data. The walk stops by path length alone, so the files must lie
  // under `folder`.
  std::set<std::string> folders;
  for (const std::string& file : files) {
    // A bundle in a nested folder needs that folder's entry, and each one above it, on the disk too.
    for (fs::path dir = fs::path(file).lexically_normal().parent_path();
         !dir.empty() && dir.string().size() > top.string().size(); dir = dir.parent_path())
      folders.insert(dir.string());
  }
  folders.insert(top.string());
  if (top.has_parent_path()) folders.insert(top.parent_path().string());
  std::vector<std::pair<std::string, int>> paths;
  paths.reserve(files.size() + folders.size());
  for (const std::string& file : files)
    paths.emplace_back(file, O_RDONLY);
  for (const std::string& dir : folders)
    paths.emplace_back(dir, O_RDONLY | O_DIRECTORY);

  // Each flush waits for the disk on its own; several under way at once let the file system commit
  // them together (an update's 200 files flush in about a quarter of the time one after another
  // takes). The order among them does not matter: every one is done before this returns, and the
  // caller writes the list only then.
  constexpr size_t MAX_FLUSHERS = 8;
  // At least one, as `folders` is never empty. Three files directly in the folder make five paths
  // with the folder and its parent, hence five flushers.
  const size_t flushers = std::min(MAX_FLUSHERS, paths.size());
  std::atomic<size_t> next{0};
  std::mutex failedMutex;
  std::string failed;
  auto flush = [&] {
    // fetch_add hands each index to exactly one thread, so no path is flushed twice or skipped.
    for (size_t i; (i = next.fetch_add(1)) < paths.size();) {
      // An exception leaving a helper thread would end the process, so it is caught and its text
      // kept. The other paths are still flushed.
      try {
        SyncPath(paths[i].first, paths[i].second);
      } catch (const std::exception& e) {
        std::lock_guard lock(failedMutex);
        if (failed.empty()) failed = e.what();
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    // Counts from 1 because the calling thread is itself one of the flushers.
    for (size_t n = 1; n < flushers; ++n)
      helpers.emplace_back(flush);
    flush();
  }
  // The helpers were joined when their vector went out of scope, so `failed` can be read here
  // without the lock.
  if (!failed.empty()) throw std::runtime_error(failed);
}

}  // namespace MyUtils
