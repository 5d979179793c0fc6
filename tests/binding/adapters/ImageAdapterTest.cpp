// The image adapter over real bundle files in a temporary package: sprites by index, sprite paths
// in the current language's variant with the authored path as the fallback, the first sprite seen
// as the default, and the failures it logs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "assets/Common.h"
#include "assets/i18n/I18nManager.h"
#include "binding/adapters/ImageAdapter.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/BundleTestSupport.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/Application.h"
#include "tests/binding/adapters/AdapterFixture.h"

namespace {

namespace fs = std::filesystem;
using MyUtils::AssetManager;

class ImageAdapterTest : public AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    root = folder.path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(root / "package" / "assets");
    fs::create_directories(root / "data");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    AssetManager::ResetForTests();
    I18nManager::ResetForTests();
    canvas = MakeCanvas();
    image = MakeImage("Flag", canvas, 0, 0, 10, 10);
    adapter = image->gameObject()->AddComponent<Morvel::ImageAdapter>();
    adapter->BindTo = "flag";
  }
  void TearDown() override {
    AssetManager::ResetForTests();
    I18nManager::ResetForTests();
    AdapterTest::TearDown();
  }

  // The package bundle of the folder "ui/flags" with one image per asset name, each `width` wide.
  void WriteFlags(const std::map<std::string, int>& widths) {
    engine::AssetBundleWriter writer;
    for (const auto& [name, width] : widths)
      writer.Add(name, engine::AssetType::Texture, bundletest::MakePng(width, 4));
    const std::string bundle = "ui/flags.ab";
    fs::create_directories(root / "package" / "assets" / "ui");
    writer.WriteFile((root / "package" / "assets" / bundle).string(), MyUtils::Common::GetOffset(bundle));
    engine::AssetBundleWriter manifest;
    manifest.Add(engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
                 engine::AssetBundleManifest({{bundle, {}}}).ToJson());
    manifest.WriteFile((root / "package" / "assets" / engine::AssetBundleManifest::FILE_NAME).string(), 0);
  }

  // The width of the shown sprite's texture rectangle names which image it is; 0 without a sprite.
  float ShownWidth() const { return image->sprite() ? image->sprite()->rect().width : 0; }

  bundletest::TempDir folder;
  fs::path root;
  std::shared_ptr<engine::Canvas> canvas;
  std::shared_ptr<engine::Image> image;
  std::shared_ptr<Morvel::ImageAdapter> adapter;
};

TEST_F(ImageAdapterTest, LoadsTheLanguagesVariantOfAPath) {
  struct Case {
    const char* lang;
    std::map<std::string, int> assets;
    float shown;  // width of the sprite shown for "ui/flags/flag_CN.png"; 0 for the default
  };
  const Case cases[] = {
      {"EN", {{"flag_cn", 5}, {"flag_en", 7}}, 7},
      {"EN", {{"flag_cn", 5}}, 5},  // no variant: the authored path
      {"CN", {{"flag_cn", 5}, {"flag_en", 7}}, 5},
      {"EN", {}, 3},  // nothing loads: the default sprite
  };
  auto texture = std::make_shared<engine::Texture2D>("flags", 3, 3, std::vector<uint8_t>(36));
  auto fallback = std::make_shared<engine::Sprite>("fallback", texture, engine::Rect(0, 0, 3, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " with " + std::to_string(c.assets.size()) + " images");
    AssetManager::ResetForTests();
    WriteFlags(c.assets);
    I18nManager::SetLang(c.lang);
    auto fresh = image->gameObject()->AddComponent<Morvel::ImageAdapter>();
    fresh->SetNativeSize = false;
    image->SetSprite(fallback);
    fresh->SetValue("ui/flags/flag_CN.png");
    EXPECT_EQ(ShownWidth(), c.shown);
    EXPECT_EQ(fresh->defaultSprite(), fallback);
  }
  for (const std::string& e : errors)
    ADD_FAILURE() << e;
}

TEST_F(ImageAdapterTest, SpritesByIndexAndTheFirstSpriteSeenAsDefault) {
  auto texture = std::make_shared<engine::Texture2D>("sheet", 8, 8, std::vector<uint8_t>(256));
  auto sprite = [&](const char* name, float w) {
    return std::make_shared<engine::Sprite>(name, texture, engine::Rect(0, 0, w, 2));
  };
  auto first = sprite("first", 1);
  image->SetSprite(first);
  adapter->sprites = {sprite("zero", 4), sprite("one", 6)};

  struct Step {
    std::optional<std::string> value;
    float shown;
    size_t errors;
  };
  const Step steps[] = {
      {"1", 6, 0},
      {std::nullopt, 4, 0},  // a missing value is index 0
      {"2", 4, 1},           // out of range: logged, left as it was
      {"x", 4, 2},
  };
  for (const Step& step : steps) {
    adapter->SetValue(step.value);
    EXPECT_EQ(ShownWidth(), step.shown) << step.value.value_or("<missing>");
    EXPECT_EQ(errors.size(), step.errors) << step.value.value_or("<missing>");
  }
  EXPECT_EQ(adapter->defaultSprite(), first) << "kept from the first write";
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "ImageAdapter Error:Target:Flag (GameObject),BindTo:flag");

  // Native size: the rectangle takes the sprite's size.
  adapter->SetValue("1");
  EXPECT_EQ(std::static_pointer_cast<engine::RectTransform>(image->transform())->sizeDelta(),
            (engine::Vector2{6, 2}));

  // Without sprites a missing value chooses nothing and the default comes back.
  adapter->sprites.clear();
  adapter->SetValue(std::nullopt);
  EXPECT_EQ(image->sprite(), first);
}

}  // namespace
