// A package in a temporary folder holding what avatars load (skeleton data with its atlas page, part
// attachment files, part pictures), and a canvas to put avatars on.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

#include "avatar/AttachmentManager.h"
#include "avatar/AvatarComponents.h"
#include "avatar/MySpine.h"
#include "avatar/SkinManager.h"
#include "engine/bundle/BundleTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/UiFixture.h"
#include "widgets/PackageFixture.h"

namespace avatar_test {

// A body of four slots: "hair" and "top" shown in the setup pose from the atlas, "left_foot_2" and
// "skirt_back" empty until dressed.
inline nlohmann::json Skeleton(const std::string& name) {
  return nlohmann::json::parse(R"({
    "skeleton": {"name": ")" + name +
                               R"("},
    "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 1.5}],
    "slots": [
      {"name": "skirt_back", "bone": "root"},
      {"name": "top", "bone": "root", "attachment": "top"},
      {"name": "left_foot_2", "bone": "root"},
      {"name": "hair", "bone": "head", "attachment": "hair"}
    ],
    "skins": [{"name": "default", "attachments": {
      "top": {"top": {"width": 0.4, "height": 0.5}},
      "hair": {"hair": {"width": 0.3, "height": 0.2}}
    }}],
    "animations": {"idle": {"bones": {"head": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]}}}}
  })");
}

inline nlohmann::json Atlas() {
  return nlohmann::json::parse(
      R"({"pages": [{"name": "body-atlas.png", "width": 32, "height": 16, "regions": [
    {"name": "top", "x": 0, "y": 0, "width": 16, "height": 16},
    {"name": "hair", "x": 16, "y": 0, "width": 16, "height": 8}]}]})");
}

inline std::string Stored(const std::string& name) {
  return nlohmann::json{{"skeleton", Skeleton(name)}, {"atlas", Atlas()}}.dump();
}

class AvatarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::skeleton::RegisterSkeletonTypes();
    RegisterAvatarComponents();
    SkinManager::ResetForTests();
    MyUtils::AttachmentManager::ResetForTests();
    package = std::make_unique<TempPackage>("avatar");
    using engine::AssetType;
    package->WriteBundle("spine.ab", {{"body", {AssetType::SkeletonData, Stored("body")}},
                                      {"other", {AssetType::SkeletonData, Stored("other")}},
                                      {"body-atlas", {AssetType::Texture, bundletest::MakePng(32, 16)}}});
    package->WriteBundle("scripts/lua.ab", Attachments());
    // Pictures of distinct sizes, so a test can tell which file a part was dressed from.
    package->WriteBundle("images/avata/spine/2/hair.ab",
                         {{"201", {AssetType::Texture, bundletest::MakePng(10, 6)}},
                          {"202", {AssetType::Texture, bundletest::MakePng(12, 6)}}});
    package->WriteBundle("images/avata/spine/2/top.ab",
                         {{"1003", {AssetType::Texture, bundletest::MakePng(20, 20)}}});
    package->WriteBundle("images/avata/spine/2/foot.ab",
                         {{"5_left", {AssetType::Texture, bundletest::MakePng(4, 4)}},
                          {"5_right", {AssetType::Texture, bundletest::MakePng(6, 6)}}});
    canvas = MakeCanvas();
  }
  void TearDown() override {
    SkinManager::ResetForTests();
    MyUtils::AttachmentManager::ResetForTests();
    package.reset();
    UiTest::TearDown();
  }

  // Part files: hair and top regions, a foot mesh; "hair_2_9" is not JSON.
  static TempPackage::Assets Attachments() {
    using engine::AssetType;
    const std::string mesh = R"({"type": "mesh", "vertices": [0, 0, 30, 0, 0, 30], "uvs": [0, 1, 1, 1, 0, 0],
                                 "triangles": [0, 1, 2], "width": 30, "height": 30})";
    return {{"hair_2_201", {AssetType::Json, R"({"y": 10, "width": 30, "height": 20})"}},
            {"hair_2_202", {AssetType::Json, R"({"y": 12, "width": 32, "height": 20})"}},
            {"top_2_1003", {AssetType::Json, R"({"width": 40, "height": 50})"}},
            {"left_foot_2_2_5", {AssetType::Json, mesh}},
            {"skirt_back_2_5", {AssetType::Json, mesh}},
            {"hair_2_9", {AssetType::Text, "{not json"}},
            {"spineavatamesh2", {AssetType::Json, R"({"left_foot_2": [1, 2, 3]})"}}};
  }

  // An avatar on the canvas; `start` runs a frame so its start step has happened.
  std::shared_ptr<MySpine> Avatar(const std::string& name, bool pack, bool start = true) {
    auto go = Place(name, canvas, 0, 0, 100, 100);
    go->AddComponent<engine::skeleton::SkeletonGraphic>();
    auto spine = go->AddComponent<MySpine>();
    spine->isPack = pack;
    if (start) {
      Frame();
      spine->SetSkeletonData("spine/body");
    }
    return spine;
  }

  static const engine::skeleton::Attachment* Worn(const MySpine& spine, const std::string& slot) {
    auto& skeleton = *spine.skeletonGraphic->skeleton();
    return skeleton.FindSlot(slot)->GetAttachment();
  }

  std::unique_ptr<TempPackage> package;
  std::shared_ptr<engine::Canvas> canvas;
};

}  // namespace avatar_test
