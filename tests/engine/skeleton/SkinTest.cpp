// Skins: copying shares attachment objects, setting replaces under a key, and a skeleton wearing a skin
// falls back on the default skin and swaps shown attachments when the skin changes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonFixture.h"

using engine::skeleton::RegionAttachment;
using engine::skeleton::Skeleton;
using engine::skeleton::Skin;

namespace {

TEST(SkeletonSkin, CopySharesObjectsAndOtherWinsOnEqualKeys) {
  auto hat = std::make_shared<RegionAttachment>("hat");
  auto cap = std::make_shared<RegionAttachment>("hat");
  Skin parts("parts");
  parts.SetAttachment(0, "hat", hat);
  parts.SetAttachment(1, "shoe", std::make_shared<RegionAttachment>("shoe"));
  Skin dressed("dressed");
  dressed.SetAttachment(0, "hat", cap);
  dressed.CopySkin(parts);
  EXPECT_EQ(dressed.Size(), 2u);
  EXPECT_EQ(dressed.GetAttachment(0, "hat"), hat.get());
  EXPECT_EQ(dressed.GetAttachment(1, "shoe"), parts.GetAttachment(1, "shoe"));
  EXPECT_EQ(hat.use_count(), 3);  // ours, parts', dressed's: shared, not copied
  dressed.CopySkin(dressed);
  EXPECT_EQ(dressed.Size(), 2u);
}

TEST(SkeletonSkin, SetReplacesAndNullRemoves) {
  Skin skin("s");
  skin.SetAttachment(2, "a", std::make_shared<RegionAttachment>("a"));
  auto other = std::make_shared<RegionAttachment>("a");
  skin.SetAttachment(2, "a", other);
  EXPECT_EQ(skin.GetAttachment(2, "a"), other.get());
  EXPECT_EQ(skin.GetAttachment(1, "a"), nullptr);
  skin.SetAttachment(2, "a", nullptr);
  EXPECT_EQ(skin.Size(), 0u);
}

TEST(SkeletonSkin, SkeletonSwapsShownAttachmentsWithTheSkinAndFallsBackOnDefault) {
  auto data = skeleton_test::Arm();
  Skeleton skeleton(data);
  auto* sleeve = skeleton.FindSlot("sleeve");
  auto* hand = skeleton.FindSlot("hand");
  const int sleeveIndex = sleeve->Index();
  EXPECT_EQ(static_cast<RegionAttachment*>(sleeve->GetAttachment())->path, "sleeve");

  skeleton.SetSkin("red");
  EXPECT_EQ(static_cast<RegionAttachment*>(sleeve->GetAttachment())->path, "sleeve-red");
  EXPECT_EQ(hand->GetAttachment()->Name(), "hand");  // red has no hand: the default's stays

  // A skin made at run time: its attachments outlive the data's skins only as long as it is worn.
  auto custom = std::make_shared<Skin>("custom");
  auto longSleeve = std::make_shared<RegionAttachment>("sleeve");
  custom->SetAttachment(sleeveIndex, "sleeve", longSleeve);
  skeleton.SetSkin(custom);
  EXPECT_EQ(sleeve->GetAttachment(), longSleeve.get());
  custom.reset();
  longSleeve.reset();
  skeleton.SetSkin(std::shared_ptr<Skin>{});
  ASSERT_NE(sleeve->GetAttachment(), nullptr);
  EXPECT_EQ(static_cast<RegionAttachment*>(sleeve->GetAttachment())->path, "sleeve");

  skeleton.SetAttachment("hand", "fist");
  EXPECT_EQ(hand->GetAttachment()->Name(), "fist");
  skeleton.SetAttachment("hand", "");
  EXPECT_EQ(hand->GetAttachment(), nullptr);
  EXPECT_THROW(skeleton.SetAttachment("hand", "glove"), std::invalid_argument);
  EXPECT_THROW(skeleton.SetAttachment("foot", "fist"), std::invalid_argument);
  EXPECT_THROW(skeleton.SetSkin("blue"), std::invalid_argument);
}

TEST(SkeletonSkin, ChangingSkinLooksForTheNameAnAttachmentIsHeldUnder) {
  auto data = skeleton_test::Arm();
  Skeleton skeleton(data);
  const int sleeveIndex = skeleton.FindSlot("sleeve")->Index();
  // Parts loaded from their own files keep their file's names, not the slot's attachment name.
  auto first = std::make_shared<Skin>("first");
  first->SetAttachment(sleeveIndex, "sleeve", std::make_shared<RegionAttachment>("sleeve_04"));
  auto second = std::make_shared<Skin>("second");
  auto part = std::make_shared<RegionAttachment>("sleeve_07");
  second->SetAttachment(sleeveIndex, "sleeve", part);
  skeleton.SetSkin(first);
  EXPECT_EQ(skeleton.FindSlot("sleeve")->GetAttachment()->Name(), "sleeve_04");
  skeleton.SetSkin(second);
  EXPECT_EQ(skeleton.FindSlot("sleeve")->GetAttachment(), part.get());
  EXPECT_EQ(skeleton.FindSlot("sleeve")->AttachmentName(), "sleeve");
}

}  // namespace
