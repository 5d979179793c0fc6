/*
 * Decides whether patch data may be used and writes it to disk. PatchVersion orders releases,
 * BundleHash checks bundle names and digests, and PatchSignature signs and verifies with Ed25519
 * keys held as Base64 text. Signing throws on a bad key, while verifying answers false for
 * malformed input, since that input may come from a server. WriteFileAtomically replaces a file by
 * renaming a finished temporary one; with Flush::Later the caller must flush the data itself.
 */
#include "assets/update/PatchIntegrity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

namespace MyUtils {
namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Base64Encode(std::string_view bytes) {
  // Each started group of three bytes takes four characters: 32 bytes need 44 and 64 need 88.
  // EVP_EncodeBlock also writes a final NUL, which lands on the string's own terminator and is not
  // counted in n.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n);
  return out;
}

// Strict decoding: only complete, correctly padded Base64 of exactly `expected` bytes.
std::optional<std::string> Base64Decode(std::string_view text, size_t expected) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  for (char c : text) {
    // The underscore is a word character but not in this Base64 alphabet, so it is excluded by
    // hand.
    if (!(IsWordChar(c) && c != '_') && c != '+' && c != '/' && c != '=') return std::nullopt;
  }
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes. A 44-character key decodes to 33 bytes and its
  // one "=" brings that to 32; an 88-character signature gives 66, and "==" brings it to 64.
  size_t pad = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  out.resize(static_cast<size_t>(n) - pad);
  if (out.size() != expected) return std::nullopt;
  return out;
}

// Lets unique_ptr release the OpenSSL object on every way out, exceptions included.
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

Key PrivateKey(const std::string& base64) {
  auto raw = Base64Decode(base64, 32);
  if (!raw) throw std::runtime_error("patch signing key: expected the Base64 text of a 32-byte Ed25519 key");
  Key key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                       reinterpret_cast<const unsigned char*>(raw->data()), raw->size()));
  if (!key) throw std::runtime_error("patch signing key: not a valid Ed25519 private key");
  return key;
}

std::string RawPublic(EVP_PKEY* key) {
  std::string raw(32, '\0');
  size_t len = raw.size();
  if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &len) != 1 ||
      len != 32) {
    throw std::runtime_error("patch signing key: cannot read the public key");
  }
  return Base64Encode(raw);
}

}  // namespace

std::optional<PatchVersion> PatchVersion::Parse(std::string_view text) {
  PatchVersion v;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Rejects empty text, a leading or trailing dot and doubled dots, as in "1..2".
    if (part.empty()) return std::nullopt;
    // Any length of digits is taken (date-stamped parts have ten); only a value past 64 bits is not.
    uint64_t value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      const auto digit = static_cast<uint64_t>(c - '0');
      // Tests before multiplying, since the product could wrap. After 1844674407370955161 a digit
      // 5 still fits and gives the 64-bit maximum, while a 6 is refused.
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

int PatchVersion::Compare(const PatchVersion& a, const PatchVersion& b) {
  size_t n = std::max(a.parts_.size(), b.parts_.size());
  for (size_t i = 0; i < n; ++i) {
    bool hasA = i < a.parts_.size();
    bool hasB = i < b.parts_.size();
    // Reached only when all shared parts are equal, so the longer version is newer: "1.2.0" beats
    // "1.2", though "1.3" beats "1.2.9" at its second part.
    if (hasA != hasB) return hasA ? 1 : -1;
    if (a.parts_[i] != b.parts_[i]) return a.parts_[i] < b.parts_[i] ? -1 : 1;
  }
  return 0;
}

// Returns nothing for an acceptable hash, otherwise the reason. The updater appends the hash to
// its patch folder, so the rules keep it a relative path below that folder: ".." fails because a
// dot is neither a word character nor a hex digit.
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
        // Matches compares text with the lowercase output of Sha256Hex, so an uppercase digest
        // could not match.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
          return "the file name of a Hash must be lowercase hex";
        }
      }
      return std::nullopt;
    }
    if (segment.empty()) return "empty directory in Hash";
    for (char c : segment) {
      if (!IsWordChar(c)) return "directories in a Hash may hold only letters, digits and underscores";
    }
    start = slash + 1;
  }
}

