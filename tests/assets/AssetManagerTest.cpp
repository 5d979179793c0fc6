// The asset manager over real bundle files in a temporary folder package: which file a path comes
// from, at which offset, in which order dependencies open, and what a missing or broken bundle gives.
#include "assets/AssetManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include "assets/Common.h"
#include "assets/PatchIntegrity.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/DocumentAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using MyUtils::ABObj;
using MyUtils::AssetManager;
using MyUtils::Common;
using MyUtils::Patch;

// Gives each test its own package and data folder and collects the error lines logged meanwhile,
// so tests can check both what was loaded and what was reported.
class AssetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    engine::Engine::ResetForTests();
    // The process id and the test's name make the folder unique among runs going on together.
    root = fs::temp_directory_path() / ("assetmanager-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "package" / "assets");
    fs::create_directories(root / "data" / "patch");
    engine::Application::SetDataPath((root / "package").string());
    engine::Application::SetPersistentDataPath((root / "data").string());
    AssetManager::ResetForTests();
    // Only errors are kept; warnings and plain messages do not count against a test. The callback
    // that was set before is remembered for TearDown.
    previousCallback = engine::Debug::SetLogCallback(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Error) errors.push_back(message);
        });
  }

  // The log callback goes first because it captures this fixture, which is about to be destroyed.
  // The scene source and asset resolver are cleared as well, since a test may have installed the
  // manager's hooks and they would outlive it.
  void TearDown() override {
    engine::Debug::SetLogCallback(previousCallback);
    engine::Engine::ResetForTests();
    engine::SceneManager::SetSceneSource(nullptr);
    engine::SceneManager::SetAssetResolver(nullptr);
    AssetManager::ResetForTests();
    fs::remove_all(root);
  }

  // A bundle file holding text assets, with the filler its name calls for (or `filler` bytes).
  static std::string BundleBytes(const std::map<std::string, std::string>& texts) {
    // The map hands the assets over sorted by name, so the order in which a test lists them does
    // not change the image.
    engine::AssetBundleWriter writer;
    for (const auto& [name, text] : texts)
      writer.Add(name, engine::AssetType::Text, text);
    return writer.Build();
  }

  // Writes `filler` zero bytes and then the image. An existing file is replaced, which lets a test
  // put another version in the same place.
  void WriteFile(const fs::path& path, uint64_t filler, const std::string& image) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << std::string(filler, '\0') << image;
  }

  // Files a text bundle in the package at the offset its name calls for; the manager finds the
  // image there without being told the length.
  void WritePackaged(const std::string& bundleName, const std::map<std::string, std::string>& texts) {
    WriteFile(root / "package" / "assets" / bundleName, Common::GetOffset(bundleName), BundleBytes(texts));
  }

  // Writes the patched copy of `bundleName` and returns its Hash.
  std::string WritePatched(const std::string& bundleName, const std::map<std::string, std::string>& texts) {
    const std::string image = BundleBytes(texts);
    // The digest covers the image alone, not the filler in front of it. Two bundles with identical
    // texts would therefore share one file, although their names may call for different filler, so
    // tests give patched bundles different texts.
    const std::string hash = "v2/" + MyUtils::BundleHash::Sha256Hex(image);
    WriteFile(root / "data" / "patch" / hash, Common::GetOffset(bundleName), image);
    return hash;
  }

  // The manifest is itself a bundle holding one asset, but it is written with no filler, unlike
  // the others.
  void WriteManifest(const engine::AssetBundleManifest::Bundles& bundles) {
    engine::AssetBundleWriter writer;
    writer.Add(engine::AssetBundleManifest::ASSET_NAME, engine::AssetType::Manifest,
               engine::AssetBundleManifest(bundles).ToJson());
    writer.WriteFile((root / "package" / "assets" / engine::AssetBundleManifest::FILE_NAME).string(), 0);
  }

  // Like WritePackaged, but each asset brings its own type, as scenes and object templates need.
  void WritePackagedDocuments(
      const std::string& bundleName,
      const std::vector<std::tuple<std::string, engine::AssetType, std::string>>& assets) {
    engine::AssetBundleWriter writer;
    for (const auto& [name, type, bytes] : assets)
      writer.Add(name, type, bytes);
    writer.WriteFile((root / "package" / "assets" / bundleName).string(), Common::GetOffset(bundleName));
  }

  static std::string Text(const std::shared_ptr<engine::TextAsset>& asset) {
    return asset ? asset->text() : std::string("<none>");
  }

  // Looks for a fragment in the collected errors, so tests do not depend on the full wording or on
  // how many lines were logged.
  bool LoggedErrorContaining(const std::string& part) const {
    return std::any_of(errors.begin(), errors.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
  }

  fs::path root;
  // Error messages in the order they were logged; a test that checks several cases clears it
  // between them.
  std::vector<std::string> errors;
  engine::Debug::Callback previousCallback;
};

