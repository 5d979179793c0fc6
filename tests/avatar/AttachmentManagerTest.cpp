// The attachment and mesh caches read real files of a temporary package: kept once they parse, tried
// again when they do not.
#include <gtest/gtest.h>

#include <stdexcept>

#include "AvatarFixture.h"

using avatar_test::AvatarTest;
using MyUtils::AttachmentManager;

namespace {

TEST_F(AvatarTest, AttachmentDataIsReadOnceAndKeptByItsKey) {
  auto data = AttachmentManager::GetAttachmentData(2, "hair", "201");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->at("width"), 30);
  EXPECT_EQ(AttachmentManager::GetAttachmentData(2, "hair", "201"), data);
  EXPECT_EQ(AttachmentManager::attachmentDatas().count("hair_2_201"), 1u);
}

TEST_F(AvatarTest, AttachmentDataThatFailsIsTriedAgain) {
  EXPECT_EQ(AttachmentManager::GetAttachmentData(2, "hair", "9"), nullptr);    // not JSON
  EXPECT_EQ(AttachmentManager::GetAttachmentData(2, "hair", "404"), nullptr);  // no file
  EXPECT_TRUE(AttachmentManager::attachmentDatas().empty());
  // Mended content under the same names: the next request reads it.
  MyUtils::AssetManager::ResetForTests();
  package->WriteBundle("scripts/lua.ab", {{"hair_2_9", {engine::AssetType::Json, R"({"width": 9})"}},
                                          {"hair_2_404", {engine::AssetType::Json, R"({"width": 4})"}}});
  auto mended = AttachmentManager::GetAttachmentData(2, "hair", "9");
  ASSERT_TRUE(mended);
  EXPECT_EQ(mended->at("width"), 9);
  ASSERT_TRUE(AttachmentManager::GetAttachmentData(2, "hair", "404"));
}

TEST_F(AvatarTest, MeshTablesAreCachedBySexAndFailuresReachTheCaller) {
  auto meshs = AttachmentManager::GetAttachmentMeshs(2);
  ASSERT_TRUE(meshs);
  EXPECT_EQ(meshs->at("left_foot_2").size(), 3u);
  EXPECT_EQ(AttachmentManager::GetAttachmentMeshs(2), meshs);
  EXPECT_EQ(AttachmentManager::attachmentMeshs().count("2"), 1u);
  EXPECT_THROW(AttachmentManager::GetAttachmentMeshs(1), std::runtime_error);
  EXPECT_EQ(AttachmentManager::attachmentMeshs().count("1"), 0u);
}

}  // namespace
