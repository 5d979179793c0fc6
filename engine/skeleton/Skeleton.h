// A posed skeleton made from shared skeleton data: bones with their local pose and the world transform
// worked out from their parents, slots with their current attachment and colour, and the draw order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Bone {
 public:
  Bone(const BoneData& data, int parent) : data_(&data), parent_(parent) { SetToSetupPose(); }
  const BoneData& Data() const { return *data_; }
  int Parent() const { return parent_; }
  void SetToSetupPose();

  // The local pose, which animations change.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // The world transform: world = (a b; c d) * local + (worldX, worldY).
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  // Where the bone's own x axis points in the world, in degrees, and how long a unit on it is.
  float WorldRotationX() const;
  float WorldScaleX() const;
  float WorldScaleY() const;
  Vector2 LocalToWorld(Vector2 local) const;

 private:
  const BoneData* data_;
  int parent_;
};

class Slot {
 public:
  Slot(const SlotData& data, int index) : data_(&data), index_(index) {}
  const SlotData& Data() const { return *data_; }
  int Index() const { return index_; }
  Color color = Color::white();
  // Borrowed from a skin, which keeps the attachment alive; null for none.
  Attachment* GetAttachment() const { return attachment_; }
  // The name it is held under in its skin, which is what a change of skin looks for: a skin may hold
  // an attachment under a name other than its own.
  const std::string& AttachmentName() const { return attachmentName_; }
  // Taken by reference: changing skins passes the slot's own name back, which then costs no copy.
  void SetAttachment(Attachment* attachment, const std::string& name) {
    attachment_ = attachment;
    if (!attachment)
      attachmentName_.clear();
    else
      attachmentName_ = name;
  }

 private:
  const SlotData* data_;
  int index_;
  Attachment* attachment_ = nullptr;
  std::string attachmentName_;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  const SkeletonData& Data() const { return *data_; }

  std::vector<Bone>& Bones() { return bones_; }
  std::vector<Slot>& Slots() { return slots_; }
  // Slot indices, first drawn first.
  std::vector<int>& DrawOrder() { return drawOrder_; }
  Bone* FindBone(const std::string& name);
  Slot* FindSlot(const std::string& name);

  // Where the root bones sit.
  float x = 0, y = 0;

  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Setup colours, setup attachments and the setup draw order.
  void SetSlotsToSetupPose();
  void UpdateWorldTransform();

  // Keeps `skin` alive while it is worn. When a skin was worn before, every attachment it showed is
  // swapped for the one of the same name in the new skin; otherwise the setup attachments are shown.
  void SetSkin(std::shared_ptr<Skin> skin);
  // Throws std::invalid_argument for an unknown name.
  void SetSkin(const std::string& skinName);
  const Skin* CurrentSkin() const { return skin_.get(); }
  // From the worn skin, then the data's default skin; null when neither has it.
  Attachment* GetAttachment(int slotIndex, const std::string& attachmentName) const;
  // An empty name shows nothing; throws std::invalid_argument for an unknown slot or attachment.
  void SetAttachment(const std::string& slotName, const std::string& attachmentName);

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  std::shared_ptr<Skin> skin_;
};

}  // namespace engine::skeleton
