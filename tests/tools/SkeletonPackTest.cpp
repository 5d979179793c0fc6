// Skeleton content end to end: a skeleton document and the atlas beside it are packed by the packer
// into one asset, the game's asset manager loads it by its path, and a skeleton document the runtime
// cannot read, or one without its atlas, stops the packer.
#include <gtest/gtest.h>

#include "assets/AssetManager.h"
#include "engine/bundle/BundleTestSupport.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Application.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "tools/shellpack/Content.h"
#include "tools/shellpack/PackageWriter.h"

namespace {

using engine::skeleton::SkeletonDataAsset;
using MyUtils::AssetManager;

// The root bone comes first and the head names it as parent, so the head has index 1. The slot,
// the skin attachment and the atlas region in kAtlas all use the name "head"; renaming one here
// means renaming the others too.
constexpr const char* kSkeleton = R"({"skeleton": {"name": "boy"},
  "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 10}],
  "slots": [{"name": "head", "bone": "head", "attachment": "head"}],
  "skins": [{"name": "default", "attachments": {"head": {"head": {"width": 8, "height": 8}}}}],
  "animations": {"nod": {"bones": {"head": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]}}}}})";
// Only the page's name and size are given. The tests write no boy.png, so packing and loading have
// to work from the two documents alone.
constexpr const char* kAtlas =
    R"({"pages": [{"name": "boy.png", "width": 16, "height": 16,
                   "regions": [{"name": "head", "x": 0, "y": 0, "width": 8, "height": 8}]}]})";

// Each test writes its files below content, calls Pack, and then loads through AssetManager as the
// game would. The files must be on disk before Pack, which builds the package from whatever the
// folder holds at that moment.
class SkeletonPackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::skeleton::RegisterSkeletonTypes();
    content = dir.File("content");
  }
  // The scene source, the asset resolver and the manager's state are static and outlive the
  // fixture. They are cleared before the base fixture's own teardown, or the next test would start
  // with hooks meant for this test's package.
  void TearDown() override {
    engine::SceneManager::SetSceneSource(nullptr);
    engine::SceneManager::SetAssetResolver(nullptr);
    AssetManager::ResetForTests();
    EngineTest::TearDown();
  }
  // Packs the content folder and makes the result the running application's data. The paths are
  // set first, then the manager is reset to drop what it held from before, and the hooks are
  // installed last on the fresh state.
  void Pack() {
    const std::string package = dir.File("game.apk");
    shellpack::WritePackage(shellpack::BuildContent(content, "1.0", ""), package, false);
    engine::Application::SetDataPath(package);
    engine::Application::SetPersistentDataPath(dir.File("data"));
    AssetManager::ResetForTests();
    AssetManager::InstallEngineHooks();
  }
  bundletest::TempDir dir;
  std::string content;
};

TEST_F(SkeletonPackTest, PackedWithItsAtlasAndLoadedByPath) {
  bundletest::WriteFile(content + "/avatars/Boy.skel.json", kSkeleton);
  // The packer pairs the two files by their common stem: Boy.atlas.json belongs to Boy.skel.json.
  // There is no lone.skel.json, so the third file stays an asset of its own.
  bundletest::WriteFile(content + "/avatars/Boy.atlas.json", kAtlas);
  bundletest::WriteFile(content + "/avatars/lone.atlas.json", kAtlas);
  Pack();

  // The load path drops only the last extension, so avatars/Boy.skel.json is asked for as
  // avatars/Boy.skel.
  auto asset = AssetManager::LoadAsset<SkeletonDataAsset>(std::string("avatars/Boy.skel"), false);
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->name(), "boy");
  ASSERT_NE(asset->data(), nullptr);
  EXPECT_EQ(asset->data()->FindBone("head"), 1);
  EXPECT_NE(asset->data()->FindAnimation("nod"), nullptr);
  // The count is asserted, not just expected, because the next line indexes the first page.
  ASSERT_EQ(asset->atlas().Pages().size(), 1u);
  EXPECT_EQ(asset->atlas().Pages()[0].name, "boy.png");
  ASSERT_NE(asset->atlas().FindRegion("head"), nullptr);
  EXPECT_EQ(AssetManager::LoadAsset<engine::Object>(std::string("avatars/Boy.skel"), false), asset)
      << "a load as the asset's own type gives the same skeleton data";

  // Asking for the same path as JSON gives the packed document itself, where the packer has put
  // the atlas under the key "atlas".
  auto raw = AssetManager::LoadAsset<engine::JsonAsset>(std::string("avatars/Boy.skel"), false);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->document()["atlas"]["pages"][0]["name"], "boy.png");
  EXPECT_EQ(AssetManager::LoadAsset<engine::JsonAsset>(std::string("avatars/Boy.atlas.json"), false), nullptr)
      << "the skeleton's atlas travels inside the skeleton's asset";
  EXPECT_NE(AssetManager::LoadAsset<engine::JsonAsset>(std::string("avatars/lone.atlas.json"), false),
            nullptr)
      << "an atlas with no skeleton beside it is plain JSON";
}

// Each case spoils one part of an otherwise good pair. BuildContent has to throw a PackError that
// names the file or field at fault, as with bones[0].parent for a first bone whose parent "nobody"
// is not in the list.
TEST_F(SkeletonPackTest, PackerRefusesWhatTheRuntimeCannotLoad) {
  const struct {
    const char* what;
    const char* skeleton;
    const char* atlas;  // null: none beside the skeleton
    const char* message;
  } cases[] = {
      {"no atlas", kSkeleton, nullptr, "needs its atlas 'avatars/Boy.atlas.json' beside it"},
      {"bad skeleton", R"({"bones": [{"name": "a", "parent": "nobody"}]})", kAtlas,
       "'avatars/Boy.skel.json': skeleton data: bones[0].parent"},
      {"bad atlas", kSkeleton, R"({"pages": 3})", "'avatars/Boy.skel.json': atlas: "},
      {"not JSON", "{", kAtlas, "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder per case keeps an atlas written by one case from standing beside the skeleton
    // of a case that must have none.
    bundletest::TempDir folder;
    const std::string root = folder.File("content");
    bundletest::WriteFile(root + "/avatars/Boy.skel.json", c.skeleton);
    if (c.atlas) bundletest::WriteFile(root + "/avatars/Boy.atlas.json", c.atlas);
    try {
      shellpack::BuildContent(root, "1.0", "");
      // Reached only when BuildContent returns normally. The failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << "packed";
    } catch (const shellpack::PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
