// The Base64 codec: the standard vectors both ways, white space, and every text an encoder never writes.
#include "crypto/Base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using MyUtils::Base64;

// Checks the Base64 codec in both directions: fixed pairs, every byte value, white space inside
// the text, and malformed text that must raise an error naming its fault. Decode returns bytes,
// which this helper turns into a string by length, so zero bytes survive the comparison.
std::string AsString(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    // A string with its own length, because one case consists of zero bytes that a C string would
    // cut off.
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // The two characters outside letters and digits, and bytes no text character stands for.
      {std::string("\xFB\xFF\xBF", 3), "+/+/"},
      {std::string("\x00\x00\x00\x00", 4), "AAAAAA=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64::Encode(c.bytes), c.text) << c.text;
    EXPECT_EQ(AsString(Base64::Decode(c.text)), c.bytes) << c.text;
  }
}

TEST(Base64, EncodesEveryByteValueSoItDecodesBack) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i)
    bytes.push_back(static_cast<uint8_t>(i));
  // These sizes leave remainders of 2, 0 and 1 when divided by three, so the round trip covers
  // one, no and two padding characters.
  for (size_t size : {254u, 255u, 256u}) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + size);
    EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part) << size;
  }
}

TEST(Base64, SkipsWhiteSpaceAnywhere) {
  struct Case {
    const char* text;
    const char* bytes;
  };
  const Case cases[] = {
      {"Zm9vYmFy\n", "foobar"}, {"Zm9vYmFy\r\n", "foobar"}, {" Zm9v\tYmFy ", "foobar"},
      {"Zm9v\nYmFy", "foobar"}, {"Zm\r\n9vYg==\n", "foob"}, {"\n", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AsString(Base64::Decode(c.text)), c.bytes) << '"' << c.text << '"';
}

TEST(Base64, RejectsWhatNoEncoderWrites) {
  struct Case {
    const char* name;
    const char* text;
    const char* messagePart;
  };
  // In the stray-bits cases the last character holds bits that belong to no byte. 'g' is 32,
  // binary 100000, so "Zg==" ends cleanly; 'h' is 33, binary 100001, and leaves a 1 among the four
  // unused bits. With one padding character two bits are unused, and '9', 61 or binary 111101,
  // leaves 01.
  const Case cases[] = {
      {"outside the alphabet", "Zm9v@mFy", "alphabet"},
      {"URL-safe alphabet", "-_-_", "alphabet"},
      {"not a multiple of four", "Zm9vY", "multiple of 4"},
      {"padding missing", "Zg", "multiple of 4"},
      {"padding in the middle", "Zg==Zm9v", "may only end"},
      {"three padding characters", "Z===", "may only end"},
      {"only padding", "====", "may only end"},
      {"stray bits before two padding characters", "Zh==", "stray bits"},
      {"stray bits before one padding character", "Zm9=", "stray bits"},
  };
  for (const Case& c : cases) {
    try {
      Base64::Decode(c.text);
      // Reached only when Decode returned normally, so a missing exception counts as a failure
      // too.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
