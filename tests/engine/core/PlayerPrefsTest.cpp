/*
 * Checks that preferences live in memory until Save writes them to prefs.json in the persistent
 * data folder, and that Reload drops the memory so that later reads come from the file. Each test
 * works in an empty folder of its own, and Reload stands in for a restart of the process. The
 * failure cases cover a file that cannot be parsed and a target that cannot be replaced; counting
 * the folder's entries shows whether a save left anything behind.
 */
#include "engine/core/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/MainThread.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    // Process id and test name together keep parallel runs and neighbouring tests apart.
    dir = fs::temp_directory_path() / ("prefs-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    PlayerPrefs::Reload();
  }
  void TearDown() override {
    // Drops values a test left unsaved, since the preferences are shared by the whole process.
    PlayerPrefs::Reload();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(Prefs, ValuesRoundTripThroughTheFileByType) {
  // Quotes and non-ASCII text must survive the escaping in the file.
  PlayerPrefs::SetString("name", "玩家 \"one\"");
  PlayerPrefs::SetInt("level", -12);
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetString("gone", "x");
  PlayerPrefs::DeleteKey("gone");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::FilePath(), (dir / "prefs.json").string());

  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("name"), "玩家 \"one\"");
  EXPECT_EQ(PlayerPrefs::GetInt("level"), -12);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  // A key read as another type gives the default.
  EXPECT_EQ(PlayerPrefs::GetInt("name", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetString("level", "d"), "d");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);

  PlayerPrefs::DeleteAll();
  // Without this save the reload would bring level back from the file written earlier.
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

TEST_F(Prefs, UnsavedChangesAreNotWrittenAndSavesLeaveNoTemporaryFiles) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Reload();  // as if the process ended without saving
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(fs::exists(dir / "prefs.json"));

  for (int i = 0; i < 3; ++i) {
    PlayerPrefs::SetInt("a", i);
    ASSERT_TRUE(PlayerPrefs::Save());
  }
  int files = 0;
  for (auto& entry : fs::directory_iterator(dir)) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "prefs.json");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(Prefs, ACorruptFileStartsEmptyAndIsReplacedOnSave) {
  std::ofstream(dir / "prefs.json") << "{ torn";
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::SetInt("a", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
}

TEST_F(Prefs, ASaveThatCannotReplaceTheFileFailsAndLeavesNoTemporaryFile) {
  // A file cannot take the place of a folder that has something in it, so the save must report
  // failure. That folder is then the single entry counted below.
  fs::create_directories(dir / "prefs.json" / "occupied");  // the name is taken by a folder
  PlayerPrefs::SetInt("a", 2);
  EXPECT_FALSE(PlayerPrefs::Save());
  int files = 0;
  for (auto& entry : fs::directory_iterator(dir)) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "prefs.json");
  }
  EXPECT_EQ(files, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);  // still in memory for a later save
}

}  // namespace
