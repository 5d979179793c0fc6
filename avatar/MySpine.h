// An avatar: loads the skeleton data a view names into the skeleton UI graphic beside it and dresses
// it from a part map (slot name -> part id, plus "sex" and optionally "asset"). Each part's geometry
// comes from its attachment file and its picture from a sprite; the skin built from them is kept in
// SkinManager under the part set's key, so avatars wearing the same parts share one skin and one
// texture. Work asked for before the component starts waits for its start. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/SkinObj.h"
#include "engine/core/Behaviour.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace engine::skeleton {
class Attachment;
}  // namespace engine::skeleton

class MySpine : public engine::Behaviour {
 public:
  using SkinData = std::map<std::string, std::string>;

  // Found on the same object at start.
  std::shared_ptr<engine::skeleton::SkeletonGraphic> skeletonGraphic;
  // Repack each built skin into one texture of at most SkinSize pixels a side.
  bool isPack = false;
  int SkinSize = 512;

  // Loads the skeleton data asset at `path` and shows it anew; nothing when it is already loaded.
  // Before start, or while the asset is missing, the path waits for the start step instead.
  void SetSkeletonData(const std::string& path);
  // Dresses the avatar. "asset" is loaded first; a map without "sex" dresses nothing. Before start
  // (or before a skeleton is shown) the map waits for the start step. The map is copied, so a caller
  // changing its map afterwards and passing it again is seen as a change. Throws std::invalid_argument
  // for a part or sex that is not a decimal integer; the avatar then keeps its skin.
  void UpdateSkin(const SkinData& skinData);
  // "{SkinSize}-{every value but "asset", as integers in ascending order}-{1 packed, 0 not}".
  // Slot names take no part: maps with the same values share a key.
  std::string GetKey(const SkinData& skinData) const;
  void SetAnimation(const std::string& name, bool loop);

  // The attachment of part `attachmentName` for the slot, read from its file at `scale`; null when
  // the part has no attachment file or the file is not a usable attachment.
  static std::shared_ptr<engine::skeleton::Attachment> NewAttachment(const std::string& slotName,
                                                                     const std::string& attachmentName,
                                                                     float scale, int sex);
  // Where the picture of a part is.
  static std::string GetSpritePath(const std::string& slotName, const std::string& attachName, int sex);

  // What is worn and loaded, for scripts and tests.
  const std::string& assetPath() const { return assetPath_; }
  const std::optional<SkinData>& curSkinData() const { return curSkinData_; }
  // The cache key whose reference this avatar holds; empty when it holds none.
  const std::string& heldKey() const { return heldKey_; }

  void Transfer(engine::Fields& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool Started() const;
  // The sorted values of a map's key and the key's text, into buffers the caller keeps.
  static void ValuesOf(const SkinData& skinData, std::vector<int>& values);
  void KeyOf(const std::vector<int>& values, std::string& key) const;
  std::shared_ptr<SkinObj> Build(const SkinData& skinData);
  void GiveBack();

  std::optional<SkinData> newSkinData_;
  std::optional<SkinData> curSkinData_;
  std::optional<std::string> newSkeletonAssetPath_;
  std::string assetPath_;
  bool asssetUpdate_ = false;
  std::string heldKey_;
  // The sorted values of curSkinData_, so an unchanged map is told without building its key.
  std::vector<int> curValues_;
  // Scratch kept between dressings so a warm dressing allocates nothing for its key.
  std::vector<int> values_;
  std::string key_;
};
