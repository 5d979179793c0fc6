// World poses of a three-bone arm, in setup and at times of an animation, against values worked out by
// hand: each child's position goes through its parent's rotation and scale, and its axes through both.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonFixture.h"

using engine::skeleton::Skeleton;

namespace {

struct Pose {
  const char* bone;
  float worldX, worldY, rotationX, scaleX;
};

struct PoseCase {
  const char* name;
  float time;  // below 0: the setup pose
  std::vector<Pose> poses;
};

// Setup: upper at root (10, 0), turned 90, x scaled 2, so fore's x of 5 lands 10 up: (10, 10).
// At t = 1 the swing brings upper back to 0 degrees and the root by (4, 2): upper at (14, 2), fore 10 to
// its right at (24, 2) with its own x scaled 3 on top of upper's 2.
// At t = 0.5 the rotation is -45, so upper points at 45 degrees; the stepped translation still holds 0.
const PoseCase kPoses[] = {
    {"setup", -1, {{"root", 10, 0, 0, 1}, {"upper", 10, 0, 90, 2}, {"fore", 10, 10, 90, 2}}},
    {"start", 0, {{"root", 10, 0, 0, 1}, {"upper", 10, 0, 90, 2}, {"fore", 10, 10, 90, 2}}},
    {"half",
     0.5f,
     {{"root", 10, 0, 0, 1}, {"upper", 10, 0, 45, 2}, {"fore", 10 + 7.0710678f, 7.0710678f, 45, 4}}},
    {"end", 1, {{"root", 14, 2, 0, 1}, {"upper", 14, 2, 0, 2}, {"fore", 24, 2, 0, 6}}},
};

TEST(SkeletonPose, WorldTransformsAtTimes) {
  auto data = skeleton_test::Arm();
  for (const auto& c : kPoses) {
    SCOPED_TRACE(c.name);
    Skeleton skeleton(data);
    if (c.time >= 0) data->FindAnimation("swing")->Apply(skeleton, c.time, false);
    skeleton.UpdateWorldTransform();
    for (const auto& pose : c.poses) {
      SCOPED_TRACE(pose.bone);
      const auto* bone = skeleton.FindBone(pose.bone);
      ASSERT_NE(bone, nullptr);
      EXPECT_NEAR(bone->worldX, pose.worldX, 1e-4);
      EXPECT_NEAR(bone->worldY, pose.worldY, 1e-4);
      EXPECT_NEAR(bone->WorldRotationX(), pose.rotationX, 1e-3);
      EXPECT_NEAR(bone->WorldScaleX(), pose.scaleX, 1e-4);
    }
  }
}

TEST(SkeletonPose, SkeletonPositionMovesRootsAndScaleFactorScalesLengths) {
  auto data = skeleton_test::Arm(0.5f);
  EXPECT_FLOAT_EQ(data->bones[1].length, 2.5f);
  Skeleton skeleton(data);
  skeleton.x = 1;
  skeleton.y = -1;
  skeleton.UpdateWorldTransform();
  // Root at 10 * 0.5 + 1; fore 5 * 0.5 along a doubled, upright upper arm.
  EXPECT_NEAR(skeleton.FindBone("fore")->worldX, 6, 1e-4);
  EXPECT_NEAR(skeleton.FindBone("fore")->worldY, 4, 1e-4);
}

TEST(SkeletonPose, CurvesShapeTheWayBetweenKeys) {
  using engine::skeleton::Curve;
  EXPECT_FLOAT_EQ(Curve{}.Apply(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(Curve::Stepped().Apply(0.99f), 0);
  EXPECT_NEAR(Curve::Bezier(0, 0, 1, 1).Apply(0.5f), 0.5f, 1e-4);
  // Ease-in: the first half covers less than half of the way, the end is reached exactly.
  EXPECT_LT(Curve::Bezier(0.5f, 0, 1, 1).Apply(0.5f), 0.4f);
  EXPECT_NEAR(Curve::Bezier(0.5f, 0, 1, 1).Apply(1), 1, 1e-4);
}

TEST(SkeletonPose, SlotTimelinesSwapAttachmentAndFadeColour) {
  auto data = skeleton_test::Arm();
  Skeleton skeleton(data);
  auto* hand = skeleton.FindSlot("hand");
  EXPECT_EQ(hand->GetAttachment()->Name(), "hand");
  EXPECT_FLOAT_EQ(hand->color.a, 128.0f / 255);
  data->FindAnimation("swing")->Apply(skeleton, 0.75f, false);
  EXPECT_EQ(hand->GetAttachment()->Name(), "fist");
  EXPECT_NEAR(hand->color.r, 0.25f, 1e-5);
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(hand->GetAttachment()->Name(), "hand");
}

}  // namespace

namespace {

// On the upper arm (world (10, 0), turned 90, x doubled) a local point (px, py) lands at (10 - py, 2 px).
TEST(SkeletonPose, AttachmentsFollowTheirBoneIntoTheWorld) {
  using engine::skeleton::MeshAttachment;
  using engine::skeleton::RegionAttachment;
  Skeleton skeleton(skeleton_test::Arm());
  const auto& upper = *skeleton.FindBone("upper");

  RegionAttachment region("r");
  region.x = 1;
  region.width = 4;
  region.height = 2;
  const std::array<float, 8> corners = {11, -2, 11, 6, 9, 6, 9, -2};
  const auto world = region.ComputeWorldVertices(upper);
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(world[i], corners[i], 1e-4) << i;

  // Turned a quarter in the bone's space: its width now runs along the bone's y axis.
  region.rotation = 90;
  const std::array<float, 8> turned = {12, 4, 8, 4, 8, 0, 12, 0};
  const auto turnedWorld = region.ComputeWorldVertices(upper);
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(turnedWorld[i], turned[i], 1e-4) << i;

  MeshAttachment mesh("m");
  mesh.vertices = {0, 0, 1, 0, 0, 1};
  const std::vector<float> expected = {10, 0, 10, 2, 9, 0};
  const auto meshWorld = mesh.ComputeWorldVertices(upper);
  ASSERT_EQ(meshWorld.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(meshWorld[i], expected[i], 1e-4) << i;
}

}  // namespace
