// Run settings: a known key with a value of the wrong type is refused (naming the key, the type it
// wants and the type it has) instead of being read as a default later, a refused file merges
// nothing, and every setting the sources read has its row in the one table of known keys.
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::Settings;
using engine::SettingType;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Settings::Clear(); }
  void TearDown() override { Settings::Clear(); }
};

TEST_F(SettingsTest, SettingsFilesWithAKnownKeyOfTheWrongTypeAreRefused) {
  struct Row {
    const char* json;
    const char* problem;  // empty: taken
  };
  const Row rows[] = {
      {R"({"startupScene": 42})", R"(setting "startupScene" must be a string, but is a number)"},
      {R"({"scriptKey": {"value": "s3cret-key-16chr"}})",
       R"(setting "scriptKey" must be a string, but is an object)"},
      {R"({"targetFrameRate": "fast"})", R"(setting "targetFrameRate" must be an integer, but is a string)"},
      {R"({"targetFrameRate": 30.5})", "must be an integer, but is a number with a fraction"},
      {R"({"targetFrameRate": 1e10})", "must be an integer, but is a number outside the int range"},
      {R"({"web.maxRedirects": 9999999999})", "must be an integer, but is a number outside the int range"},
      {R"({"web.timeoutSeconds": "slow"})",
       R"(setting "web.timeoutSeconds" must be a number, but is a string)"},
      {R"({"web.maxRedirects": true})", R"(setting "web.maxRedirects" must be an integer, but is a boolean)"},
      {R"({"desktop.obbExists": "yes"})",
       R"(setting "desktop.obbExists" must be true or false, but is a string)"},
      {R"({"patchServer": ["http://a", "http://b"]})",
       R"(setting "patchServer" must be a string, but is an array)"},
      {"[1, 2]", "not a JSON object"},
      {"{", "not a JSON object"},
      // Null is "unset" for every key; 30.0 is an int; keys the shell does not know take anything.
      {R"({"startupScene": "Start", "targetFrameRate": 30, "web.timeoutSeconds": 30.0, "desktop.obbExists": false,
          "area": null, "targetFrameRate ": "x", "gameOwn": {"any": [1]}})",
       ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.json);
    auto problem = Settings::ProblemWithJson(row.json);
    if (*row.problem == '\0') {
      EXPECT_FALSE(problem) << *problem;
      continue;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(row.problem), std::string::npos) << *problem;
    // Values are never repeated: a wrongly typed secret must not reach the log.
    EXPECT_EQ(problem->find("s3cret"), std::string::npos) << *problem;
  }
}

TEST_F(SettingsTest, ARefusedFileMergesNothing) {
  Settings::Set("startupScene", "Old");
  std::string problem;
  // "startupScene" comes before the bad "targetFrameRate": a merge that stopped half-way would take it.
  EXPECT_FALSE(Settings::MergeJson(R"({"startupScene": "New", "targetFrameRate": "fast"})", &problem));
  EXPECT_NE(problem.find("targetFrameRate"), std::string::npos) << problem;
  EXPECT_EQ(Settings::Get("startupScene"), "Old");
  EXPECT_FALSE(Settings::Find("targetFrameRate"));

  EXPECT_TRUE(
      Settings::MergeJson(R"({"startupScene": "New", "targetFrameRate": 30, "area": null})", &problem));
  EXPECT_EQ(Settings::Get("startupScene"), "New");
  EXPECT_EQ(Settings::GetInt("targetFrameRate", -1), 30);
  EXPECT_EQ(Settings::Get("area", "unset"), "");
}

TEST_F(SettingsTest, CommandLineTextMustReadAsTheKnownType) {
  struct Row {
    const char* key;
    const char* value;
    bool taken;
  };
  const Row rows[] = {
      {"targetFrameRate", "30", true},
      {"targetFrameRate", "-1", true},
      {"targetFrameRate", "fast", false},
      {"targetFrameRate", "30fps", false},
      {"targetFrameRate", "30.5", false},
      {"targetFrameRate", "99999999999", false},
      {"targetFrameRate", "", true},
      {"desktop.obbExists", "no", true},
      {"desktop.obbExists", "maybe", false},
      {"startupScene", "42", true},
      {"scriptKey", "{}", true},
      {"gameOwn", "anything", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.key) + "=" + row.value);
    auto problem = Settings::ProblemWithText(row.key, row.value);
    EXPECT_EQ(!problem, row.taken) << problem.value_or("");
    if (problem) {
      EXPECT_NE(problem->find(std::string("\"") + row.key + "\" must be"), std::string::npos) << *problem;
    }
  }
}

TEST_F(SettingsTest, TheTableIsSortedSoEveryKeyIsFound) {
  auto known = Settings::Known();
  EXPECT_TRUE(std::is_sorted(known.begin(), known.end(), [](auto& a, auto& b) { return a.key < b.key; }));
  for (const auto& setting : known) {
    EXPECT_EQ(Settings::TypeOf(setting.key), setting.type) << setting.key;
  }
  EXPECT_FALSE(Settings::TypeOf("targetFrameRat"));
  EXPECT_FALSE(Settings::TypeOf("zzz"));
}

// A setting read somewhere without a row in the table would take any value silently again.
TEST_F(SettingsTest, EverySettingTheSourcesReadIsKnown) {
  const std::regex readers[] = {
      std::regex(R"re(Settings::(?:Get|GetInt|GetDouble|GetBool|Find)\(\s*"([^"]+)")re"),
      std::regex(R"re(_SETTING\s*=\s*"([^"]+)")re"),
      std::regex(R"re(\bget\w*\(\s*"(desktop\.[^"]+)")re"),  // the platform side's own reader
  };
  const std::set<std::string> skipped = {"tests",   "bench", "fuzz",  "build",
                                         "content", "docs",  "cmake", "scripts"};
  std::set<std::string> unknown;
  int files = 0;
  for (const auto& top : fs::directory_iterator(SHELL_SOURCE_DIR)) {
    std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") || skipped.count(name)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".java")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      std::string source = text.str();
      ++files;
      for (const auto& reader : readers) {
        for (std::sregex_iterator it(source.begin(), source.end(), reader), end; it != end; ++it) {
          if (!Settings::TypeOf((*it)[1].str()))
            unknown.insert((*it)[1].str() + " in " + entry.path().string());
        }
      }
    }
  }
  EXPECT_GT(files, 0) << "no sources found below " << SHELL_SOURCE_DIR;
  for (const auto& u : unknown) {
    ADD_FAILURE() << "the setting " << u << " has no row in the table of known settings";
  }
}

}  // namespace
