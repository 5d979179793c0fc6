// Dressing avatars from real bundles in a temporary package: the cache key, where pictures come
// from, work waiting for the start step, and the counted sharing of built skins between avatars.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "engine/bundle/Texture2D.h"
#include "engine/core/Errors.h"
#include "engine/media/Material.h"
#include "engine/skeleton/SkeletonDataException.h"
#include "engine/skeleton/Skin.h"

using avatar_test::AvatarTest;
using engine::skeleton::MeshAttachment;

namespace {

using SkinData = MySpine::SkinData;

// A key is SkinSize, then the part values in ascending numeric order, then 1 or 0 for isPack,
// joined by hyphens. A top of -3 and a sex of 2 at size 512, unpacked, give 512--3-2-0, where the
// double hyphen is the separator followed by the minus sign.
TEST(MySpineKeyTest, KeysAreSortedIntegersBetweenSizeAndPacking) {
  struct Case {
    int size;
    bool pack;
    SkinData parts;
    std::string key;
  };
  const std::vector<Case> cases = {
      {512, true, {{"sex", "2"}, {"hair", "1003"}, {"top", "201"}}, "512-2-201-1003-1"},
      {512, false, {{"sex", "2"}, {"hair", "1003"}, {"top", "201"}}, "512-2-201-1003-0"},
      // Slot names and "asset" take no part; values are compared as numbers.
      {256, false, {{"asset", "spine/body"}, {"a", "007"}, {"sex", "+1"}, {"b", " 10 "}}, "256-1-7-10-0"},
      {512, false, {{"top", "-3"}, {"sex", "2"}}, "512--3-2-0"},
      {1024, true, {{"hair", "5"}}, "1024-5-1"},
  };
  for (const auto& c : cases) {
    // GetKey reads only the two settings and the map it is given, so a component without a game
    // object is enough here.
    MySpine spine;
    spine.SkinSize = c.size;
    spine.isPack = c.pack;
    EXPECT_EQ(spine.GetKey(c.parts), c.key);
  }
  // An accepted value is one decimal integer with at most one sign directly before its digits and
  // blanks only around it. Anything else has to throw, because a partial read would let 12a share
  // a key with 12. The values 2147483648 and -2147483649 each lie one step outside a 32-bit
  // integer.
  MySpine spine;
  for (const std::string bad : {"", "12a", "1.5", "0x10", "99999999999", "+", "-", " ", "+-5", "- 5", "5 5",
                                "2147483648", "-2147483649", "100000000000000000000000"})
    EXPECT_THROW(spine.GetKey({{"sex", "2"}, {"hair", bad}}), std::invalid_argument) << bad;
}

// Overflow is judged by the value and not by the number of digits, so leading zeros before
// 2147483647 are harmless. A value of -0 is written as 0 and sorts before the 1 of sex.
TEST(MySpineKeyTest, ValuesAreReadToTheEdgesOfAnInteger) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2147483647", "512-1-2147483647-0"},
      {"-2147483648", "512--2147483648-1-0"},
      {"\t 42\n", "512-1-42-0"},
      {"-0", "512-0-1-0"},
      {"0002147483647", "512-1-2147483647-0"},
  };
  // The settings stay at their defaults, which supply the leading 512 and the closing 0 of each
  // expected key.
  MySpine spine;
  for (const auto& [value, key] : cases)
    EXPECT_EQ(spine.GetKey({{"sex", "1"}, {"hair", value}}), key) << value;
}

