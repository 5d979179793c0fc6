// Checks that stand between downloaded bytes and the files the game loads: version numbers of patch
// lists, the form of a bundle's Hash (a relative path that must never escape the patch folder), the
// digest behind it, and the signature over a served patch list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MyUtils {

// A dotted version number of two to four non-negative integer parts ("1.0", "1.2.3.4").
class PatchVersion {
 public:
  // None for anything else (empty parts, signs, letters, fewer than two or more than four parts, a part
  // above 18446744073709551615).
  static std::optional<PatchVersion> Parse(std::string_view text);
  // Part by part from the left; a missing part ranks below any present part (1.0 < 1.0.0).
  static int Compare(const PatchVersion& a, const PatchVersion& b);
  bool operator<(const PatchVersion& other) const { return Compare(*this, other) < 0; }
  bool operator>(const PatchVersion& other) const { return Compare(*this, other) > 0; }
  bool operator==(const PatchVersion& other) const { return Compare(*this, other) == 0; }
  const std::vector<uint64_t>& parts() const { return parts_; }

 private:
  std::vector<uint64_t> parts_;
};

class BundleHash {
 public:
  // Why `hash` may not name a file in the patch folder, or none when it may: optional directories of
  // word characters, then the lowercase hex SHA-256 of the file. No "..", no absolute path, no backslash.
  static std::optional<std::string> Problem(std::string_view hash);
  // The digest part: the text after the last "/".
  static std::string_view Digest(std::string_view hash);
  // Lowercase hex SHA-256 of `bytes`.
  static std::string Sha256Hex(std::string_view bytes);
  // True when `bytes` hash to the digest part of `hash`.
  static bool Matches(std::string_view hash, std::string_view bytes);
};

// Ed25519 signatures over the exact bytes of a served patch list. Keys are the Base64 text of the raw
// 32-byte keys; a signature file holds the Base64 text of the 64-byte signature.
class PatchSignature {
 public:
  struct KeyPair {
    std::string publicKey;
    std::string privateKey;
  };
  static KeyPair Generate();
  // Base64 signature text; throws std::runtime_error for a bad private key.
  static std::string Sign(std::string_view bytes, const std::string& privateKeyBase64);
  // False for a bad key, a malformed signature or a signature that does not match.
  static bool Verify(std::string_view bytes, std::string_view signatureBase64,
                     const std::string& publicKeyBase64);
  // The public key of a private key (both Base64); throws for a bad key.
  static std::string PublicKeyOf(const std::string& privateKeyBase64);
};

// How far WriteFileAtomically waits for the disk.
enum class Flush {
  // The data and the new name are on the disk when the call returns.
  Now,
  // The rename is atomic for the process (a killed run leaves the old file or the new one), but the
  // data may still be in the page cache: call FlushFileSystem before publishing anything that names
  // the file. Saves two disk flushes per file when many files are written in a row.
  Later,
};

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a crash leaves either
// the old file or the new one, never a part. Throws std::runtime_error on failure.
void WriteFileAtomically(const std::string& path, std::string_view bytes, Flush flush = Flush::Now);

// Brings every file written with Flush::Later on the file system holding `folder` to the disk, names
// included. Throws std::runtime_error when the disk reports a failure.
void FlushFileSystem(const std::string& folder);

// Brings `files` (written with Flush::Later under `folder`) to the disk, and the names in every folder
// from theirs up to `folder` and its parent, without waiting for anything else on the file system.
// Several flushes run at once on short-lived helper threads, all joined before it returns. Throws
// std::runtime_error naming the first path the disk reported a failure for.
void FlushFiles(const std::vector<std::string>& files, const std::string& folder);

}  // namespace MyUtils
