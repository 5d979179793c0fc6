// SkeletonGraphic: making the skeleton, posing it each frame and writing its attachments into the mesh.
#include "engine/skeleton/SkeletonGraphic.h"

#include "engine/bundle/Texture2D.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/media/Material.h"

namespace engine::skeleton {

// Makes a skeleton from the asset, poses it over time and turns the pose into UI triangles.
// Initialize builds the skeleton and animation state as a pair; Update then advances the state,
// writes it into the bones and marks the mesh dirty. OnPopulateMesh later reads the bones' world
// transforms in draw order, and AddRun notes which texture and material each stretch of indices
// needs. The asset has to be set before Initialize for anything to show.
void SkeletonGraphic::Initialize(bool overwrite) {
  if (skeleton_ && !overwrite) return;
  skeleton_.reset();
  state_.reset();
  if (skeletonDataAsset_ && skeletonDataAsset_->data()) {
    skeleton_ = std::make_shared<Skeleton>(skeletonDataAsset_->data());
    state_ = std::make_shared<AnimationState>(skeletonDataAsset_->data());
    skeleton_->SetToSetupPose();
    if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
    // Works out the world transforms at once, with the starting animation at time 0; without it
    // the first mesh would be built from bones whose transforms were not yet computed.
    Update(0);
  }
  // Marked even when there is no asset, so that a mesh left from a discarded skeleton is rebuilt
  // as empty.
  SetVerticesDirty();
}

void SkeletonGraphic::Update(float seconds) {
  if (!skeleton_) return;
  // Needs no null check of its own: state_ is made and reset together with skeleton_.
  state_->Update(seconds * timeScale);
  // The order matters: Apply changes local poses, UpdateWorldTransform derives the world
  // transforms from them, and the mesh is built from those.
  state_->Apply(*skeleton_);
  skeleton_->UpdateWorldTransform();
  SetVerticesDirty();
}

void SkeletonGraphic::Update() {
  Update(static_cast<float>(Time::deltaTime()));
}

void SkeletonGraphic::Awake() {
  Initialize(false);
}

void SkeletonGraphic::SetOverrideTexture(std::shared_ptr<Texture2D> texture) {
  if (texture == overrideTexture_) return;
  overrideTexture_ = std::move(texture);
  // The texture is stored in the draw runs, which are only remade with the mesh, so a new texture
  // needs a rebuild.
  SetVerticesDirty();
}

std::shared_ptr<Texture2D> SkeletonGraphic::mainTexture() const {
  if (overrideTexture_) return overrideTexture_;
  if (skeletonDataAsset_ && !skeletonDataAsset_->pageTextures().empty())
    return skeletonDataAsset_->pageTextures().front();
  return nullptr;
}

void SkeletonGraphic::OnPopulateMesh(VertexHelper& vh) {
  // Cleared before the early return, so that a graphic without a skeleton keeps no runs from an
  // earlier mesh.
  drawRuns_.clear();
  if (!skeleton_) return;
  Skeleton& skeleton = *skeleton_;
  const Atlas* atlas = skeletonDataAsset_ ? &skeletonDataAsset_->atlas() : nullptr;
  for (int slotIndex : skeleton.DrawOrder()) {
    const Slot& slot = skeleton.Slots()[static_cast<std::size_t>(slotIndex)];
    const Attachment* attachment = slot.GetAttachment();
    if (!attachment) continue;
    // Placed pictures (remapped or repacked) carry their own rectangle; the rest are found by path.
    const AtlasRegion* region = nullptr;
    if (attachment->page < 0 && !attachment->texture) {
      const std::string& path = attachment->Type() == AttachmentType::Region
                                    ? static_cast<const RegionAttachment*>(attachment)->path
                                    : static_cast<const MeshAttachment*>(attachment)->path;
      region = atlas ? atlas->FindRegion(path) : nullptr;
      if (!region) continue;  // a picture the atlas lacks is not drawn, like a missing sprite
    }
    const float u = region ? region->u : attachment->u, v = region ? region->v : attachment->v;
    const float u2 = region ? region->u2 : attachment->u2, v2 = region ? region->v2 : attachment->v2;
    // (s, t) is a point of the picture from its top-left corner. A region stored turned 90 degrees
    // clockwise has the picture's top edge down its right side. Attachment rectangles count rows from
    // the top, mesh texture coordinates from the bottom.
    const bool turned = region && region->rotated;
    // For a turned region with u 0.5 to 0.75 and v 0 to 0.5, the picture's top-left (0, 0) gives
    // across 1, down 0 and so (0.75, 1); its top-right (1, 0) gives across 1, down 1 and so (0.75,
    // 0.5). The top edge thus runs down the right side.
    auto uvAt = [&](float s, float t) {
      const float across = turned ? 1 - t : s, down = turned ? s : t;
      return Vector4(u + across * (u2 - u), 1 - (v + down * (v2 - v)), 0, 0);
    };
    const Bone& bone = skeleton.Bones()[static_cast<std::size_t>(slot.Data().bone)];
    const int firstVertex = vh.currentVertCount(), firstIndex = vh.currentIndexCount();
    if (attachment->Type() == AttachmentType::Region) {
      const auto& quad = static_cast<const RegionAttachment&>(*attachment);
      const Color32 tint = color_ * slot.color * quad.color;
      const auto world = quad.ComputeWorldVertices(bone);
      // Corners bottom left, bottom right, top right, top left.
      const float corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      for (int i = 0; i < 4; ++i)
        vh.AddVert(Vector3(world[i * 2] * meshScale, world[i * 2 + 1] * meshScale, 0), tint,
                   uvAt(corners[i][0], corners[i][1]));
      // Both triangles share the diagonal from bottom left to top right and wind the same way: 0,
      // 3, 2 and then 2, 1, 0.
      vh.AddTriangle(firstVertex, firstVertex + 3, firstVertex + 2);
      vh.AddTriangle(firstVertex + 2, firstVertex + 1, firstVertex);
    } else {
      const auto& mesh = static_cast<const MeshAttachment&>(*attachment);
      const Color32 tint = color_ * slot.color * mesh.color;
      const auto world = mesh.ComputeWorldVertices(bone);
      // World positions and uvs are parallel lists of pairs, so one index serves both; the
      // document reader rejects a mesh whose lists differ in length.
      for (std::size_t i = 0; i + 1 < world.size(); i += 2)
        vh.AddVert(Vector3(world[i] * meshScale, world[i + 1] * meshScale, 0), tint,
                   uvAt(mesh.uvs[i], mesh.uvs[i + 1]));
      // The mesh's indices count from its own first vertex, so they are shifted past the vertices
      // earlier attachments added.
      for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        vh.AddTriangle(firstVertex + mesh.triangles[i], firstVertex + mesh.triangles[i + 1],
                       firstVertex + mesh.triangles[i + 2]);
    }
    AddRun(vh, firstIndex, *attachment, region);
  }
}

void SkeletonGraphic::AddRun(VertexHelper& vh, int firstIndex, const Attachment& attachment,
                             const AtlasRegion* region) {
  // The first texture found wins: the override, the attachment's own, then the atlas page. It
  // stays null when the page number is out of range or that page was not found.
  std::shared_ptr<Texture2D> texture = overrideTexture_;
  if (!texture) texture = attachment.texture;
  if (!texture && skeletonDataAsset_) {
    const auto& pages = skeletonDataAsset_->pageTextures();
    const int page = region ? region->page : attachment.page;
    if (page >= 0 && static_cast<std::size_t>(page) < pages.size())
      texture = pages[static_cast<std::size_t>(page)];
  }
  std::shared_ptr<Material> material = attachment.material;
  if (!material) material = skeletonDataAsset_ ? skeletonDataAsset_->PrimaryMaterial() : this->material();
  const int count = vh.currentIndexCount() - firstIndex;
  // Only the last run is compared, since joining an earlier one would change the draw order. Two
  // quads with equal texture and material give one run of 12 indices from 0; a third with another
  // texture starts a run at 12.
  if (!drawRuns_.empty() && drawRuns_.back().texture == texture && drawRuns_.back().material == material) {
    drawRuns_.back().indexCount += count;
    return;
  }
  drawRuns_.push_back({firstIndex, count, std::move(texture), std::move(material)});
}

void SkeletonGraphic::Transfer(Fields& fields) {
  Graphic::Transfer(fields);
  fields("skeletonDataAsset", skeletonDataAsset_);
  fields("startingAnimation", startingAnimation);
  fields("startingLoop", startingLoop);
  fields("timeScale", timeScale);
  fields("meshScale", meshScale);
}

}  // namespace engine::skeleton