// The two roots differ in form: the package is addressed as a jar URL with "!/assets/" inside it,
// the patch folder as a plain path. Both end in a slash, so names are simply appended.
TEST_F(AssetManagerTest, NamesRootsFromThePackageAndTheDataFolder) {
  const std::string package = (root / "package").string();
  EXPECT_EQ(AssetManager::GetStreamingAssetsPath(), "jar:file://" + package + "!/assets/");
  EXPECT_EQ(AssetManager::GetPatchPath(), (root / "data").string() + "/patch/");
  EXPECT_EQ(AssetManager::GetVideoUrl("video/Intro.mp4"),
            "jar:file://" + package + "!/assets/video/Intro.mp4");
  EXPECT_EQ(AssetManager::Instance(), AssetManager::Instance());
  EXPECT_EQ(AssetManager::insetance(), AssetManager::Instance());
}

TEST_F(AssetManagerTest, WorksOutTheBundleOfAPath) {
  struct Case {
    const char* value;
    bool fileAb;
    const char* bundle;
    const char* asset;
  };
  // With fileAb true, only an extension in the last path part is replaced, so the dot in
  // "ui.v2/icons" stays. With false, the folder names the bundle, and "btn_ok.png" without a
  // folder gives ".ab". One extension is removed from the asset name: "main.lua.txt" becomes
  // "main.lua".
  const Case cases[] = {
      {"ui/icons/btn_ok.png", true, "ui/icons/btn_ok.ab", "btn_ok"},
      {"ui/icons/btn_ok", true, "ui/icons/btn_ok.ab", "btn_ok"},
      {"ui/icons.ab", true, "ui/icons.ab", "icons"},
      {"ui.v2/icons", true, "ui.v2/icons.ab", "icons"},
      {"ui/icons/btn_ok.png", false, "ui/icons.ab", "btn_ok"},
      {"btn_ok.png", false, ".ab", "btn_ok"},
      {"scripts/lua/main.lua.txt", false, "scripts/lua.ab", "main.lua"},
  };
  const std::string packaged = AssetManager::GetStreamingAssetsPath();
  // Collected per bundle because cases overlap: the first two name the same asset, and
  // "ui/icons.ab" is asked for both "icons" and "btn_ok". Seven cases give five bundle files.
  std::map<std::string, std::map<std::string, std::string>> bundles;
  for (const Case& c : cases) {
    // No file has been written yet, so the answer comes from the path alone and not from what is
    // on disk.
    const auto [path, bundle] = AssetManager::GetAbPathAndName(c.value, c.fileAb);
    EXPECT_EQ(bundle, c.bundle) << c.value;
    EXPECT_EQ(path, packaged + c.bundle) << c.value;
    // Each text spells out its bundle and asset, so a load from the wrong place shows where it
    // ended up.
    bundles[c.bundle][c.asset] = std::string(c.bundle) + ":" + c.asset;
  }
  engine::AssetBundleManifest::Bundles rows;
  for (const auto& [bundle, texts] : bundles) {
    WritePackaged(bundle, texts);
    rows.push_back({bundle, {}});
  }
  WriteManifest(rows);
  // Loads find the same bundle and asset, the first time (which opens the bundle) and later (a table
  // look-up), in any letter case.
  for (const Case& c : cases) {
    std::string upper = c.value;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // The spelling from the table comes first and the upper-case one second, so the second load
    // must find the bundle already open.
    for (const std::string& value : {std::string(c.value), upper}) {
      EXPECT_EQ(Text(AssetManager::LoadAsset<engine::TextAsset>(value, c.fileAb)),
                std::string(c.bundle) + ":" + c.asset)
          << value;
    }
  }
  // Fourteen loads, but one opening per bundle; an upper-case path treated as another bundle would
  // raise the count.
  EXPECT_EQ(AssetManager::openOrder().size(), bundles.size());
  // front() is evaluated only when the expectation fails, and then there is at least one error.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AssetManagerTest, TheSamePathInAnyLetterCaseLoadsTheSameAsset) {
  WriteManifest({{"scripts/lua.ab", {}}});
  WritePackaged("scripts/lua.ab", {{"main.lua", "return 'main'"}});
  const auto lower = AssetManager::LoadText("scripts/lua/main.lua.txt");
  const auto mixed = AssetManager::LoadText("Scripts/LUA/Main.Lua.TXT");
  ASSERT_NE(lower, nullptr);
  // Compares the pointers: both spellings must give one shared object, not two equal copies.
  EXPECT_EQ(lower, mixed);
  EXPECT_EQ(AssetManager::openOrder(), std::vector<std::string>{"scripts/lua.ab"});
}

