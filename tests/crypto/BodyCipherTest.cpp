// The request-body cipher: known answers of AES-128-CBC with the key as IV and zero padding, round
// trips, the none it gives instead of failing, and what decryption makes of the plain bytes.
#include "crypto/BodyCipher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using MyUtils::BodyCipher;

class BodyCipherTest : public ::testing::Test {
 protected:
  const std::string key = "0123456789abcdef";
};

TEST_F(BodyCipherTest, MatchesAes128CbcWithTheKeyAsIvAndZeroPadding) {
  // Known answers from an independent AES-128-CBC run with the same key and IV.
  EXPECT_EQ(BodyCipher::AesEncrypt(std::string("hello"), key), "zeROJ1tBZSD77+YTfY6QRw==");
  // A whole block gets no padding block.
  EXPECT_EQ(BodyCipher::AesEncrypt(std::string("0123456789abcdef"), key), "C5sV2ktEoPUVHc/EwB811Q==");
  EXPECT_EQ(BodyCipher::AesDecrypt(std::string("zeROJ1tBZSD77+YTfY6QRw=="), key), "hello");
}

TEST_F(BodyCipherTest, RoundTripsUtf8Bodies) {
  for (const std::string& body :
       std::vector<std::string>{"{}", "{\"name\":\"\xE5\x90\x8D\xE5\xAD\x97\"}", "x", std::string(33, 'q')}) {
    EXPECT_EQ(BodyCipher::AesDecrypt(BodyCipher::AesEncrypt(body, key), key), body);
  }
}

TEST_F(BodyCipherTest, GivesNoneForNothingOrFailure) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::string key;
    bool encrypt;
    bool printsMessage;
  };
  const std::string valid = *BodyCipher::AesEncrypt(std::string("hello"), key);
  const Case cases[] = {
      {"encrypt empty", std::string(), key, true, false},
      {"encrypt missing", std::nullopt, key, true, false},
      {"encrypt short key", std::string("hello"), "short", true, true},
      {"decrypt empty", std::string(), key, false, false},
      {"decrypt missing", std::nullopt, key, false, false},
      {"decrypt not Base64", std::string("***"), key, false, true},
      {"decrypt partial block", std::string("AAAA"), key, false, true},
      {"decrypt long key", valid, key + "x", false, true},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    const auto result =
        c.encrypt ? BodyCipher::AesEncrypt(c.text, c.key) : BodyCipher::AesDecrypt(c.text, c.key);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(!out.empty(), c.printsMessage) << c.name << ": " << out;
  }
}

TEST_F(BodyCipherTest, DropsEveryTrailingZeroAndRepairsBadUtf8) {
  // A body that itself ends in zero bytes loses them: zero padding cannot tell them apart.
  EXPECT_EQ(BodyCipher::AesDecrypt(BodyCipher::AesEncrypt(std::string("ab\0\0", 4), key), key), "ab");
  EXPECT_EQ(BodyCipher::AesDecrypt(BodyCipher::AesEncrypt(std::string("a\xFF"
                                                                      "b"),
                                                          key),
                                   key),
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(BodyCipherTest, ReadsDecryptedBytesAsUtf8ReplacingEachBadByte) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string plain;
    std::string expected;
  };
  const Case cases[] = {
      {"two-, three- and four-byte forms", "\xC3\xA9\xE5\x90\x8D\xF0\x9F\x98\x80",
       "\xC3\xA9\xE5\x90\x8D\xF0\x9F\x98\x80"},
      {"a replacement character already there", "a" + R, "a" + R},
      {"stray continuation byte", "a\x80z", "a" + R + "z"},
      {"overlong slash", "\xC0\xAF", R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"truncated at the end", "a\xE5\x90", "a" + R + R},
      {"lead byte before ASCII", "\xE5z", R + "z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BodyCipher::AesDecrypt(BodyCipher::AesEncrypt(c.plain, key), key), c.expected) << c.name;
  }
}

}  // namespace