// The folder can differ from the slot's name: arms and the right shoulder share torso, and feet
// share foot. The third argument becomes the folder after spine, and the part number begins the
// file name, followed by a suffix where the slot has one. Hair has none, so part 7 is simply
// 7.png.
TEST(MySpineKeyTest, PicturePathsFollowTheSlotTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"left_arm", "images/avata/spine/2/torso/7_left_arm.png"},
      {"right_arm", "images/avata/spine/2/torso/7_right_arm.png"},
      {"right_shoulder", "images/avata/spine/2/torso/7_right_shoulder.png"},
      {"left_foot_1", "images/avata/spine/2/foot/7_left.png"},
      {"left_foot_2", "images/avata/spine/2/foot/7_right.png"},
      {"right_foot", "images/avata/spine/2/foot/7_right.png"},
      {"left_leg", "images/avata/spine/2/leg/7_left.png"},
      {"right_leg", "images/avata/spine/2/leg/7_right.png"},
      {"skirt_back", "images/avata/spine/2/skirt/7_back.png"},
      {"torso_back", "images/avata/spine/2/torso/7_back.png"},
      {"hair", "images/avata/spine/2/hair/7.png"},
  };
  for (const auto& [slot, path] : cases)
    EXPECT_EQ(MySpine::GetSpritePath(slot, "7", 2), path) << slot;
}

TEST_F(AvatarTest, DressingReplacesTheSlotsAttachmentWithThePartsPicture) {
  auto spine = Avatar("a", false);
  ASSERT_EQ(spine->assetPath(), "spine/body");
  // Kept to prove that dressing puts in another attachment and does not leave the setup one in
  // place.
  const auto* setupHair = Worn(*spine, "hair");
  spine->UpdateSkin(
      {{"sex", "2"}, {"hair", "201"}, {"left_foot_2", "5"}, {"nosuchslot", "201"}, {"top", "999"}});

  // The test pictures have different widths, so a width is enough to tell which file an attachment
  // was dressed from.
  const auto* hair = Worn(*spine, "hair");
  ASSERT_NE(hair, nullptr);
  EXPECT_NE(hair, setupHair);
  ASSERT_TRUE(hair->texture);
  EXPECT_EQ(hair->texture->width(), 10);  // hair/201.png
  EXPECT_FLOAT_EQ(static_cast<const engine::skeleton::RegionAttachment*>(hair)->y, 0.1f);
  // An empty setup slot takes the part, and left_foot_2 is dressed from the "_right" file.
  const auto* foot = Worn(*spine, "left_foot_2");
  ASSERT_NE(foot, nullptr);
  EXPECT_NE(dynamic_cast<const MeshAttachment*>(foot), nullptr);
  EXPECT_EQ(foot->texture->width(), 6);
  // A part without an attachment file leaves the default; an unknown slot is skipped.
  EXPECT_EQ(Worn(*spine, "top")->texture, nullptr);
  // Every value given here enters the key, including those of the unknown slot and of the part
  // without an attachment file. Duplicates stay as well, which is why 201 appears twice.
  EXPECT_EQ(spine->heldKey(), "512-2-5-201-201-999-0");
  ASSERT_EQ(SkinManager::Skins().size(), 1u);
  // An unpacked skin has no texture of its own. Its attachments keep their separate pictures, so
  // the graphic gets no override texture either.
  EXPECT_EQ(SkinManager::Skins().begin()->second->tex, nullptr);
  EXPECT_EQ(spine->skeletonGraphic->overrideTexture(), nullptr);
}

// Parts are compared by content. The second map is filled in another order and must still count as
// equal, which shows in the unchanged skin pointer and in a reference count that stays at 1.
TEST_F(AvatarTest, EqualPartsChangeNothingAndAChangedMapIsAChange) {
  auto spine = Avatar("a", false);
  SkinData parts;
  parts["top"] = "1003";
  parts["sex"] = "2";
  parts["hair"] = "201";
  spine->UpdateSkin(parts);
  const auto* skin = spine->skeletonGraphic->skeleton()->CurrentSkin();
  auto obj = SkinManager::Skins().at(spine->heldKey());

  SkinData same;
  same["hair"] = "201";
  same["sex"] = "2";
  same["top"] = "1003";
  spine->UpdateSkin(same);
  EXPECT_EQ(spine->skeletonGraphic->skeleton()->CurrentSkin(), skin);
  EXPECT_EQ(obj->refCount, 1);

  // The caller's own map, changed and handed over again, is a new set of parts.
  parts["hair"] = "202";
  // The component has to compare against its own copy of the parts. If it kept a reference to the
  // caller's map, the edited map would be compared with itself and the new hair would never be put
  // on.
  spine->UpdateSkin(parts);
  EXPECT_EQ(Worn(*spine, "hair")->texture->width(), 12);
  EXPECT_EQ(spine->curSkinData()->at("hair"), "202");
  EXPECT_EQ(SkinManager::Skins().size(), 1u);
  // This avatar was the only holder of the first skin, so changing parts took its count to zero
  // and its entry out of the table.
  EXPECT_EQ(SkinManager::Skins().count("512-2-201-1003-0"), 0u);
}