TEST_F(AssetManagerTest, TakesABundleFromThePatchFolderOnlyWhenTheListNamesIt) {
  WriteManifest({{"scripts/lua.ab", {}}});
  WritePackaged("scripts/lua.ab", {{"main.lua", "packaged"}});
  // The patched file is on disk in every case, so only the list decides which copy is read.
  const std::string hash = WritePatched("scripts/lua.ab", {{"main.lua", "patched"}});
  struct Case {
    const char* name;
    std::shared_ptr<Patch> patch;
    const char* expected;
  };
  // List names are compared exactly, so "Scripts/Lua.ab" does not match the lower-case bundle
  // name. Where a bundle is listed twice, the first entry counts: the second one's Hash "x" has no
  // file behind it.
  const Case cases[] = {
      {"no list", nullptr, "packaged"},
      {"list without entries", std::make_shared<Patch>("1.1", std::nullopt), "packaged"},
      {"list without the bundle",
       std::make_shared<Patch>("1.1", std::vector<ABObj>{ABObj("ui.ab", hash, std::nullopt)}), "packaged"},
      {"entry differing in case",
       std::make_shared<Patch>("1.1", std::vector<ABObj>{ABObj("Scripts/Lua.ab", hash, std::nullopt)}),
       "packaged"},
      {"list naming the bundle",
       std::make_shared<Patch>("1.1", std::vector<ABObj>{ABObj("scripts/lua.ab", hash, std::nullopt),
                                                         ABObj("scripts/lua.ab", "x", std::nullopt)}),
       "patched"},
  };
  for (const Case& c : cases) {
    // Without this, the bundle opened by the previous case would still be in the table and the new
    // list would have no effect.
    AssetManager::ResetForTests();
    AssetManager::SetPatch(c.patch);
    EXPECT_EQ(Text(AssetManager::LoadText("scripts/lua/main.lua.txt")), c.expected) << c.name;
  }
}

TEST_F(AssetManagerTest, RefusesAPatchedHashThatLeavesThePatchFolder) {
  WriteManifest({{"scripts/lua.ab", {}}});
  WritePackaged("scripts/lua.ab", {{"main.lua", "packaged"}});
  // A copy placed where an escaping Hash points must never be read.
  WriteFile(root / "data" / "evil.ab", Common::GetOffset("scripts/lua.ab"),
            BundleBytes({{"main.lua", "evil"}}));
  // From data/patch, "../evil.ab" leads to data/evil.ab, where a complete and readable bundle
  // lies, so only the refusal keeps its text out.
  AssetManager::SetPatch(std::make_shared<Patch>(
      "1.1", std::vector<ABObj>{ABObj("scripts/lua.ab", "../evil.ab", std::nullopt)}));
  // A refused Hash gives an empty path and no asset; the manager does not fall back to the
  // packaged copy, although that one would open.
  EXPECT_EQ(AssetManager::GetAbPathAndName("scripts/lua/main.lua.txt", false).first, "");
  EXPECT_EQ(AssetManager::LoadText("scripts/lua/main.lua.txt"), nullptr);
  EXPECT_TRUE(LoggedErrorContaining("refused"));
}

