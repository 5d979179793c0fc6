// Bundle offsets and their string hash, placeholder replacement, and the request-body cipher.
#include "assets/Common.h"

#include <gtest/gtest.h>

#include <climits>

#include "assets/detail/Utf16.h"

namespace {

using MyUtils::Common;

TEST(CommonOffset, GivesTheKnownOffsetsOfBundleNames) {
  struct Case {
    const char* name;
    int offset;
  };
  const Case cases[] = {{"", 177}, {"scripts/lua.ab", 121}, {"music/other.ab", 135}};
  for (const Case& c : cases)
    EXPECT_EQ(Common::GetOffset(c.name), c.offset) << c.name;
  EXPECT_EQ(Common::StringHash(u""), 371857150);
}

TEST(CommonOffset, HashesUtf16CodeUnitsAndStopsAtAZeroUnit) {
  EXPECT_EQ(Common::StringHash(std::u16string_view(u"ab\0cd", 5)), Common::StringHash(u"ab"));
  EXPECT_EQ(Common::StringHash(std::u16string_view(u"a\0cd", 4)), Common::StringHash(u"a"));
  EXPECT_NE(Common::StringHash(u"ab"), Common::StringHash(u"ba"));
  // A name outside the basic plane hashes as its surrogate pair; bad UTF-8 as replacement characters.
  EXPECT_EQ(MyUtils::detail::Utf8ToUtf16("\xF0\x9F\x98\x80.ab"), u"\xD83D\xDE00.ab");
  EXPECT_EQ(MyUtils::detail::Utf8ToUtf16("a\xC0\xAF\xED\xA0\x80"), u"a\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD");
}

TEST(CommonOffset, TheMostNegativeHashStillGivesAnOffsetInsideTheFiller) {
  // "%\u2400&\u2217" hashes to INT_MIN, whose 32-bit negation is itself.
  const std::string name = "%\xE2\x90\x80&\xE2\x88\x97";
  ASSERT_EQ(Common::StringHash(u"%\u2400&\u2217"), INT32_MIN);
  EXPECT_EQ(Common::GetOffset(name), 128);
}

TEST(CommonOffset, StaysBetweenZeroAnd200) {
  for (int i = 0; i < 2000; ++i) {
    const int offset = Common::GetOffset("bundle_" + std::to_string(i * 7919) + ".ab");
    EXPECT_GE(offset, 0);
    EXPECT_LE(offset, 200);
  }
}

TEST(CommonStrReplace, FillsPlaceholdersInOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {"#0#-#1#", {"a", "b"}, "a-b"},
      {"#0#", {"#1#", "x"}, "x"},  // the first replacement brings in the second placeholder
      {"#1#", {"#0#", "y"}, "y"},  // an earlier placeholder brought in later stays
      {"#0#", {}, "#0#"},
      {"#0##0# #0", {"z"}, "zz #0"},
      {"#0#", {"#0#"}, "#0#"},  // no endless replacement of a placeholder by itself
      {"#10# #1#", {"a", "b", "", "", "", "", "", "", "", "", "K"}, "K b"},
      {"", {"a"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Common::StrReplace(c.text, c.args), c.expected) << c.text;
}

class CommonBodyCipher : public ::testing::Test {
 protected:
  const std::string key = "0123456789abcdef";
};

TEST_F(CommonBodyCipher, MatchesAes128CbcWithTheKeyAsIvAndZeroPadding) {
  // Known answers from an independent AES-128-CBC run with the same key and IV.
  EXPECT_EQ(Common::AesEncrypt(std::string("hello"), key), "zeROJ1tBZSD77+YTfY6QRw==");
  // A whole block gets no padding block.
  EXPECT_EQ(Common::AesEncrypt(std::string("0123456789abcdef"), key), "C5sV2ktEoPUVHc/EwB811Q==");
  EXPECT_EQ(Common::AesDecrypt(std::string("zeROJ1tBZSD77+YTfY6QRw=="), key), "hello");
}

TEST_F(CommonBodyCipher, RoundTripsUtf8Bodies) {
  for (const std::string& body :
       std::vector<std::string>{"{}", "{\"name\":\"\xE5\x90\x8D\xE5\xAD\x97\"}", "x", std::string(33, 'q')}) {
    EXPECT_EQ(Common::AesDecrypt(Common::AesEncrypt(body, key), key), body);
  }
}

TEST_F(CommonBodyCipher, GivesNoneForNothingOrFailure) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::string key;
    bool encrypt;
    bool printsMessage;
  };
  const std::string valid = *Common::AesEncrypt(std::string("hello"), key);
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
    const auto result = c.encrypt ? Common::AesEncrypt(c.text, c.key) : Common::AesDecrypt(c.text, c.key);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(!out.empty(), c.printsMessage) << c.name << ": " << out;
  }
}

TEST_F(CommonBodyCipher, DropsEveryTrailingZeroAndRepairsBadUtf8) {
  // A body that itself ends in zero bytes loses them: zero padding cannot tell them apart.
  EXPECT_EQ(Common::AesDecrypt(Common::AesEncrypt(std::string("ab\0\0", 4), key), key), "ab");
  EXPECT_EQ(Common::AesDecrypt(Common::AesEncrypt(std::string("a\xFF"
                                                              "b"),
                                                  key),
                               key),
            "a\xEF\xBF\xBD"
            "b");
}

}  // namespace
