// Bundle offsets and their string hash, and placeholder replacement.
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

}  // namespace