// The sequence changes a value, drops a slot, adds one, and finally swaps one slot for another. A
// remembered map that was merged with the new one instead of replaced would keep a stale slot and
// fail the comparison.
TEST_F(AvatarTest, TheWornMapIsTheLastOneDressedWhateverItsSlots) {
  // Maps of the same slots and maps of other slots follow one another; each leaves exactly itself.
  const std::vector<SkinData> maps = {
      {{"sex", "2"}, {"hair", "201"}, {"top", "1003"}},
      {{"sex", "2"}, {"hair", "202"}, {"top", "1003"}},
      {{"sex", "2"}, {"hair", "201"}},
      {{"sex", "2"}, {"hair", "201"}, {"left_foot_2", "5"}, {"top", "1003"}},
      {{"sex", "2"}, {"hair", "202"}, {"skirt_back", "5"}, {"top", "1003"}},
  };
  auto spine = Avatar("a", false);
  for (const auto& parts : maps) {
    spine->UpdateSkin(parts);
    ASSERT_TRUE(spine->curSkinData());
    EXPECT_EQ(*spine->curSkinData(), parts);
    EXPECT_EQ(spine->heldKey(), spine->GetKey(parts));
    EXPECT_EQ(SkinManager::Skins().size(), 1u);
  }
}

// The asset entry is handled even when sex is absent, but dressing stops there: no skin is
// registered and no parts are remembered.
TEST_F(AvatarTest, AMapWithoutSexOnlyLoadsItsAsset) {
  auto spine = Avatar("a", false);
  const auto* setupHair = Worn(*spine, "hair");
  spine->UpdateSkin({{"asset", "spine/other"}, {"hair", "201"}});
  EXPECT_EQ(spine->assetPath(), "spine/other");
  EXPECT_EQ(spine->skeletonGraphic->skeleton()->Data().name, "other");
  EXPECT_NE(Worn(*spine, "hair"), setupHair);  // a skeleton made anew
  EXPECT_EQ(Worn(*spine, "hair")->texture, nullptr);
  EXPECT_TRUE(SkinManager::Skins().empty());
  EXPECT_FALSE(spine->curSkinData());
}

// Asking for the path already loaded must keep the skeleton object, because a new one would come
// without the worn skin.
TEST_F(AvatarTest, SameSkeletonPathDoesNothing) {
  auto spine = Avatar("a", false);
  const SkinData parts = {{"sex", "2"}, {"hair", "201"}};
  spine->UpdateSkin(parts);
  auto skeleton = spine->skeletonGraphic->skeleton();
  const auto* skin = skeleton->CurrentSkin();
  spine->SetSkeletonData("spine/body");
  EXPECT_EQ(spine->skeletonGraphic->skeleton(), skeleton);
  // No new data was loaded, so the same parts are still nothing to do.
  spine->UpdateSkin(parts);
  EXPECT_EQ(skeleton->CurrentSkin(), skin);
  EXPECT_EQ(SkinManager::Skins().at(spine->heldKey())->refCount, 1);
}

