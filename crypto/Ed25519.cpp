// Ed25519 through the cipher library's raw-key EVP interface.
#include "crypto/Ed25519.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

namespace MyUtils {

namespace {

// Makes keys, signs and verifies with raw Ed25519 key bytes by wrapping them in library key
// objects for the length of one call. The deleters let unique_ptr release those objects on every
// path, thrown exceptions included. Signing and public-key derivation both load the private bytes
// through FromPrivate, while generation and derivation both export the public half through
// RawPublic. No state is kept between calls. Failures throw, except in Verify, which answers
// false.
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct PkeyCtxDeleter {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using PKey = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter>;

PKey FromPrivate(const Ed25519::Key& privateKey) {
  PKey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, privateKey.data(), privateKey.size()));
  if (!key) throw std::runtime_error("the cipher library refused an Ed25519 private key");
  return key;
}

Ed25519::Key RawPublic(EVP_PKEY* key) {
  Ed25519::Key raw{};
  // The library reads len as the room in the buffer and overwrites it with the bytes written, so
  // it starts at 32 and must come back as 32.
  size_t len = raw.size();
  if (EVP_PKEY_get_raw_public_key(key, raw.data(), &len) != 1 || len != raw.size()) {
    throw std::runtime_error("cannot read the public half of an Ed25519 key");
  }
  return raw;
}

}  // namespace

Ed25519::KeyPair Ed25519::Generate() {
  PkeyCtx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  EVP_PKEY* made = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) {
    throw std::runtime_error("cannot generate an Ed25519 key");
  }
  // Ownership is taken before the two exports below, so a throw from either still frees the key.
  PKey key(made);
  KeyPair pair{RawPublic(key.get()), {}};
  size_t len = pair.privateKey.size();
  if (EVP_PKEY_get_raw_private_key(key.get(), pair.privateKey.data(), &len) != 1 ||
      len != pair.privateKey.size()) {
    throw std::runtime_error("cannot read a generated Ed25519 private key");
  }
  return pair;
}

Ed25519::Key Ed25519::PublicKeyOf(const Key& privateKey) {
  return RawPublic(FromPrivate(privateKey).get());
}

Ed25519::Signature Ed25519::Sign(std::string_view message, const Key& privateKey) {
  PKey key = FromPrivate(privateKey);
  MdCtx ctx(EVP_MD_CTX_new());
  Signature signature{};
  size_t len = signature.size();
  // Ed25519 hashes the message itself: no digest is named, and the message goes in one call.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &len,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
      len != signature.size()) {
    throw std::runtime_error("cannot make an Ed25519 signature");
  }
  return signature;
}

bool Ed25519::Verify(std::string_view message, const Signature& signature, const Key& publicKey) {
  PKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
  MdCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  // The result is 1 for a match, 0 for a mismatch and possibly negative for other errors;
  // comparing with 1 keeps a negative from turning into true.
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace MyUtils
