// Ed25519 signatures over raw keys: what signs a served patch list and checks it on the device.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace MyUtils {

class Ed25519 {
 public:
  // A raw 32-byte key: the private seed or the encoded public point.
  using Key = std::array<uint8_t, 32>;
  using Signature = std::array<uint8_t, 64>;
  struct KeyPair {
    Key publicKey;
    Key privateKey;
  };

  // A new key pair from the system's random source. Throws std::runtime_error when there is none.
  static KeyPair Generate();
  // The public key that belongs to `privateKey`.
  static Key PublicKeyOf(const Key& privateKey);
  // The signature of exactly `message`.
  static Signature Sign(std::string_view message, const Key& privateKey);
  // True only when `signature` was made over exactly `message` with the private key of `publicKey`;
  // false as well for a public key that is not a point of the curve.
  static bool Verify(std::string_view message, const Signature& signature, const Key& publicKey);
};

}  // namespace MyUtils