TEST_F(AssetManagerTest, ReadsBundlesAtTheirNameOffsetAndTheManifestFromByteZero) {
  const std::string name = "music/other.ab";
  // Pins the offset for this name, because the file below is written with the literal 135 and not
  // through GetOffset.
  ASSERT_EQ(Common::GetOffset(name), 135);
  WriteManifest({{name, {}}, {"ui.ab", {}}});
  // Filler of the right length opens; one byte more or less does not.
  WriteFile(root / "package" / "assets" / name, 135, BundleBytes({{"other", "la"}}));
  // The image starts one byte after the place where the manager begins reading, so the bundle does
  // not open.
  WriteFile(root / "package" / "assets" / "ui.ab", Common::GetOffset("ui.ab") + 1, BundleBytes({{"a", "b"}}));
  EXPECT_EQ(Text(AssetManager::LoadAsset<engine::TextAsset>("music/other.txt", true)), "la");
  EXPECT_EQ(AssetManager::LoadText("ui/a.txt"), nullptr);
  ASSERT_NE(AssetManager::GetManifest(), nullptr);
  // Asking twice gives the same object, so the manifest is held after the first load.
  EXPECT_EQ(AssetManager::GetManifest(), AssetManager::GetManifest());
  EXPECT_EQ(AssetManager::GetManifest()->GetAllAssetBundles(), (std::vector<std::string>{name, "ui.ab"}));
}

