// The avatar adapters on real avatars over a real package: which values reach the avatar's skeleton
// data and skin; and the skeletal animation adapter on the avatar's skeleton graphic: which animation
// a value plays, where a bad value stops, and that each completion is reported exactly once; and all
// three as scripts write them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/AvatarFixture.h"
#include "avatar/Avatar_lua.h"
#include "binding/Binding_lua.h"
#include "binding/adapters/AdapterComponents.h"
#include "binding/adapters/Adapters_lua.h"
#include "binding/adapters/SpineAdapter.h"
#include "binding/adapters/SpineAssetAdapter.h"
#include "binding/adapters/SpineAvataAdapter.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/skeleton/Skeleton_lua.h"
#include "engine/ui/Ui_lua.h"
#include "lua/Binding.h"
#include "lua/Vm.h"
#include "support/EngineCoreLua.h"
#include "support/LuaText.h"

namespace {

using engine::GameObject;
using engine::skeleton::TrackEntry;
using Morvel::SpineAdapter;
using Morvel::SpineAssetAdapter;
using Morvel::SpineAvataAdapter;
using SkinData = MySpine::SkinData;

// Adds a package bundle with a second skeleton to the avatar fixture, plus a reader for what track
// 0 plays. Tests that need "walk" must first load "moves/dance".
class SpineAdaptersTest : public avatar_test::AvatarTest {
 protected:
  // The base SetUp comes first because it provides the package that the extra bundle is written
  // into. The asset "dance" in moves.ab is then reachable by the path "moves/dance".
  void SetUp() override {
    AvatarTest::SetUp();
    Morvel::RegisterAdapterComponents();
    // A skeleton with two animations of different lengths, so a test can tell which one plays.
    auto dance = avatar_test::Skeleton("dance");
    // The last key is at 2 seconds, so "walk" lasts twice as long as the one-second "idle" that
    // the skeleton already has.
    dance["animations"]["walk"] = {
        {"bones", {{"head", {{"rotate", {{{"time", 0}, {"angle", 0}}, {{"time", 2}, {"angle", 5}}}}}}}}};
    package->WriteBundle("moves.ab",
                         {{"dance",
                           {engine::AssetType::SkeletonData,
                            nlohmann::json{{"skeleton", dance}, {"atlas", avatar_test::Atlas()}}.dump()}}});
  }

