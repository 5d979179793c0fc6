// Mask: hit tests against the mask graphic's triangles, and the stencil levels the renderer needs.
#include "engine/ui/Mask.h"

#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"

namespace engine {

namespace {

// Gives twice the signed area of triangle o, a, b. The sign tells on which side of the line from o
// to a the point b lies, and zero means it is on the line. With o (0,0), a (1,0) and b (0,1) the
// result is 1 * 1 - 0 * 0 = 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A point is outside only if it is left of one edge and right of another. Checking for mixed signs
// accepts both windings and counts a point on an edge as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

bool InMesh(const UIMesh& mesh, Vector2 p) {
  auto at = [&](size_t i) {
    const Vector3& v = mesh.vertices[static_cast<size_t>(mesh.indices[i])].position;
    return Vector2(v.x, v.y);
  };
  // Stopping at i + 2 skips an incomplete last triple, and an empty mesh contains no point.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    if (InTriangle(p, at(i), at(i + 1), at(i + 2))) return true;
  }
  return false;
}

bool Enabled(const Mask& mask) {
  return !mask.IsDestroyed() && mask.MaskEnabled();
}

}  // namespace

void Mask::SetShowMaskGraphic(bool value) {
  if (value == showMaskGraphic_) return;
  showMaskGraphic_ = value;
  SceneChanges::Note();
  // The mesh keeps its shape, so only the material has to be renewed.
  if (auto g = graphic()) g->SetMaterialDirty();
}

std::shared_ptr<Graphic> Mask::graphic() const {
  return GetComponent<Graphic>();
}

bool Mask::MaskEnabled() const {
  if (!isActiveAndEnabled()) return false;
  auto g = graphic();
  return g && g->isActiveAndEnabled();
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) {
  // A mask that is off must not block anything. Passing this check also means the graphic exists,
  // so g is used below without a null test.
  if (!MaskEnabled()) return true;
  auto g = graphic();
  auto rt = std::dynamic_pointer_cast<RectTransform>(transform());
  if (!rt) return true;
  // While a rebuild is pending the mesh may not match the graphic, so the plain rectangle decides.
  if (g->verticesDirty())
    return RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local))
    return false;
  return InMesh(g->mesh(), local);
}

Mask::StencilState Mask::StencilFor(const Graphic& graphic) {
  StencilState state;
  auto own = graphic.GetComponent<Mask>();
  if (own && Enabled(*own)) {
    state.writesStencil = true;
    state.drawsColor = own->showMaskGraphic();
  }
  // Starting at the parent leaves the graphic's own mask out of the depth. A mask graphic under
  // two masked ancestors gets depth 2 and writesStencil true.
  for (auto t = graphic.transform()->parent(); t; t = t->parent()) {
    for (auto& mask : t->gameObject()->GetComponents<Mask>()) {
      if (Enabled(*mask)) {
        ++state.depth;
        // Several masks on one object still count as one level.
        break;
      }
    }
  }
  return state;
}

// Every graphic below draws with a different stencil once the mask comes or goes.
void Mask::MarkGraphics() {
  if (IsDestroyed()) return;
  for (auto& g : gameObject()->GetComponentsInChildren<Graphic>(true))
    g->SetMaterialDirty();
}

void Mask::OnEnable() {
  MarkGraphics();
}
void Mask::OnDisable() {
  MarkGraphics();
}

void Mask::Transfer(Fields& f) {
  Behaviour::Transfer(f);
  f("showMaskGraphic", showMaskGraphic_);
}

}  // namespace engine
