// The engine log: every level reaches the one callback with its type, replacing the callback hands
// back the old one, a callback may log again, and the file sink keeps every line.
#include "engine/core/Log.h"
#include "engine/core/NameForLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Debug;
using engine::LogType;

class EngineLog : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetTerminalSink(false);
    previous = Debug::SetLogCallback([this](const std::string& message, const std::string&, LogType type) {
      seen.emplace_back(type, message);
    });
  }
  void TearDown() override {
    Debug::SetLogCallback(previous);
    Debug::SetFileSink("");
    Debug::SetTerminalSink(true);
  }

  std::vector<std::pair<LogType, std::string>> seen;
  Debug::Callback previous;
};

TEST_F(EngineLog, EveryLevelReachesTheCallbackWithItsType) {
  struct Case {
    void (*write)(std::string_view);
    LogType type;
    const char* name;
  };
  const Case cases[] = {
      {&Debug::Log, LogType::Log, "Log"},
      {&Debug::LogWarning, LogType::Warning, "Warning"},
      {&Debug::LogError, LogType::Error, "Error"},
      {&Debug::LogAssertion, LogType::Assert, "Assert"},
      {&Debug::LogException, LogType::Exception, "Exception"},
  };
  for (const Case& c : cases) {
    seen.clear();
    c.write(c.name);
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].first, c.type) << c.name;
    EXPECT_EQ(seen[0].second, c.name);
    EXPECT_EQ(engine::LogTypeName(c.type), c.name);
  }
}

TEST_F(EngineLog, ReplacingTheCallbackReturnsTheOldOneAndOnlyTheNewOneHears) {
  std::vector<std::string> other;
  Debug::Callback mine = Debug::SetLogCallback(
      [&other](const std::string& message, const std::string&, LogType) { other.push_back(message); });
  ASSERT_TRUE(mine);
  Debug::LogWarning("to the new one");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(other, std::vector<std::string>{"to the new one"});
  // Handing back what was returned restores the first callback.
  Debug::SetLogCallback(std::move(mine));
  Debug::Log("back");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].second, "back");
}

TEST_F(EngineLog, ACallbackMayLogAgain) {
  // The callback runs outside the log's lock, so a callback that reports its own trouble through the
  // log does not deadlock.
  int depth = 0;
  Debug::SetLogCallback([&](const std::string& message, const std::string&, LogType type) {
    seen.emplace_back(type, message);
    if (depth++ == 0) Debug::LogWarning("from the callback");
  });
  Debug::LogError("first");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(LogType::Warning, std::string("from the callback")));
}

TEST_F(EngineLog, TheFileSinkAppendsEveryLineWithItsLevelAndTrace) {
  const fs::path file = fs::temp_directory_path() / ("engine-log-" + std::to_string(::getpid()) + ".log");
  fs::remove(file);
  Debug::SetFileSink(file.string());
  Debug::Log("started");
  Debug::Write(LogType::Exception, "boom", "at frame 3");
  Debug::SetFileSink("");
  Debug::Log("after closing");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[Log] started\n[Exception] boom\nat frame 3\n");
  fs::remove(file);
}

TEST(NameForLog, KeepsShortNamesAndCutsLongOnesOnACharacterWithTheirSize) {
  const std::string limit(engine::NAME_FOR_LOG_BYTES, 'a');
  // "é" is two bytes: one at the limit would be split, so the cut comes before it.
  const std::string accented = std::string(engine::NAME_FOR_LOG_BYTES - 1, 'a') + "\xC3\xA9" + "tail";
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"ui/login.prefab", "ui/login.prefab"},
      {limit, limit},
      {limit + "b", limit + "\u2026 (201 bytes)"},
      {std::string(16 << 20, 'x'), std::string(engine::NAME_FOR_LOG_BYTES, 'x') + "\u2026 (16777216 bytes)"},
      {accented, std::string(engine::NAME_FOR_LOG_BYTES - 1, 'a') + "\u2026 (205 bytes)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::NameForLog(c.name), c.expected) << c.name.substr(0, 20) << " (" << c.name.size() << ")";
}

}  // namespace