std::string_view BundleHash::Digest(std::string_view hash) {
  size_t slash = hash.rfind('/');
  return slash == std::string_view::npos ? hash : hash.substr(slash + 1);
}

std::string BundleHash::Sha256Hex(std::string_view bytes) {
  unsigned char digest[32];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (unsigned int i = 0; i < len; ++i) {
    // High half first, so the byte 0xA7 becomes "a7".
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

bool BundleHash::Matches(std::string_view hash, std::string_view bytes) {
  return Digest(hash) == Sha256Hex(bytes);
}

PatchSignature::KeyPair PatchSignature::Generate() {
  EVP_PKEY* raw = nullptr;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
      EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1) {
    throw std::runtime_error("cannot generate an Ed25519 key");
  }
  // Takes ownership at once, so the key is freed even if RawPublic throws.
  Key key(raw);
  std::string priv(32, '\0');
  size_t len = priv.size();
  EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char*>(priv.data()), &len);
  // Public key first, then private; both are strings, so the compiler would not notice a swap.
  return {RawPublic(key.get()), Base64Encode(priv)};
}

std::string PatchSignature::PublicKeyOf(const std::string& privateKeyBase64) {
  // The temporary Key lives to the end of this expression, long enough for RawPublic to use the
  // bare pointer.
  return RawPublic(PrivateKey(privateKeyBase64).get());
}

std::string PatchSignature::Sign(std::string_view bytes, const std::string& privateKeyBase64) {
  Key key = PrivateKey(privateKeyBase64);
  MdCtx ctx(EVP_MD_CTX_new());
  unsigned char sig[64];
  size_t sigLen = sizeof sig;
  // No digest is named because Ed25519 does its own hashing; OpenSSL therefore takes the whole
  // message in one call. sigLen goes in as the buffer's size and comes back as the signature's
  // length.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), sig, &sigLen, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size()) != 1) {
    throw std::runtime_error("cannot sign the patch list");
  }
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(sig), sigLen));
}

bool PatchSignature::Verify(std::string_view bytes, std::string_view signatureBase64,
                            const std::string& publicKeyBase64) {
  auto pub = Base64Decode(publicKeyBase64, 32);
  auto sig = Base64Decode(signatureBase64, 64);
  if (!pub || !sig) return false;
  Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                      reinterpret_cast<const unsigned char*>(pub->data()), pub->size()));
  MdCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  // OpenSSL can report an error with a negative number, so only exactly 1 counts as verified.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                          reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, Flush flush) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // The temporary file sits beside the target because a rename cannot cross file systems. For
  // "list.json" the template is ".list.json.XXXXXX"; the updater recognises leftovers by this
  // form, so change both together.
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0)
    throw std::runtime_error("cannot create a temporary file beside " + path + ": " + std::strerror(errno));
  // Throws on each call, so the code after it does not run. errno is saved first because close and
  // unlink may overwrite it.
  auto fail = [&](const char* what) {
    int err = errno;
    close(fd);
    unlink(tmpl.c_str());
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(err));
  };
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write");
    }
    // write may accept fewer bytes than asked, so the next round continues from here.
    done += static_cast<size_t>(n);
  }
  // mkstemp creates the file readable by its owner only; the final file should be readable by
  // others too.
  if (fchmod(fd, 0644) != 0) fail("cannot set the mode of");
  // The content must be on the disk before the rename, or a crash could leave the new name on
  // incomplete data.
  if (flush == Flush::Now && fsync(fd) != 0) fail("cannot flush");
  // Does not go through fail, which would close the descriptor a second time.
  if (close(fd) != 0) {
    unlink(tmpl.c_str());
    throw std::runtime_error("cannot close the temporary file for " + path);
  }
  // Until this succeeds the old file is untouched; readers see either the old content or the new.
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
  // Flushes the whole file system that holds the folder, so one call covers many files written
  // with Flush::Later.
  int result = syncfs(fd);
  int err = errno;
  close(fd);
  if (result != 0) throw std::runtime_error("cannot flush " + folder + ": " + std::strerror(err));
}

}  // namespace MyUtils