  // The animation shown on track 0, "" for none, and whether it loops.
  static std::pair<std::string, bool> Playing(const MySpine& spine) {
    // Current(0) is null when nothing was started or the tracks were cleared. That becomes {"",
    // false}, so the tables can compare an empty track like any other result.
    auto* entry = spine.skeletonGraphic->animationState()->Current(0);
    if (entry == nullptr) return {"", false};
    return {entry->GetAnimation().Name(), entry->loop};
  }
};

TEST_F(SpineAdaptersTest, AssetAdapterLoadsNamedSkeletonDataAndIgnoresEmptyValues) {
  struct Case {
    std::optional<std::string> value;
    std::string path;   // what the avatar has loaded
    std::string shown;  // the skeleton data its graphic shows
  };
  // The missing and empty values must leave the avatar on the asset it was created with,
  // "spine/body". The other rows check both the path kept by the avatar and the name of the data
  // its graphic shows.
  const std::vector<Case> cases = {
      {std::nullopt, "spine/body", "body"},
      {"", "spine/body", "body"},
      {"spine/other", "spine/other", "other"},
      {"moves/dance", "moves/dance", "dance"},
  };
  for (const auto& c : cases) {
    // Each row gets its own avatar, so an ignored value is compared with the initial asset and not
    // with what the previous row loaded.
    auto spine = Avatar("a", false);
    auto adapter = spine->gameObject()->AddComponent<SpineAssetAdapter>();
    adapter->SetValue(c.value);
    EXPECT_EQ(spine->assetPath(), c.path) << c.value.value_or("(missing)");
    EXPECT_EQ(spine->skeletonGraphic->skeletonDataAsset()->name(), c.shown) << c.value.value_or("(missing)");
    // The old avatar is destroyed and a frame run before the next row creates another one with the
    // same name.
    GameObject::Destroy(spine->gameObject());
    Frame();
  }
}

TEST_F(SpineAdaptersTest, AvatarAdapterDressesFromThePartMapAndIgnoresAMissingOne) {
  auto spine = Avatar("a", false);
  auto adapter = spine->gameObject()->AddComponent<SpineAvataAdapter>();
  // The attachment worn before any write is kept as a pointer, so later checks can tell by
  // identity whether the hair was replaced.
  const auto* setupHair = Worn(*spine, "hair");

  adapter->SetValue(std::nullopt);
  EXPECT_FALSE(spine->curSkinData());
  EXPECT_EQ(Worn(*spine, "hair"), setupHair);

  const SkinData parts = {{"sex", "2"}, {"hair", "201"}};
  adapter->SetValue(parts);
  EXPECT_EQ(spine->curSkinData(), parts);
  // An ASSERT, because the width check below only says something about the new hair once the
  // attachment has really changed.
  ASSERT_NE(Worn(*spine, "hair"), setupHair);
  EXPECT_EQ(Worn(*spine, "hair")->texture->width(), 10);  // hair/201.png

  // A missing value after a successful one neither undresses the avatar nor forgets the parts:
  // curSkinData still equals the map written before.
  adapter->SetValue(std::nullopt);
  EXPECT_EQ(spine->curSkinData(), parts);

  // "asset" in the map loads the skeleton data before dressing.
  adapter->SetValue(SkinData{{"asset", "spine/other"}, {"sex", "2"}, {"hair", "202"}});
  // The path shows that the "asset" entry took effect, and the width of 12 against the earlier 10
  // shows that the new hair was put on as well.
  EXPECT_EQ(spine->assetPath(), "spine/other");
  EXPECT_EQ(Worn(*spine, "hair")->texture->width(), 12);  // hair/202.png
}

TEST_F(SpineAdaptersTest, AvatarAdaptersAreSceneComponentTypesTargetingTheAvatarBesideThem) {
  auto spine = Avatar("a", false);
  for (const char* type :
       {SpineAssetAdapter::TYPE_NAME, SpineAvataAdapter::TYPE_NAME, SpineAdapter::TYPE_NAME})
    EXPECT_TRUE(engine::ComponentRegistry::IsRegistered(type)) << type;
  // Target is checked straight after AddComponent with no frame in between, so it must be found
  // while the component is being added. The first two adapters point at the avatar itself, the
  // third at its skeleton graphic.
  EXPECT_EQ(spine->gameObject()->AddComponent<SpineAssetAdapter>()->Target, spine);
  EXPECT_EQ(spine->gameObject()->AddComponent<SpineAvataAdapter>()->Target, spine);
  EXPECT_EQ(spine->gameObject()->AddComponent<SpineAdapter>()->Target, spine->skeletonGraphic);
}

TEST_F(SpineAdaptersTest, AValuePlaysThePreferredAnimationElseTheFallbackAndStopsWhereItFails) {
  struct Case {
    std::optional<std::string> value;
    bool clear;
    std::pair<std::string, bool> playing;  // after "idle,false," was shown
  };
  // A value reads "preferred,loop,fallback". The loop word is accepted in any case and with spaces
  // around it, so "jump, false ,walk" plays "walk" once because "jump" does not exist. A word such
  // as "yes" stops the write even though "walk" exists, and "walk" alone fails for want of a loop
  // word.
  const std::vector<Case> cases = {
      {"walk,true,idle", false, {"walk", true}},
      {"walk,FALSE", false, {"walk", false}},
      {"jump,True,walk", false, {"walk", true}},
      {"jump, false ,walk", false, {"walk", false}},
      // Nothing to play: what was shown stays.
      {std::nullopt, false, {"idle", false}},
      {"", false, {"idle", false}},
      {"walk", false, {"idle", false}},
      {"walk,yes,idle", false, {"idle", false}},
      {"jump,true", false, {"idle", false}},
      {"jump,true,fly", false, {"idle", false}},
      // With Clear the tracks are cleared first, and stay cleared when the rest of the value fails.
      {"walk,true,idle", true, {"walk", true}},
      {"walk", true, {"", false}},
      {"jump,true,fly", true, {"", false}},
      {"", true, {"idle", false}},
  };
  auto spine = Avatar("a", false);
  // Needed before the rows run, since "walk" exists in this skeleton data; "jump" and "fly" are
  // the names that are missing.
  spine->SetSkeletonData("moves/dance");
  auto adapter = spine->gameObject()->AddComponent<SpineAdapter>();
  for (const auto& c : cases) {
    // Every row starts from a non-looping "idle" written with Clear off. A row expecting {"idle",
    // false} therefore means the value changed nothing, and {"", false} means the tracks were
    // cleared and nothing followed. The last row shows that an empty value is turned away before
    // Clear acts.
    adapter->Clear = false;
    adapter->SetValue("idle,false,");
    adapter->Clear = c.clear;
    adapter->SetValue(c.value);
    EXPECT_EQ(Playing(*spine), c.playing) << c.value.value_or("(missing)") << " clear " << c.clear;
  }
}

TEST_F(SpineAdaptersTest, ClearReturnsTheSkeletonToItsSetupPose) {
  auto spine = Avatar("a", false);
  auto adapter = spine->gameObject()->AddComponent<SpineAdapter>();
  auto& graphic = *spine->skeletonGraphic;
  adapter->SetValue("idle,true,");
  // Half a second into "idle" the head is turned away from its setup rotation, which the ASSERT
  // below confirms. Without that step the final rotation of 0 would prove nothing.
  graphic.Update(0.5f);
  auto* head = graphic.skeleton()->FindBone("head");
  ASSERT_NE(head->rotation, 0);
  adapter->Clear = true;
  // Neither name exists, so no animation starts after the clearing and the rotation of 0 can come
  // only from the reset to the setup pose.
  adapter->SetValue("missing,true,alsomissing");
  EXPECT_EQ(head->rotation, 0);
  EXPECT_EQ(graphic.animationState()->Current(0), nullptr);
}

TEST_F(SpineAdaptersTest, EachCompletionIsReportedOnceAsTheEmptyTextPerSkeletonAsset) {
  auto spine = Avatar("a", false);
  auto adapter = spine->gameObject()->AddComponent<SpineAdapter>();
  auto& graphic = *spine->skeletonGraphic;
  std::vector<std::string> reported;

  // Without a callback a completion is dropped.
  adapter->SetValue("idle,false,");
  // A step of 1.5 seconds passes the end of the one-second "idle", so a completion happens while
  // no callback is set. It must not turn up later in reported.
  graphic.Update(1.5f);
  adapter->SetOnAction([&](std::string text) { reported.push_back(std::move(text)); });

  // Three writes on one asset still subscribe once.
  adapter->SetValue("idle,false,");
  // "missing" is not in the skeleton, so this write falls back to "idle" and still goes through
  // the adapter's subscribing step.
  adapter->SetValue("missing,true,idle");
  adapter->SetValue("idle,true,");
  // The loop started by the last write reaches 1.5 and then 2.5 seconds, crossing its end at 1 and
  // at 2. That gives two reports; a subscription per write would give more.
  graphic.Update(1.5f);
  graphic.Update(1.0f);  // two play throughs of the one-second loop
  EXPECT_EQ(reported, (std::vector<std::string>{"", ""}));

  // Another asset has its own animation state: the next write subscribes to it, once.
  reported.clear();
  spine->SetSkeletonData("spine/other");
  // Time passes on the new asset before the adapter has written to it, and nothing may be reported
  // in that span.
  graphic.Update(1.0f);
  EXPECT_TRUE(reported.empty());
  adapter->SetValue("idle,false,");
  // The second write restarts "idle" on the same state. One pass through it must still give one
  // report, where a second subscription would give two.
  adapter->SetValue("idle,false,");
  graphic.Update(1.5f);
  EXPECT_EQ(reported, std::vector<std::string>{""});
}

TEST_F(SpineAdaptersTest, AnEarlierListenerOfTheStateKeepsBeingToldAndADestroyedAdapterReportsNothing) {
  auto spine = Avatar("a", false);
  auto& graphic = *spine->skeletonGraphic;
  std::vector<std::string> told;
  // Set before the adapter's first write, so the adapter finds a listener already in place when it
  // subscribes. It has to keep calling that one, and the expected order is the script first, then
  // the adapter.
  graphic.animationState()->onComplete = [&](TrackEntry& e) {
    told.push_back("script " + e.GetAnimation().Name());
  };
  auto adapter = spine->gameObject()->AddComponent<SpineAdapter>();
  adapter->SetOnAction([&](std::string text) { told.push_back("adapter " + text); });
  adapter->SetValue("idle,false,");
  graphic.Update(1.5f);
  EXPECT_EQ(told, (std::vector<std::string>{"script idle", "adapter "}));

  told.clear();
  // Only the component is destroyed. The avatar and its animation state live on, so a completion
  // can still occur after the adapter has gone.
  GameObject::Destroy(adapter);
  Frame();
  // The animation is started on the state directly, since no adapter is left to write a value to.
  // The script's listener must still be told, and the adapter's callback must stay silent.
  graphic.animationState()->SetAnimation(0, "idle", false);
  graphic.Update(1.5f);
  EXPECT_EQ(told, std::vector<std::string>{"script idle"});
}

TEST_F(SpineAdaptersTest, ScriptsWriteAssetsPartTablesAndAnimationsAndHearCompletions) {
  auto spine = Avatar("a", false);
  auto go = spine->gameObject();
  go->AddComponent<SpineAssetAdapter>();
  go->AddComponent<SpineAvataAdapter>();
  go->AddComponent<SpineAdapter>();
  lua::Vm vm;
  // The registrations come before the object is pushed and the script runs, because the script
  // needs the bound types to reach the components by name and assign their properties.
  testsupport::RegisterEngineCoreLua(vm.State());
  engine::RegisterUiLua(vm.State());
  engine::skeleton::RegisterSkeletonLua(vm.State());
  RegisterAvatarLua(vm.State());
  RegisterBindingLua(vm.State());
  RegisterAdaptersLua(vm.State());
  // The object is pushed on the Lua stack and lua_setglobal pops it into the global "avatar",
  // which leaves the stack balanced.
  lua::Stack<std::shared_ptr<GameObject>>::Push(vm.State(), go);
  lua_setglobal(vm.State(), "avatar");
  // The asset is written first, so the parts and the animation apply to "spine/other". The part
  // table arrives as a Lua table and must become the same kind of map that C++ callers pass.
  // OnAction is set before the animation starts, so its first completion is counted.
  vm.DoString(R"(
    local asset = avatar:GetComponent('Morvel.SpineAssetAdapter')
    local parts = avatar:GetComponent('Morvel.SpineAvataAdapter')
    local moves = avatar:GetComponent('Morvel.SpineAdapter')
    asset.Value = 'spine/other'
    parts.Value = {sex = '2', hair = '202'}
    completed = 0
    moves.OnAction = function(text) completed = completed + 1; last = text end
    moves.Clear = true
    moves.Value = 'jump,true,idle'
  )",
              "=(test)");
  EXPECT_EQ(spine->assetPath(), "spine/other");
  EXPECT_EQ(Worn(*spine, "hair")->texture->width(), 12);  // hair/202.png
  // "jump" is not in this skeleton, so the fallback "idle" plays and takes the loop word "true".
  EXPECT_EQ(Playing(*spine), std::make_pair(std::string("idle"), true));
  spine->skeletonGraphic->Update(1.5f);
  // One end of the loop is crossed in 1.5 seconds, so the count is 1. Nothing follows the colon
  // because the reported text is empty.
  EXPECT_EQ(testsupport::EvalText(vm, "return completed .. ':' .. last"), "1:");
}

}  // namespace
