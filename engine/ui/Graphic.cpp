// Graphic and BaseMeshEffect: dirty tracking, mesh rebuild through the modifiers, hit tests.
#include "engine/ui/Graphic.h"

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"
#include "engine/media/Material.h"
#include "engine/media/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiKinds.h"

namespace engine {

// Turns a UI element's rectangle, colour and modifiers into a mesh, and answers whether a screen
// point hits it. Setters and engine callbacks mark state dirty and queue the graphic in
// CanvasUpdateRegistry; its later Rebuild call in the PreRender phase reaches UpdateGeometry,
// which fills a VertexHelper, runs the modifiers over it and stores the result in mesh_.
// verticesDirty_ links the two halves: it outlives an inactive spell, and OnEnable queues the
// graphic again. BaseMeshEffect feeds the same path by dirtying the graphic beside it.
Graphic::~Graphic() = default;

void Graphic::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  // The colour is baked into the mesh's vertices, so a new one needs a rebuild.
  SetVerticesDirty();
}

std::shared_ptr<RectTransform> Graphic::rectTransform() const {
  auto t = transform();
  if (!t->isRectTransform()) {
    throw std::logic_error("the UI graphic on \"" + name() +
                           "\" needs a RectTransform; create its object with CreateWithRectTransform");
  }
  // The static cast relies on the isRectTransform() check above.
  return std::static_pointer_cast<RectTransform>(t);
}

std::shared_ptr<Canvas> Graphic::canvas() const {
  return GetComponentInParent<Canvas>();
}

void Graphic::SetVerticesDirty() {
  if (IsDestroyed()) return;
  SceneChanges::Note();
  // The flag is set even while the graphic is inactive; only the queueing below waits for it to be
  // active.
  verticesDirty_ = true;
  if (isActiveAndEnabled()) {
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(
        std::static_pointer_cast<Component>(shared_from_this()));
  }
}

// Unlike the vertices, the layout keeps no flag here: a call on an inactive graphic is dropped,
// and OnEnable makes up for it through SetAllDirty.
void Graphic::SetLayoutDirty() {
  if (IsDestroyed() || !isActiveAndEnabled()) return;
  SceneChanges::Note();
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(
      std::static_pointer_cast<Component>(shared_from_this()));
  // The dynamic cast gives null for a plain transform, where rectTransform() would throw.
  LayoutRebuilder::MarkLayoutForRebuild(std::dynamic_pointer_cast<RectTransform>(transform()));
}

void Graphic::SetMaterialDirty() {
  SceneChanges::Note();
}

void Graphic::SetRaycastTarget(bool value) {
  if (value == raycastTarget_) return;
  raycastTarget_ = value;
  SceneChanges::Note();
}

std::shared_ptr<Texture2D> Graphic::mainTexture() const {
  auto m = material();
  return m ? m->mainTexture() : nullptr;
}

std::shared_ptr<Material> Graphic::material() const {
  return IsNull(material_) ? defaultGraphicMaterial() : material_;
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
  if (material == material_) return;
  material_ = std::move(material);
  SetMaterialDirty();
}

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() {
  // Built once, on first use, and shared, so changing this material changes every graphic that has
  // none of its own.
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>(Shader::Find(Shader::UI_DEFAULT));
    m->SetName("Default UI Material");
    return m;
  }();
  return material;
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::UpdateGeometry() {
  // A mask's hit test reads the mesh.
  SceneChanges::Note();
  // Cleared before the mesh is built, so that a SetVerticesDirty call made during the build is not
  // lost.
  verticesDirty_ = false;
  VertexHelper vh;
  if (isActiveAndEnabled()) {
    OnPopulateMesh(vh);
    for (auto& component : gameObject()->components()) {
      auto* modifier = dynamic_cast<IMeshModifier*>(component.get());
      // The cast goes from Component to an unrelated interface, so it yields null for components
      // that are not modifiers.
      if (!modifier || component->IsDestroyed()) continue;
      if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && !b->isActiveAndEnabled()) continue;
      modifier->ModifyMesh(vh);
    }
  }
  vh.FillMesh(mesh_);
  ++rebuildCount_;
}

void Graphic::Rebuild(CanvasUpdate phase) {
  if (phase == CanvasUpdate::PreRender && verticesDirty_) UpdateGeometry();
}

Rect Graphic::GetPixelAdjustedRect() const {
  return rectTransform()->rect();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color32 c = color_;
  UIVertex quad[4];
  const Vector2 corners[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  // Matched to corners by index: lower left, upper left, upper right, lower right. Reordering one
  // array alone would turn or mirror the texture.
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    quad[i].position = Vector3(corners[i].x, corners[i].y, 0);
    quad[i].color = c;
    quad[i].uv0 = Vector4(uvs[i].x, uvs[i].y, 0, 0);
  }
  vh.AddUIVertexQuad(quad);
}

// The cheap tests come first and the walk up the parents last. raycastTarget_ is not consulted
// here, so a caller that cares must check it.
bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return false;
  if (!CanvasGroup::AllowsRaycast(*gameObject())) return false;
  if (!RectTransformUtility::RectangleContainsScreenPoint(*rectTransform(), screenPoint, eventCamera)) {
    return false;
  }
  for (const GameObject* o = ownerObject(); o; o = o->ParentObject()) {
    for (auto& component : o->components()) {
      // Only the few filter types pay for the cast to the interface.
      if (!component->IsKind<ICanvasRaycastFilter>(kind::RaycastFilter) || component->IsDestroyed()) continue;
      // A disabled filter has no veto; a filter that is not a Behaviour has no enabled state to
      // test.
      if (component->IsKind<Behaviour>(kind::Behaviour) &&
          !static_cast<const Behaviour&>(*component).isActiveAndEnabled())
        continue;
      auto* filter = dynamic_cast<ICanvasRaycastFilter*>(component.get());
      if (filter && !filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
  }
  return true;
}

void Graphic::OnEnable() {
  SetAllDirty();
}

void Graphic::OnDisable() {
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
  mesh_.Clear();
  // The mesh has just been emptied, so the next enable must rebuild it even if nothing else
  // changes.
  verticesDirty_ = true;
  // Its size no longer counts for the layout around it.
  LayoutRebuilder::MarkLayoutForRebuild(std::dynamic_pointer_cast<RectTransform>(transform()));
}

void Graphic::OnDestroy() {
  CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
}

void Graphic::OnRectTransformDimensionsChange() {
  SetVerticesDirty();
}
void Graphic::OnTransformParentChanged() {
  SetAllDirty();
}

void Graphic::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("color", color_);
  fields("raycastTarget", raycastTarget_);
  fields("material", material_);
  // Reading writes the fields directly and bypasses the setters, so the dirty mark is made here.
  if (fields.reading()) SetVerticesDirty();
}

std::shared_ptr<Graphic> BaseMeshEffect::graphic() const {
  return GetComponent<Graphic>();
}

void BaseMeshEffect::SetGraphicDirty() const {
  if (IsDestroyed()) return;
  if (auto g = graphic()) g->SetVerticesDirty();
}

// UpdateGeometry skips disabled modifiers, so switching the effect either way changes the mesh.
void BaseMeshEffect::OnEnable() {
  SetGraphicDirty();
}
void BaseMeshEffect::OnDisable() {
  SetGraphicDirty();
}

}  // namespace engine
