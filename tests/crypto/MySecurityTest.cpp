// The script cipher: round trips, a known answer, and every way a script text can be unreadable.
#include "crypto/MySecurity.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using MyUtils::MySecurity;

const std::string KEY = "0123456789abcdef";

std::string AsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(MySecurity, RoundTripsScriptsOfEveryPaddingLength) {
  for (size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
    std::string plain;
    for (size_t i = 0; i < size; ++i)
      plain += static_cast<char>('a' + i % 26);
    const std::string text = MySecurity::AesEncrypt(plain, KEY);
    // PKCS#7 always adds a block or part of one: ciphertext is the next multiple of 16 above size.
    const size_t cipherSize = (size / 16 + 1) * 16;
    EXPECT_EQ(text.size(), (cipherSize + 2) / 3 * 4) << size;
    EXPECT_EQ(AsString(MySecurity::AesDecrypt(text, KEY)), plain) << size;
  }
}

TEST(MySecurity, MatchesTheStandardAes128EcbVector) {
  // FIPS-197 appendix C.1 block, followed by the full padding block PKCS#7 adds to 16 bytes.
  const std::string key("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16);
  const std::vector<uint8_t> plain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                      0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  const std::string text = MySecurity::AesEncrypt(plain, key);
  // 69c4e0d86a7b0430d8cdb78070b4c55a, then the encrypted padding block, in Base64.
  EXPECT_EQ(text, "acTg2Gp7BDDYzbeAcLTFWpVPZPLk6G6e7oLSAhZoSJk=");
  EXPECT_EQ(MySecurity::AesDecrypt(text, key), plain);
}

TEST(MySecurity, AcceptsTextEndingInANewline) {
  const std::string text = MySecurity::AesEncrypt(std::string_view("print('hi')"), KEY) + "\r\n";
  EXPECT_EQ(AsString(MySecurity::AesDecrypt(text, KEY)), "print('hi')");
}

TEST(MySecurity, RejectsUnreadableText) {
  const std::string good = MySecurity::AesEncrypt(std::string_view("return 1"), KEY);
  std::string flippedLast = good;
  // Change the last ciphertext block so its padding no longer checks.
  flippedLast[good.size() - 4] = flippedLast[good.size() - 4] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    std::string text;
    std::string key;
    const char* messagePart;
  };
  const Case cases[] = {
      {"not Base64", "@@@@", KEY, "alphabet"},
      {"length not a multiple of four", "abcde", KEY, "multiple of 4"},
      {"padding in the middle", "ab==abcd", KEY, "may only end"},
      {"not whole blocks", "AAAA", KEY, "16-byte blocks"},
      {"empty", "", KEY, "16-byte blocks"},
      {"wrong key", good, "fedcba9876543210", "padding"},
      {"damaged last block", flippedLast, KEY, "padding"},
      {"short key", good, "short", "16 bytes"},
      {"long key", good, KEY + KEY, "16 bytes"},
  };
  for (const Case& c : cases) {
    try {
      MySecurity::AesDecrypt(c.text, c.key);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(MySecurity, EncryptRefusesAKeyThatIsNot16Bytes) {
  EXPECT_THROW(MySecurity::AesEncrypt(std::string_view("x"), "123"), std::runtime_error);
}

}  // namespace