// The asset takes no part in the key, so both maps give 512-2-201-0 although they differ. The old
// reference has to be given back along the way, or the count would end at 2.
TEST_F(AvatarTest, NewSkeletonDataUnderTheSameKeyKeepsOneReference) {
  auto spine = Avatar("a", false);
  const SkinData parts = {{"sex", "2"}, {"hair", "201"}};
  spine->UpdateSkin(parts);
  // Holding the first object keeps its memory in use, so the later pointer comparison cannot be
  // fooled by a new object at the same address.
  auto first = SkinManager::Skins().at(spine->heldKey());
  SkinData moved = parts;
  moved["asset"] = "spine/other";
  spine->UpdateSkin(moved);
  EXPECT_EQ(spine->assetPath(), "spine/other");
  ASSERT_EQ(SkinManager::Skins().size(), 1u);
  auto now = SkinManager::Skins().at(spine->heldKey());
  EXPECT_EQ(now->refCount, 1);
  // No one else wore it, so it was built anew for the new skeleton.
  EXPECT_NE(now, first);
  EXPECT_EQ(Worn(*spine, "hair")->texture->width(), 10);
}

// Before the start step the request is only stored: no path is set and no skin is built. The frame
// that starts the component then loads the skeleton and dresses it from the stored map.
TEST_F(AvatarTest, AMapAndSkeletonDeliveredBeforeStartAreWornFromStart) {
  auto spine = Avatar("a", false, /*start=*/false);
  spine->UpdateSkin({{"asset", "spine/body"}, {"sex", "2"}, {"hair", "201"}});
  EXPECT_EQ(spine->assetPath(), "");
  EXPECT_TRUE(SkinManager::Skins().empty());
  Frame();
  EXPECT_EQ(spine->assetPath(), "spine/body");
  ASSERT_NE(spine->skeletonGraphic->skeleton(), nullptr);
  EXPECT_EQ(Worn(*spine, "hair")->texture->width(), 10);
  EXPECT_EQ(spine->heldKey(), "512-2-201-0");
}

// A failed load leaves the path empty and does not throw out of the frame.
TEST_F(AvatarTest, AMissingSkeletonWaitsForStartOnceAndIsThenDropped) {
  auto spine = Avatar("a", false, /*start=*/false);
  spine->SetSkeletonData("spine/missing");
  Frame();
  EXPECT_EQ(spine->assetPath(), "");
  EXPECT_EQ(spine->skeletonGraphic->skeleton(), nullptr);
  // A later good path still loads.
  spine->SetSkeletonData("spine/body");
  EXPECT_EQ(spine->assetPath(), "spine/body");
}

TEST_F(AvatarTest, TwoAvatarsShareOneSkinCountedByHolders) {
  auto a = Avatar("a", true);
  auto b = Avatar("b", true);
  const SkinData parts = {{"sex", "2"}, {"hair", "201"}, {"top", "1003"}};
  a->UpdateSkin(parts);
  b->UpdateSkin(parts);
  ASSERT_EQ(SkinManager::Skins().size(), 1u);
  // This local pointer keeps the object readable after the manager has dropped it, which the
  // checks on its count and textures further down rely on.
  auto shared = SkinManager::Skins().at("512-2-201-1003-1");
  EXPECT_EQ(shared->refCount, 2);
  EXPECT_EQ(a->skeletonGraphic->skeleton()->CurrentSkin(), shared->skin.get());
  EXPECT_EQ(b->skeletonGraphic->skeleton()->CurrentSkin(), shared->skin.get());
  ASSERT_TRUE(shared->tex && shared->mt);
  EXPECT_EQ(a->skeletonGraphic->overrideTexture(), shared->tex);
  EXPECT_EQ(shared->mt->mainTexture(), shared->tex);
  // Packed: every picture of the skin in one texture within SkinSize, drawn in one run.
  EXPECT_LE(shared->tex->width(), 512);
  // The draw runs are read after the geometry has been rebuilt. Hair and top lie in the same
  // texture, so nothing splits the run.
  a->skeletonGraphic->UpdateGeometry();
  ASSERT_EQ(a->skeletonGraphic->drawRuns().size(), 1u);
  EXPECT_EQ(a->skeletonGraphic->drawRuns()[0].texture, shared->tex);

  // The first avatar to change builds the skin for hair 202 and the second finds it in the table.
  // The old skin's count goes from 2 to 1 to 0, and its texture and material are destroyed only at
  // 0.
  a->UpdateSkin({{"sex", "2"}, {"hair", "202"}});
  EXPECT_EQ(shared->refCount, 1);
  EXPECT_FALSE(shared->tex->IsDestroyed());
  b->UpdateSkin({{"sex", "2"}, {"hair", "202"}});
  EXPECT_EQ(shared->refCount, 0);
  EXPECT_TRUE(shared->tex->IsDestroyed());
  EXPECT_TRUE(shared->mt->IsDestroyed());
  EXPECT_EQ(SkinManager::Skins().count("512-2-201-1003-1"), 0u);

  // Destroying the avatars gives their references back too.
  auto other = SkinManager::Skins().at("512-2-202-1");
  EXPECT_EQ(other->refCount, 2);
  // A frame passes before each count is read, so the check does not depend on the reference being
  // released inside Destroy itself.
  engine::GameObject::Destroy(a->gameObject());
  Frame();
  EXPECT_EQ(other->refCount, 1);
  EXPECT_FALSE(other->tex->IsDestroyed());
  engine::GameObject::Destroy(b->gameObject());
  Frame();
  EXPECT_TRUE(other->tex->IsDestroyed());
  EXPECT_TRUE(SkinManager::Skins().empty());
}