TEST_F(AssetManagerTest, OpensDependenciesDeepestFirstAndEachOnce) {
  // a needs b and c; b needs c and d; d needs c.
  WriteManifest({{"a.ab", {"b.ab", "c.ab"}}, {"b.ab", {"c.ab", "d.ab"}}, {"c.ab", {}}, {"d.ab", {"c.ab"}}});
  // Every bundle has an asset "x" whose text is the bundle's own name, which shows the bundle a
  // load was served from.
  for (const char* name : {"a.ab", "b.ab", "c.ab", "d.ab"})
    WritePackaged(name, {{"x", name}});
  EXPECT_EQ(Text(AssetManager::LoadText("a/x.txt")), "a.ab");
  const auto& order = AssetManager::openOrder();
  ASSERT_EQ(order.size(), 4u);
  // Gives a bundle's position in the opening order. The three comparisons below leave one order:
  // c, d, b, a. Bundle c is needed by all the others, yet it appears once.
  auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at("c.ab"), at("d.ab"));
  EXPECT_LT(at("d.ab"), at("b.ab"));
  EXPECT_LT(at("b.ab"), at("a.ab"));
  // Later loads of any of them are table look-ups.
  EXPECT_EQ(Text(AssetManager::LoadText("d/x.txt")), "d.ab");
  EXPECT_EQ(AssetManager::openOrder().size(), 4u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(AssetManagerTest, OpensEachBundleOfADependencyCycleOnceAndNamesTheCycle) {
  // a needs b, b needs c, and c needs a again, so following dependencies without remembering those
  // in progress would not end.
  WriteManifest({{"a.ab", {"b.ab"}}, {"b.ab", {"c.ab"}}, {"c.ab", {"a.ab"}}});
  for (const char* name : {"a.ab", "b.ab", "c.ab"})
    WritePackaged(name, {{"x", name}});
  EXPECT_EQ(Text(AssetManager::LoadText("a/x.txt")), "a.ab");
  std::vector<std::string> order = AssetManager::openOrder();
  // Sorted first, because the test asks that each bundle opens once and leaves open where the
  // cycle is cut.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<std::string>{"a.ab", "b.ab", "c.ab"}));
  EXPECT_TRUE(LoggedErrorContaining("cycle")) << (errors.empty() ? "" : errors[0]);
  // The message must spell out the chain, not just say that there is a cycle, so that the bundles
  // involved can be found.
  EXPECT_TRUE(LoggedErrorContaining("a.ab -> ")) << (errors.empty() ? "" : errors[0]);
  // The other members were opened along with a, so these loads succeed without adding to the
  // opening order.
  for (const char* path : {"b/x.txt", "c/x.txt"})
    EXPECT_NE(AssetManager::LoadText(path), nullptr) << path;
  EXPECT_EQ(AssetManager::openOrder().size(), 3u);
}

TEST_F(AssetManagerTest, FollowsThePatchListsDependenciesWhenAskedForThem) {
  // The package manifest knows no dependencies; the patch list says a needs b, which needs c.
  WriteManifest({{"a.ab", {}}, {"b.ab", {}}, {"c.ab", {}}});
  const std::string a = WritePatched("a.ab", {{"x", "a"}});
  const std::string b = WritePatched("b.ab", {{"x", "b"}});
  WritePackaged("c.ab", {{"x", "c"}});
  // The list has entries for a and b but none for c, so c can only come from the package.
  AssetManager::SetPatch(
      std::make_shared<Patch>("1.1", std::vector<ABObj>{ABObj("a.ab", a, std::vector<std::string>{"b.ab"}),
                                                        ABObj("b.ab", b, std::vector<std::string>{"c.ab"})}));
  // The second argument picks the source: true reads the patch list, false the package manifest. A
  // bundle without a list entry, such as c, has no dependencies there.
  EXPECT_EQ(AssetManager::GetAbDependencies("a.ab", true), std::vector<std::string>{"b.ab"});
  EXPECT_TRUE(AssetManager::GetAbDependencies("c.ab", true).empty());
  EXPECT_TRUE(AssetManager::GetAbDependencies("a.ab", false).empty());
  EXPECT_EQ(AssetManager::getHotAbHash("a.ab"), a);
  // The look-up is case-sensitive and gives no value for a name that is not listed.
  EXPECT_EQ(AssetManager::getHotAbHash("A.ab"), std::nullopt);

  const auto [path, bundleName] = AssetManager::GetAbPathAndName("a.ab", true);
  EXPECT_EQ(path, AssetManager::GetPatchPath() + a);
  // With true, the patch list is followed at every level, not just for a itself: a leads to b and
  // b to c. With the manifest's empty rows only a would open.
  ASSERT_NE(AssetManager::LoadAb(path, bundleName, true), nullptr);
  EXPECT_EQ(AssetManager::openOrder(), (std::vector<std::string>{"c.ab", "b.ab", "a.ab"}));
}

TEST_F(AssetManagerTest, ReloadsADestroyedManifestAndOpensBundlesWithoutOne) {
  WritePackaged("ui.ab", {{"a", "text"}});
  // No manifest in the package: the bundle still opens, without dependencies, and the problem is logged.
  EXPECT_EQ(Text(AssetManager::LoadText("ui/a.txt")), "text");
  EXPECT_TRUE(LoggedErrorContaining("AssetBundles"));
  // A manifest that could not be loaded is not remembered as absent, unlike a bundle: once the
  // file is there, the next request finds it.
  WriteManifest({{"ui.ab", {}}});
  const auto first = AssetManager::GetManifest();
  ASSERT_NE(first, nullptr);
  // The object is marked destroyed but stays in memory because `first` still holds it. The second
  // manifest therefore cannot get the same address, and comparing the pointers is meaningful.
  engine::ObjectLifetime::MarkDestroyed(*first);
  const auto second = AssetManager::GetManifest();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
}

TEST_F(AssetManagerTest, RecordsAFailedBundleAsAbsentAndNeverRetriesIt) {
  WriteManifest({{"ui.ab", {}}});
  EXPECT_EQ(AssetManager::LoadText("ui/a.txt"), nullptr);
  // The key is present with a null value; that entry is what stops a later load from trying the
  // file again.
  ASSERT_EQ(AssetManager::assetBundleDict().count("ui.ab"), 1u);
  EXPECT_EQ(AssetManager::assetBundleDict().at("ui.ab"), nullptr);
  // The file appearing later changes nothing for this process.
  WritePackaged("ui.ab", {{"a", "late"}});
  EXPECT_EQ(AssetManager::LoadText("ui/a.txt"), nullptr);
  // The failed attempt is in the opening order too, and the second load added nothing to it.
  EXPECT_EQ(AssetManager::openOrder().size(), 1u);
}

TEST_F(AssetManagerTest, GivesNoneWithoutTouchingABundleForNoValueOrAMissingAsset) {
  WriteManifest({{"ui.ab", {}}});
  WritePackaged("ui.ab", {{"a", "text"}});
  EXPECT_EQ(AssetManager::LoadText(std::nullopt), nullptr);
  EXPECT_EQ(AssetManager::LoadAsset<engine::TextAsset>(std::nullopt, true), nullptr);
  // No value ends the load before a bundle name is worked out, so the table gets no entry, not
  // even a null one.
  EXPECT_TRUE(AssetManager::assetBundleDict().empty());
  EXPECT_TRUE(AssetManager::openOrder().empty());
  // An opened bundle without the asset, or with the asset under another type, gives none too.
  EXPECT_EQ(AssetManager::LoadText("ui/missing.txt"), nullptr);
  // "a" exists in the bundle, but as text; asking for it without naming the text type does not
  // return it.
  EXPECT_EQ(AssetManager::LoadAsset("ui/a.prefab", false), nullptr);
  // The two misses before this leave the bundle open and usable.
  EXPECT_EQ(Text(AssetManager::LoadText("ui/a.txt")), "text");
}

TEST_F(AssetManagerTest, LoadsAnAssetFromItsOwnBundle) {
  WriteManifest({{"ui/big.ab", {}}});
  WritePackaged("ui/big.ab", {{"big", "own"}});
  // The path is lowered and its extension replaced, so "UI/Big.json" means asset "big" in
  // "ui/big.ab"; the ".json" has no say in the asset's type.
  EXPECT_EQ(Text(AssetManager::LoadAsset<engine::TextAsset>("UI/Big.json", true)), "own");
  EXPECT_EQ(AssetManager::openOrder(), std::vector<std::string>{"ui/big.ab"});
}

TEST_F(AssetManagerTest, AHugeAssetNameIsShortenedInEveryErrorLine) {
  WriteManifest({});
  // 16 << 20 is 16,777,216 characters, so a name copied whole into one message would far exceed
  // the limit checked below.
  const std::string huge(16 << 20, 'x');
  const std::string hash(64, 'A');  // refused: not lower-case hex
  // The entry is named huge + "/h.ab" because the last case loads huge + "/h/a.txt", whose folder
  // gives exactly that bundle.
  AssetManager::SetPatch(
      std::make_shared<Patch>("1.1", std::vector<ABObj>{ABObj(huge + "/h.ab", hash, std::nullopt)}));
  struct Case {
    const char* what;
    std::function<void()> load;
  };
  const Case cases[] = {
      {"text from the directory's bundle", [&] { AssetManager::LoadText("ui/" + huge + "/btn.txt"); }},
      {"an asset of its own bundle", [&] { AssetManager::LoadAsset(huge + ".prefab", true); }},
      {"a prefab", [&] { AssetManager::NewPrefab(huge, nullptr, "p", false); }},
      {"a patched bundle whose Hash is refused", [&] { AssetManager::LoadText(huge + "/h/a.txt"); }},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so every way of loading must log an error of its own and cannot pass
    // on an earlier one.
    errors.clear();
    c.load();
    ASSERT_FALSE(errors.empty()) << c.what;
    for (const std::string& e : errors)
      EXPECT_LT(e.size(), 2000u) << c.what << ": " << e.substr(0, 300);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find(" bytes)") != std::string::npos; }))
        << c.what << ": the name's size is told";
  }
}

