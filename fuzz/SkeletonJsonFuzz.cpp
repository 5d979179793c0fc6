// Feeds arbitrary documents to the skeleton, atlas and lone attachment readers, as content packs deliver
// them: a document either loads or is refused with SkeletonDataException, and skeleton data that loads
// can be worn in every skin and played through every animation without a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonDataException.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

void PlayThrough(const std::shared_ptr<engine::skeleton::SkeletonData>& data) {
  using namespace engine::skeleton;
  Skeleton skeleton(data);
  for (const auto& skin : data->skins)
    skeleton.SetSkin(skin);
  AnimationState state(data);
  int track = 0;
  for (const auto& animation : data->animations) {
    state.SetAnimation(track % 2, animation->Name(), track % 3 == 0);
    state.AddAnimation(track % 2, animation->Name(), false, -0.1f);
    ++track;
  }
  for (float delta : {0.0f, 0.1f, 0.7f, 3.0f}) {
    state.Update(delta);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader (skeleton, atlas, the bundle asset holding both, or one attachment
  // entry on its own, as avatar part files hold them) and, for skeletons and attachments, the scale.
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const float scale = static_cast<float>(data[0] >> 2) / 16;
  try {
    switch (data[0] & 3) {
      case 3:
        PlayThrough(engine::skeleton::SkeletonDataAsset::Read("fuzz", text)->data());
        break;
      case 1:
        engine::skeleton::Atlas::Read(text);
        break;
      case 2: {
        const auto entry = nlohmann::json::parse(text, nullptr, false);
        if (!entry.is_discarded()) engine::skeleton::SkeletonJson(scale).ReadAttachment(entry, "part");
        break;
      }
      default:
        PlayThrough(engine::skeleton::SkeletonJson(scale).Read(text));
    }
  } catch (const engine::skeleton::SkeletonDataException&) {
  }
  return 0;
}
