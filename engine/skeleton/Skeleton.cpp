// Posing: setup pose, world transforms from parents, skins and attachments.
#include "engine/skeleton/Skeleton.h"

#include <cmath>
#include <numeric>
#include <stdexcept>

namespace engine::skeleton {

namespace {
// Keeps a skeleton's pose: local bone values, their world transforms, and what each slot shows.
// Setup or animation writes the local values, then UpdateWorldTransform has to run before world
// positions are read. Slots hold an attachment pointer along with its name, and the name lets
// SetSkin find the matching attachment in another skin. Lookups go through GetAttachment, which
// tries the current skin first and the data's default skin second.
constexpr float kDegRad = 3.14159265358979323846f / 180;
}

void Bone::SetToSetupPose() {
  x = data_->x;
  y = data_->y;
  rotation = data_->rotation;
  scaleX = data_->scaleX;
  scaleY = data_->scaleY;
  shearX = data_->shearX;
  shearY = data_->shearY;
}

// (a, c) is where the bone's x axis points in the world; the angle is in degrees, from -180 to
// 180.
float Bone::WorldRotationX() const {
  return std::atan2(c, a) / kDegRad;
}
// The length of the world x axis, so a mirrored bone still gives a positive scale.
float Bone::WorldScaleX() const {
  return std::sqrt(a * a + c * c);
}
float Bone::WorldScaleY() const {
  return std::sqrt(b * b + d * d);
}

Vector2 Bone::LocalToWorld(Vector2 local) const {
  return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // Bones and slots are added in the data's order, so an index found in the data also fits these
  // arrays.
  bones_.reserve(data_->bones.size());
  for (const auto& bone : data_->bones)
    bones_.emplace_back(bone, bone.parent);
  slots_.reserve(data_->slots.size());
  for (const auto& slot : data_->slots)
    slots_.emplace_back(slot, slot.index);
  SetToSetupPose();
  UpdateWorldTransform();
}

Bone* Skeleton::FindBone(const std::string& name) {
  const int index = data_->FindBone(name);
  return index < 0 ? nullptr : &bones_[index];
}

Slot* Skeleton::FindSlot(const std::string& name) {
  const int index = data_->FindSlot(name);
  return index < 0 ? nullptr : &slots_[index];
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (auto& bone : bones_)
    bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  drawOrder_.resize(slots_.size());
  std::iota(drawOrder_.begin(), drawOrder_.end(), 0);
  for (auto& slot : slots_) {
    slot.color = slot.Data().color;
    const std::string& name = slot.Data().attachmentName;
    // Resolved through the current skin, so the same setup name can show a different picture per
    // skin.
    slot.SetAttachment(name.empty() ? nullptr : GetAttachment(slot.Index(), name), name);
  }
}

void Skeleton::UpdateWorldTransform() {
  // Bones come parents first, so one pass in order sees every parent already placed.
  for (auto& bone : bones_) {
    // Directions of the bone's x and y axes; shear turns each on its own, so they need not stay at
    // right angles.
    const float rx = (bone.rotation + bone.shearX) * kDegRad;
    const float ry = (bone.rotation + 90 + bone.shearY) * kDegRad;
    const float la = std::cos(rx) * bone.scaleX, lb = std::cos(ry) * bone.scaleY;
    const float lc = std::sin(rx) * bone.scaleX, ld = std::sin(ry) * bone.scaleY;
    // A root has no parent matrix; the skeleton's own x and y shift it, and its children follow
    // through it.
    if (bone.Parent() < 0) {
      bone.a = la;
      bone.b = lb;
      bone.c = lc;
      bone.d = ld;
      bone.worldX = bone.x + x;
      bone.worldY = bone.y + y;
      continue;
    }
    const Bone& parent = bones_[bone.Parent()];
    // Under a parent at the origin turned by 90 degrees (a 0, b -1, c 1, d 0), a child at (10, 0)
    // lands at (0, 10).
    bone.worldX = parent.a * bone.x + parent.b * bone.y + parent.worldX;
    bone.worldY = parent.c * bone.x + parent.d * bone.y + parent.worldY;
    bone.a = parent.a * la + parent.b * lc;
    bone.b = parent.a * lb + parent.b * ld;
    bone.c = parent.c * la + parent.d * lc;
    bone.d = parent.c * lb + parent.d * ld;
  }
}

void Skeleton::SetSkin(std::shared_ptr<Skin> skin) {
  if (skin == skin_) return;
  if (skin) {
    if (skin_) {
      // Replacing a skin swaps by name what is shown now; empty slots stay empty.
      for (auto& slot : slots_) {
        if (!slot.GetAttachment()) continue;
        if (Attachment* swapped = skin->GetAttachment(slot.Index(), slot.AttachmentName()))
          slot.SetAttachment(swapped, slot.AttachmentName());
      }
    } else {
      // With no skin before, slots take their setup attachment from the new one where it has it,
      // even slots that were emptied.
      for (auto& slot : slots_) {
        const std::string& name = slot.Data().attachmentName;
        if (name.empty()) continue;
        if (Attachment* attachment = skin->GetAttachment(slot.Index(), name))
          slot.SetAttachment(attachment, name);
      }
    }
  }
  // The old skin stays alive through the check below: an attachment only it held must not dangle.
  std::shared_ptr<Skin> old = std::move(skin_);
  skin_ = std::move(skin);
  // Runs after skin_ is switched because GetAttachment reads it. A slot whose attachment is in
  // neither the new skin nor the default one ends up empty.
  for (auto& slot : slots_) {
    if (!slot.GetAttachment()) continue;
    Attachment* reachable = GetAttachment(slot.Index(), slot.AttachmentName());
    if (reachable != slot.GetAttachment()) slot.SetAttachment(reachable, slot.AttachmentName());
  }
}

void Skeleton::SetSkin(const std::string& skinName) {
  auto skin = data_->FindSkin(skinName);
  if (!skin) throw std::invalid_argument("skeleton \"" + data_->name + "\" has no skin \"" + skinName + "\"");
  SetSkin(std::move(skin));
}

Attachment* Skeleton::GetAttachment(int slotIndex, const std::string& attachmentName) const {
  if (skin_)
    if (Attachment* attachment = skin_->GetAttachment(slotIndex, attachmentName)) return attachment;
  if (auto fallback = data_->DefaultSkin()) return fallback->GetAttachment(slotIndex, attachmentName);
  return nullptr;
}

void Skeleton::SetAttachment(const std::string& slotName, const std::string& attachmentName) {
  Slot* slot = FindSlot(slotName);
  if (!slot) throw std::invalid_argument("skeleton \"" + data_->name + "\" has no slot \"" + slotName + "\"");
  // An empty name clears the slot on purpose, while an unknown name throws and leaves the slot as
  // it was.
  if (attachmentName.empty()) {
    slot->SetAttachment(nullptr, {});
    return;
  }
  Attachment* attachment = GetAttachment(slot->Index(), attachmentName);
  if (!attachment)
    throw std::invalid_argument("slot \"" + slotName + "\" has no attachment \"" + attachmentName + "\"");
  slot->SetAttachment(attachment, attachmentName);
}

}  // namespace engine::skeleton
