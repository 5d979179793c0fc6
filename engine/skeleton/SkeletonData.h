// The setup of a skeleton as loaded from its document: bones (parents before children), slots in setup
// draw order, skins, event kinds and animations. Shared, never changed, by every skeleton made from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skin.h"

namespace engine::skeleton {

struct BoneData {
  int index = 0;
  std::string name;
  int parent = -1;  // index of the parent bone, -1 for a root
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

struct SlotData {
  int index = 0;
  std::string name;
  int bone = 0;
  std::string attachmentName;  // shown in the setup pose; empty for none
  Color color = Color::white();
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

class SkeletonData {
 public:
  // Shared by every skeleton made from it, never copied (its animations are owned once).
  SkeletonData() = default;
  SkeletonData(const SkeletonData&) = delete;
  SkeletonData& operator=(const SkeletonData&) = delete;

  std::string name;
  float width = 0, height = 0;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::shared_ptr<Skin>> skins;
  std::vector<EventData> events;
  std::vector<std::unique_ptr<Animation>> animations;

  // -1 / nullptr when there is none by that name.
  int FindBone(const std::string& boneName) const;
  int FindSlot(const std::string& slotName) const;
  std::shared_ptr<Skin> FindSkin(const std::string& skinName) const;
  const EventData* FindEvent(const std::string& eventName) const;
  Animation* FindAnimation(const std::string& animationName) const;
  // The skin named "default", whose attachments every skeleton falls back on.
  std::shared_ptr<Skin> DefaultSkin() const { return FindSkin("default"); }
};

}  // namespace engine::skeleton