TEST_F(AssetManagerTest, NewPrefabPlacesACopyOfTheTemplateUnderItsParent) {
  WriteManifest({{"ui.ab", {}}});
  WritePackagedDocuments("ui.ab", {{"panel", engine::AssetType::ObjectTemplate,
                                    R"({"name":"Panel","children":[{"name":"Title"}]})"}});
  auto parent = engine::GameObject::Create("Canvas");
  // The parent is scaled and moved on purpose: the copy must have local position 0 and scale 1
  // under it, not values that make up for the parent's.
  parent->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
  parent->transform()->SetLocalPosition(engine::Vector3(5, 6, 7));
  auto made = AssetManager::NewPrefab("UI/Panel.prefab", parent->transform(), "LoginPanel", false);
  ASSERT_NE(made, nullptr);
  // The name passed in replaces the template's "Panel", while the child "Title" is copied along
  // and counted below.
  EXPECT_EQ(made->name(), "LoginPanel");
  EXPECT_EQ(made->transform()->parent(), parent->transform());
  const engine::Vector3 p = made->transform()->localPosition();
  const engine::Vector3 k = made->transform()->localScale();
  EXPECT_EQ((std::vector<float>{p.x, p.y, p.z, k.x, k.y, k.z}), (std::vector<float>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(made->transform()->childCount(), 1);
  // A missing template gives null, and the error names the path that was asked for.
  EXPECT_EQ(AssetManager::NewPrefab("ui/missing.prefab", parent->transform(), "x", false), nullptr);
  EXPECT_TRUE(LoggedErrorContaining("ui/missing.prefab"));
}

TEST_F(AssetManagerTest, ServesScenesAndTheirAssetsFromBundlesOnceInstalled) {
  // The scene's bundle depends on "ui.ab", so loading the scene must open "ui.ab" first, as the
  // opening order below confirms.
  WriteManifest({{"scenes.ab", {"ui.ab"}}, {"ui.ab", {}}});
  WritePackagedDocuments(
      "scenes.ab", {{"main", engine::AssetType::Scene, R"({"objects":[{"name":"Host"},{"name":"Net"}]})"}});
  WritePackagedDocuments("ui.ab", {{"a", engine::AssetType::Text, "text"},
                                   {"panel", engine::AssetType::ObjectTemplate, R"({"name":"Panel"})"}});
  // From here on the scene manager gets its scenes and assets through the asset manager; TearDown
  // takes the hooks out again.
  AssetManager::InstallEngineHooks();
  ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
  const auto roots = engine::SceneManager::GetActiveScene().GetRootGameObjects();
  ASSERT_EQ(roots.size(), 2u);
  // Root objects keep the order of the scene document: "Host" first, then "Net".
  EXPECT_EQ(roots[1]->name(), "Net");
  EXPECT_EQ(AssetManager::openOrder(), (std::vector<std::string>{"ui.ab", "scenes.ab"}));

  auto text = engine::SceneManager::ResolveAsset("UI/a.txt", "TextAsset");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->TypeName(), "TextAsset");
  // Both endings lead to the asset "panel". For ".prefab.json" two extensions have to go, whereas
  // the text load above turns "main.lua.txt" into "main.lua" by removing one.
  for (const char* path : {"ui/panel.prefab", "ui/Panel.prefab.json"}) {
    auto panel = engine::SceneManager::ResolveAsset(path, "GameObject");
    ASSERT_NE(panel, nullptr) << path;
    EXPECT_NE(std::dynamic_pointer_cast<engine::ObjectTemplate>(panel), nullptr) << path;
  }
  // The requested type name counts as well: "a" is there, but it is a text and not an object
  // template.
  EXPECT_EQ(engine::SceneManager::ResolveAsset("ui/a.txt", "GameObject"), nullptr);
  // A scene that is not in the bundle is reported by the return value.
  EXPECT_FALSE(engine::SceneManager::LoadScene("Missing"));
}

}  // namespace
