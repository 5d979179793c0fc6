// Renderer and SkinnedMeshRenderer: material slots with copy-on-first-use, sorting, bones.
#include "engine/media/Renderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/Shader.h"

namespace engine {

// Keeps a renderer's material slots and, for a skinned one, its bones. materials_ holds the slots,
// and owned_, kept at the same length, marks those that already hold a private copy. The shared
// setters store what they are given and clear the marks; material() and materials() swap unmarked
// slots for copies, after which sharedMaterial() returns the copy too. Transfer carries the same
// members to or from a document.
Renderer::~Renderer() = default;

// The static null pointer gives an empty renderer something lasting to return a reference to.
const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    owned_.push_back(false);
  } else {
    materials_.front() = std::move(material);
    owned_.front() = false;
  }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

// Copies once per slot: with slots {A, null}, A becomes "A (Instance)" and null stays; a second
// call copies nothing.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (owned_[i] || IsNull(materials_[i])) continue;
    auto copy = std::make_shared<Material>(*materials_[i]);
    copy->SetName(materials_[i]->name() + " (Instance)");
    materials_[i] = std::move(copy);
    owned_[i] = true;
  }
  return materials_;
}

// Goes through materials(), so the other filled slots get their copies as well.
std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty() || IsNull(materials_.front())) return nullptr;
  return materials().front();
}

void Renderer::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("sortingOrder", sortingOrder_);
  fields("sortingLayerName", sortingLayerName_);
  fields("sharedMaterials", materials_);
  // Materials just read may be shared, so no slot counts as an own copy yet.
  if (fields.reading()) owned_.assign(materials_.size(), false);
  if (fields.reading() && fields.Has("shader")) {
    std::string shaderName;
    fields("shader", shaderName);
    if (auto shader = Shader::Find(shaderName)) {
      SetSharedMaterial(std::make_shared<Material>(shader));
    } else {
      Debug::LogWarningf("renderer on \"{}\": no shader named \"{}\"", name(), shaderName);
    }
  }
}

// Expired and destroyed bones are left out, so an index here can differ from the one passed to
// SetBones.
std::vector<std::shared_ptr<Transform>> SkinnedMeshRenderer::bones() const {
  std::vector<std::shared_ptr<Transform>> out;
  for (const auto& weak : bones_)
    if (auto bone = weak.lock(); bone && !bone->IsDestroyed()) out.push_back(std::move(bone));
  return out;
}

void SkinnedMeshRenderer::SetBones(const std::vector<std::shared_ptr<Transform>>& bones) {
  bones_.assign(bones.begin(), bones.end());
}

void SkinnedMeshRenderer::Transfer(Fields& fields) {
  Renderer::Transfer(fields);
  fields("sharedMesh", mesh_);
  fields("bones", bones_);
  fields("rootBone", rootBone_);
  fields("updateWhenOffscreen", updateWhenOffscreen_);
}

}  // namespace engine
