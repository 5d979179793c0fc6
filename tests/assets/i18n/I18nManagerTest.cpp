// Translations looked up by source text over a real folder package holding scripts/lua.ab.
#include "assets/i18n/I18nManager.h"
#include "assets/i18n/I18nManager_lua.h"
#include "lua/Binding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "assets/AssetManager.h"
#include "assets/Common.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/core/Application.h"
#include "engine/core/MainThread.h"
#include "support/LuaText.h"

namespace {

namespace fs = std::filesystem;

class I18nManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    // Per test and per process, so parallel runs never share a package.
    root = fs::temp_directory_path() /
           ("i18n-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "package" / "assets" / "scripts");
    fs::create_directories(root / "data");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    MyUtils::AssetManager::ResetForTests();
    I18nManager::ResetForTests();
    I18nManager::SetLangs({{"CN", 0}, {"TW", 1}, {"JP", 2}, {"KR", 3}, {"EN", 4}});

    engine::AssetBundleWriter writer;
    writer.Add("tilogin", engine::AssetType::Text,
               R"({"登录":"登錄|ログイン|로그인|Login","只有两段":"a|b","日文空":"繁||韓|English",)"
               R"("全空":"|||"})");
    writer.Add("tibroken", engine::AssetType::Text, "{not json");
    writer.Add("tilist", engine::AssetType::Text, R"(["登录"])");
    writer.WriteFile((root / "package" / "assets" / "scripts" / "lua.ab").string(),
                     MyUtils::Common::GetOffset("scripts/lua.ab"));
    engine::AssetBundleWriter manifest;
    manifest.Add(
        engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
        engine::AssetBundleManifest(engine::AssetBundleManifest::Bundles{{"scripts/lua.ab", {}}}).ToJson());
    manifest.WriteFile((root / "package" / "assets" / engine::AssetBundleManifest::FILE_NAME).string(), 0);
  }

  void TearDown() override {
    I18nManager::ResetForTests();
    MyUtils::AssetManager::ResetForTests();
    fs::remove_all(root);
  }

  fs::path root;
};

TEST_F(I18nManagerTest, ChineseReturnsTheSourceTextWithoutLoadingATable) {
  EXPECT_EQ(I18nManager::Lang(), "CN") << "a fresh process speaks Chinese";
  EXPECT_EQ(I18nManager::GetI18nString("login", "登录"), "登录");
  EXPECT_TRUE(I18nManager::contents().empty());
  EXPECT_TRUE(MyUtils::AssetManager::assetBundleDict().empty());
}

TEST_F(I18nManagerTest, PicksTheCurrentLanguagesPartOrFallsBackToTheKey) {
  struct Case {
    const char* lang;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"EN", "登录", "Login"},    {"TW", "登录", "登錄"},         {"JP", "登录", "ログイン"},
      {"KR", "登录", "로그인"},   {"EN", "只有两段", "只有两段"}, {"TW", "只有两段", "a"},
      {"JP", "日文空", "日文空"}, {"EN", "日文空", "English"},    {"EN", "全空", "全空"},
      {"FR", "登录", "登录"},     {"EN", "没有", "没有"},
  };
  for (const auto& c : cases) {
    I18nManager::SetLang(c.lang);
    EXPECT_EQ(I18nManager::GetI18nString("login", c.key), c.expected) << c.lang << " " << c.key;
  }
}

TEST_F(I18nManagerTest, TheLanguageTableDecidesWhichPartAKnownCodePicks) {
  I18nManager::SetLang("EN");
  I18nManager::SetLangs({});
  EXPECT_EQ(I18nManager::GetI18nString("login", "登录"), "登录") << "no table, no language index";
  I18nManager::SetLangs({{"EN", 1}});
  EXPECT_EQ(I18nManager::GetI18nString("login", "登录"), "登錄");
  EXPECT_EQ(I18nManager::contents().size(), 1u) << "changing the language reloads nothing";
}

TEST_F(I18nManagerTest, RemembersAMissingOrBrokenTableAsEmpty) {
  I18nManager::SetLang("EN");
  EXPECT_EQ(I18nManager::GetI18nString("missing", "登录"), "登录");
  EXPECT_EQ(I18nManager::GetI18nString("broken", "登录"), "登录");
  ASSERT_EQ(I18nManager::contents().count("missing"), 1u);
  EXPECT_TRUE(I18nManager::contents().at("missing").empty());
  EXPECT_TRUE(I18nManager::contents().at("broken").empty());
  // JSON that is no object is no table either.
  EXPECT_EQ(I18nManager::GetI18nString("list", "登录"), "登录");
  EXPECT_TRUE(I18nManager::contents().at("list").is_object());
  EXPECT_TRUE(I18nManager::contents().at("list").empty());
  // The same table object is handed out again, not reloaded.
  EXPECT_EQ(&I18nManager::GetFileContent("login"), &I18nManager::GetFileContent("login"));
}

TEST_F(I18nManagerTest, ValuesOfAMissingKeyAddTheKeyToTheCachedTable) {
  nlohmann::json& table = I18nManager::GetFileContent("login");
  EXPECT_EQ(I18nManager::GetI18nValues("login", table, "登录"),
            (std::vector<std::string>{"登錄", "ログイン", "로그인", "Login"}));
  EXPECT_EQ(I18nManager::GetI18nValues("ignored", table, "新的"), std::vector<std::string>{""});
  EXPECT_EQ(I18nManager::GetFileContent("login").at("新的"), "");
}

TEST(I18nCleanString, WritesLineBreaksAsEscapes) {
  EXPECT_EQ(I18nManager::cleanString("a\nb\r\nc"), "a\\nb\\r\\nc");
  EXPECT_EQ(I18nManager::cleanString("plain"), "plain");
}

TEST(FontManager, GivesTheOneFontForEveryCodeKnownOrNot) {
  MyUtils::FontManager::ResetForTests();
  EXPECT_EQ(MyUtils::FontManager::GetFontByLang("EN"), "FZY4K--GBK1-0");
  MyUtils::FontManager::InitFonts();
  for (const char* code : {"CN", "TW", "JP", "KR", "EN", "XX", ""}) {
    EXPECT_EQ(MyUtils::FontManager::GetFontByLang(code), "FZY4K--GBK1-0") << code;
  }
  EXPECT_THROW(MyUtils::FontManager::InitFonts(), std::invalid_argument);
  EXPECT_EQ(MyUtils::FontManager::Instance(), MyUtils::FontManager::Instance());
  MyUtils::FontManager::ResetForTests();
}

}  // namespace

namespace {

TEST_F(I18nManagerTest, ScriptsLookUpAndExtendTablesThroughTheSameCache) {
  lua::Vm vm;
  RegisterI18nManagerLua(vm.State());
  I18nManager::SetLang("EN");
  auto results = vm.DoString(R"(
    local t = Host.I18nManager.GetFileContent("login")
    local values = Host.I18nManager.GetI18nValues("login", t, "新的")
    return Host.I18nManager.GetI18nString("login", "登录"), #values, t:Has("新的"),
           Host.MyUtils.FontManager.GetFontByLang("XX")
  )");
  lua_State* L = vm.State();
  auto text = [&](size_t i) { return testsupport::LuaText(L, results.at(i)); };
  EXPECT_EQ(text(0), "Login");
  EXPECT_EQ(text(1), "1");
  EXPECT_EQ(text(2), "true");
  EXPECT_EQ(text(3), "FZY4K--GBK1-0");
  EXPECT_TRUE(I18nManager::GetFileContent("login").contains("新的"));
}

}  // namespace
