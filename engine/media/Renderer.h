// Renderers: the components that give an object something to draw, with its materials and its place
// in the sorting. `sharedMaterial` is the material as assigned (possibly shared with other
// renderers); reading `material` gives this renderer its own copy the first time, so changing it
// changes no other renderer. Nothing is drawn here; the renderer of the engine reads these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class Material;
class Mesh;
class Transform;

class Renderer : public Behaviour {
 public:
  Renderer() = default;
  ~Renderer() override;

  const std::shared_ptr<Material>& sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its first material (made on first use); null without a material.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // Every material as this renderer's own copy.
  std::vector<std::shared_ptr<Material>> materials();

  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }

  // Documents name a material by its shader ("shader": "Sprites/Default") or refer to one.
  void Transfer(Fields& fields) override;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;  // per slot: the material is this renderer's own copy
  int sortingOrder_ = 0;
  std::string sortingLayerName_ = "Default";
};

// A renderer of a mesh deformed by bones. The deformation itself is the renderer's business; here it
// keeps the mesh, the bones and the root bone as scenes and scripts set them.
class SkinnedMeshRenderer : public Renderer {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  // The bones still alive, in their order.
  std::vector<std::shared_ptr<Transform>> bones() const;
  void SetBones(const std::vector<std::shared_ptr<Transform>>& bones);
  std::shared_ptr<Transform> rootBone() const { return rootBone_.lock(); }
  void SetRootBone(const std::shared_ptr<Transform>& bone) { rootBone_ = bone; }
  bool updateWhenOffscreen() const { return updateWhenOffscreen_; }
  void SetUpdateWhenOffscreen(bool value) { updateWhenOffscreen_ = value; }

  void Transfer(Fields& fields) override;

 private:
  std::shared_ptr<Mesh> mesh_;
  // Bones are other objects of the scene: held weakly, as every component holds other objects.
  std::vector<std::weak_ptr<Transform>> bones_;
  std::weak_ptr<Transform> rootBone_;
  bool updateWhenOffscreen_ = false;
};

}  // namespace engine
