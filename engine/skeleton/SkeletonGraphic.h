// The skeleton UI graphic: a skeleton made from a skeleton data asset, shown inside a canvas like any
// other graphic. Its mesh is the posed skeleton's region and mesh attachments in draw order, in the
// graphic's local space (skeleton units times meshScale), rebuilt whenever the skeleton moves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Texture2D;
}  // namespace engine

namespace engine::skeleton {

class SkeletonGraphic : public Graphic {
 public:
  // A stretch of the mesh's indices drawn with one texture: attachments drawn from different
  // pictures (parts not repacked into one texture) cannot share a draw.
  struct DrawRun {
    int firstIndex = 0;
    int indexCount = 0;
    std::shared_ptr<Texture2D> texture;  // what the renderer binds as the main texture
    std::shared_ptr<Material> material;
  };

  const std::shared_ptr<SkeletonDataAsset>& skeletonDataAsset() const { return skeletonDataAsset_; }
  // Takes effect at the next Initialize: the skeleton shown keeps its data until then.
  void SetSkeletonDataAsset(std::shared_ptr<SkeletonDataAsset> asset) {
    skeletonDataAsset_ = std::move(asset);
  }

  // Started on track 0 when the skeleton is made; empty for none.
  std::string startingAnimation;
  bool startingLoop = true;
  float timeScale = 1;
  // Canvas units per skeleton unit: skeleton documents are written at a hundredth of a pixel.
  float meshScale = 100;

  // Makes the skeleton and its animation state from the asset, in the setup pose. With `overwrite`
  // false a skeleton already made is kept; with true it is discarded and made anew. Without an asset
  // the graphic shows nothing.
  void Initialize(bool overwrite);
  // Null until initialised with an asset.
  const std::shared_ptr<Skeleton>& skeleton() const { return skeleton_; }
  // Shared with scripts holding it; null until initialised with an asset.
  const std::shared_ptr<AnimationState>& animationState() const { return state_; }

  // Moves the animation on by `seconds` (times timeScale), poses the skeleton and marks the mesh for
  // rebuilding. The frame loop calls it with the frame's delta; 0 re-poses after a change of skin.
  void Update(float seconds);

  // Drawn in place of the atlas pages and the parts' own pictures (a repacked skin's texture); null
  // clears it.
  const std::shared_ptr<Texture2D>& overrideTexture() const { return overrideTexture_; }
  void SetOverrideTexture(std::shared_ptr<Texture2D> texture);
  // The override texture, else the asset's first page.
  std::shared_ptr<Texture2D> mainTexture() const;

  // The runs of the last rebuilt mesh, in draw order.
  const std::vector<DrawRun>& drawRuns() const { return drawRuns_; }

  void Transfer(Fields& fields) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void AddRun(VertexHelper& vh, int firstIndex, const Attachment& attachment, const AtlasRegion* region);

  std::shared_ptr<SkeletonDataAsset> skeletonDataAsset_;
  std::shared_ptr<Skeleton> skeleton_;
  std::shared_ptr<AnimationState> state_;
  std::shared_ptr<Texture2D> overrideTexture_;
  std::vector<DrawRun> drawRuns_;
};

}  // namespace engine::skeleton