TEST_F(AvatarTest, ASkinThatCannotBePackedIsAnErrorAndLeavesTheWornSkin) {
  auto spine = Avatar("a", true);
  spine->UpdateSkin({{"sex", "2"}, {"hair", "201"}});
  const auto* skin = spine->skeletonGraphic->skeleton()->CurrentSkin();
  // The top's 20x20 picture cannot fit in 16 pixels.
  spine->SkinSize = 16;
  // The new skin has to be complete before the old one is released. That order is what keeps the
  // worn skin, its key and its table entry intact when packing throws.
  EXPECT_THROW(spine->UpdateSkin({{"sex", "2"}, {"top", "1003"}}), engine::skeleton::SkeletonDataException);
  EXPECT_EQ(spine->skeletonGraphic->skeleton()->CurrentSkin(), skin);
  EXPECT_EQ(spine->heldKey(), "512-2-201-1");
  EXPECT_EQ(SkinManager::Skins().size(), 1u);
  spine->SkinSize = 512;
  // These are the same parts that just failed. They must not have been remembered as worn, or this
  // call would find nothing to change.
  spine->UpdateSkin({{"sex", "2"}, {"top", "1003"}});
  EXPECT_EQ(spine->heldKey(), "512-2-1003-1");
  EXPECT_EQ(SkinManager::Skins().size(), 1u);
}

TEST_F(AvatarTest, SkinManagerIgnoresUnknownKeysAndReplacesOnAdd) {
  SkinManager::Remove("nothing");
  EXPECT_EQ(SkinManager::GetSkin("nothing"), nullptr);
  auto first = std::make_shared<SkinObj>();
  auto second = std::make_shared<SkinObj>();
  SkinManager::Add("k", first);
  // The second Add swaps the object but the count covers both calls, so the new object stands at 2
  // and two Remove calls empty the table.
  SkinManager::Add("k", second);
  EXPECT_EQ(SkinManager::GetSkin("k"), second);
  EXPECT_EQ(second->refCount, 2);
  SkinManager::Remove("k");
  SkinManager::Remove("k");
  EXPECT_TRUE(SkinManager::Skins().empty());
}

TEST_F(AvatarTest, AnimationsPlayOnTrackZero) {
  auto spine = Avatar("a", false);
  spine->SetAnimation("idle", true);
  auto* entry = spine->skeletonGraphic->animationState()->Current(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetAnimation().Name(), "idle");
  EXPECT_TRUE(entry->loop);
  // Without a skeleton there is no animation state to play on, and the call reports that by
  // throwing.
  MySpine bare;
  EXPECT_THROW(bare.SetAnimation("idle", false), engine::InvalidOperationException);
}

}  // namespace
