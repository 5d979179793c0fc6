// The patch list: the exact bytes it is written as, and a reader that takes back what was written.
#include "assets/Patch.h"

#include <gtest/gtest.h>

namespace {

using MyUtils::ABObj;
using MyUtils::Patch;
using MyUtils::PatchFormatError;

TEST(PatchJson, WritesTheFixedCompactForm) {
  struct Case {
    const char* name;
    Patch patch;
    std::string json;
  };
  const Case cases[] = {
      {"empty record", Patch(), R"({"version":null,"abList":null})"},
      {"empty list", Patch("1.0", std::vector<ABObj>{}), R"({"version":"1.0","abList":[]})"},
      {"entries in order",
       Patch("1.2.3",
             std::vector<ABObj>{ABObj("scripts/lua.ab", "p/1f2e", std::vector<std::string>{"a.ab", "b.ab"}),
                                ABObj("ui.ab", std::nullopt, std::nullopt),
                                ABObj(std::nullopt, "h", std::vector<std::string>{})}),
       R"({"version":"1.2.3","abList":[{"ABName":"scripts/lua.ab","Hash":"p/1f2e","Dependencies":["a.ab","b.ab"]},)"
       R"({"ABName":"ui.ab","Hash":null,"Dependencies":null},{"ABName":null,"Hash":"h","Dependencies":[]}]})"},
      {"escapes", Patch("q\"b\\s/\n\t\x7f", std::nullopt),
       R"({"version":"q\"b\\s/\u000a\u0009\u007f","abList":null})"},
      {"non-ASCII as UTF-16 units",
       Patch("\xE5\x90\x8D\xC3\xA9\xF0\x9F\x98\x80",
             std::vector<ABObj>{ABObj("\xE5\x9B\xBE.ab", "x", std::nullopt)}),
       R"({"version":"\u540d\u00e9\ud83d\ude00","abList":[{"ABName":"\u56fe.ab","Hash":"x","Dependencies":null}]})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.patch.ToJson(), c.json) << c.name;
    EXPECT_EQ(c.patch.ToJson(true), "\xEF\xBB\xBF" + c.json) << c.name;
    // Read back with and without the mark, and written again byte for byte.
    for (const std::string& text : {c.json, "\xEF\xBB\xBF" + c.json}) {
      const Patch back = Patch::FromJson(text);
      EXPECT_EQ(back, c.patch) << c.name;
      EXPECT_EQ(back.ToJson(), c.json) << c.name;
    }
  }
}

TEST(PatchJson, ReadsKeysIgnoringCaseAndSkipsUnknownOnes) {
  const Patch p = Patch::FromJson(
      " { \"VERSION\" : \"2.0\", \"extra\": [1, {}], \"ablist\": [ {\"abname\":\"a.ab\", \"hash\":\"h1\", "
      "\"dependencies\":[\"b.ab\"], \"size\": 10} ] } ");
  EXPECT_EQ(p, Patch("2.0", std::vector<ABObj>{ABObj("a.ab", "h1", std::vector<std::string>{"b.ab"})}));
  // An exact key wins over one differing in case.
  EXPECT_EQ(Patch::FromJson(R"({"Version":"x","version":"y"})").version, "y");
  // Missing keys read as missing.
  EXPECT_EQ(Patch::FromJson("{}"), Patch());
}

TEST(PatchJson, RejectsMalformedLists) {
  const char* cases[] = {
      "",
      "\xEF\xBB\xBF",
      "{\"version\":\"1.0\"",
      "[]",
      "{\"version\":1}",
      "{\"abList\":{}}",
      "{\"abList\":[1]}",
      "{\"abList\":[{\"Hash\":5}]}",
      "{\"abList\":[{\"Dependencies\":\"a.ab\"}]}",
      "{\"abList\":[{\"Dependencies\":[null]}]}",
      // A number past the range of a double is refused while parsing, like any other bad JSON.
      "{\"version\":\"1.0\",\"size\":1E900}",
  };
  for (const char* text : cases)
    EXPECT_THROW(Patch::FromJson(text), PatchFormatError) << text;
}

}  // namespace
