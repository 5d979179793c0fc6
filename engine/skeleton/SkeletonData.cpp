// Look-ups by name in skeleton data.
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

// Resolves names by scanning a list from the front with an exact, case-sensitive comparison, so
// the first match wins and the cost grows with the list.
int SkeletonData::FindBone(const std::string& boneName) const {
  for (const auto& bone : bones)
    if (bone.name == boneName) return bone.index;
  return -1;
}

int SkeletonData::FindSlot(const std::string& slotName) const {
  for (const auto& slot : slots)
    if (slot.name == slotName) return slot.index;
  return -1;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(const std::string& skinName) const {
  for (const auto& skin : skins)
    if (skin->Name() == skinName) return skin;
  return nullptr;
}

// The pointer aims into the events vector, so growing that vector can leave it dangling; the
// events of an animation are built with such a pointer.
const EventData* SkeletonData::FindEvent(const std::string& eventName) const {
  for (const auto& event : events)
    if (event.name == eventName) return &event;
  return nullptr;
}

Animation* SkeletonData::FindAnimation(const std::string& animationName) const {
  for (const auto& animation : animations)
    if (animation->Name() == animationName) return animation.get();
  return nullptr;
}

}  // namespace engine::skeleton
