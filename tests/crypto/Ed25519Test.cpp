// Ed25519: the standard vectors, generated pairs, and every change to a signed list that must fail.
#include "crypto/Ed25519.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using MyUtils::Ed25519;

// Checks Ed25519 key derivation, signing and verification against fixed vectors, then with freshly
// generated pairs, then with inputs changed in one place each. FromHex turns the vectors' text
// into the fixed-size arrays that the calls take. The last test first proves that the untouched
// message, signature and key verify together, so each later refusal comes from its single change.
template <size_t N>
std::array<uint8_t, N> FromHex(std::string_view hex) {
  // A wrong length is reported but does not stop the test; the loop below stays inside the text,
  // and bytes without digits remain zero.
  EXPECT_EQ(hex.size(), 2 * N);
  std::array<uint8_t, N> out{};
  for (size_t i = 0; i < N && 2 * i + 1 < hex.size(); ++i)
    out[i] = static_cast<uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  return out;
}

TEST(Ed25519, MatchesTheStandardVectors) {
  struct Case {
    const char* privateKey;
    const char* publicKey;
    // Held with its length, so the empty message and the single byte 0x72 go through the same
    // code.
    std::string message;
    const char* signature;
  };
  const Case cases[] = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf"
       "5"
       "f0595bbe24655141438e7a100b"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "\x72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2"
       "e"
       "aeb4302aeeb00d291612bb0c00"},
  };
  for (const Case& c : cases) {
    const auto privateKey = FromHex<32>(c.privateKey);
    const auto publicKey = FromHex<32>(c.publicKey);
    const auto signature = FromHex<64>(c.signature);
    // The public key is derived from the private one, so the vector checks that step apart from
    // signing and verifying.
    EXPECT_EQ(Ed25519::PublicKeyOf(privateKey), publicKey) << c.publicKey;
    // Signing is deterministic: the same key and message always give the standard signature.
    EXPECT_EQ(Ed25519::Sign(c.message, privateKey), signature) << c.publicKey;
    EXPECT_TRUE(Ed25519::Verify(c.message, signature, publicKey)) << c.publicKey;
  }
}

TEST(Ed25519, GeneratedPairsSignAndAreEachNew) {
  const Ed25519::KeyPair keys = Ed25519::Generate();
  const Ed25519::KeyPair other = Ed25519::Generate();
  // Two calls in a row must differ, which a generator returning a fixed key would fail.
  EXPECT_NE(keys.privateKey, other.privateKey);
  EXPECT_EQ(Ed25519::PublicKeyOf(keys.privateKey), keys.publicKey);
  const std::string list = "{\"version\":\"1.0.1\",\"abList\":[]}";
  EXPECT_TRUE(Ed25519::Verify(list, Ed25519::Sign(list, keys.privateKey), keys.publicKey));
}

// Each case alters one of the three inputs and leaves the other two as they were signed.
TEST(Ed25519, RefusesAnyChangeToMessageSignatureOrKey) {
  const Ed25519::KeyPair keys = Ed25519::Generate();
  const Ed25519::KeyPair other = Ed25519::Generate();
  // Starts with the three bytes of a UTF-8 byte order mark. They belong to the signed message like
  // the rest, so verification has to take the bytes exactly as they are.
  const std::string list = std::string("\xEF\xBB\xBF{\"abList\":[]}\0", 16);
  const Ed25519::Signature signature = Ed25519::Sign(list, keys.privateKey);
  // Stops here if the unchanged input does not verify, since the refusals below would then prove
  // nothing.
  ASSERT_TRUE(Ed25519::Verify(list, signature, keys.publicKey));

  // Takes its argument by value, so the original stays intact for the other cases, and flips the
  // lowest bit of one byte. It serves strings, signatures and keys alike: at index 3 the message's
  // '{' (0x7B) becomes 'z' (0x7A).
  auto flipped = [](auto bytes, size_t at) {
    bytes[at] ^= 1;
    return bytes;
  };
  struct Case {
    const char* name;
    std::string message;
    Ed25519::Signature signature;
    Ed25519::Key publicKey;
  };
  const Case cases[] = {
      {"a byte appended", list + " ", signature, keys.publicKey},
      {"the last byte dropped", list.substr(0, list.size() - 1), signature, keys.publicKey},
      {"a bit of the message", flipped(list, 3), signature, keys.publicKey},
      {"a bit of the first half of the signature", list, flipped(signature, 0), keys.publicKey},
      {"a bit of the second half of the signature", list, flipped(signature, 63), keys.publicKey},
      {"another key", list, signature, other.publicKey},
      {"a bit of the key", list, signature, flipped(keys.publicKey, 31)},
      {"the private key as public key", list, signature, keys.privateKey},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(Ed25519::Verify(c.message, c.signature, c.publicKey)) << c.name;
}

}  // namespace
