// RawImage and CanvasGroup.
#include "engine/ui/RawImage.h"

#include "engine/bundle/Texture2D.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiKinds.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<Texture2D> texture) {
  // Setting the same texture again costs no mesh rebuild.
  if (texture == texture_) return;
  texture_ = std::move(texture);
  SetVerticesDirty();
}

void RawImage::SetUvRect(Rect rect) {
  uvRect_ = rect;
  SetVerticesDirty();
}

// The texture set here wins; without one the base class decides what is drawn.
std::shared_ptr<Texture2D> RawImage::mainTexture() const {
  if (texture_) return texture_;
  return Graphic::mainTexture();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  Rect r = GetPixelAdjustedRect();
  Color32 c = color_;
  UIVertex quad[4];
  // Corners and uvs are listed in the same order, from the lower left up and round to the lower
  // right, so one index pairs them. A uvRect of {0, 0, 0.5, 1} therefore stretches the left half
  // of the texture over the whole rectangle.
  const Vector2 corners[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  const Vector2 uvs[4] = {{uvRect_.xMin(), uvRect_.yMin()},
                          {uvRect_.xMin(), uvRect_.yMax()},
                          {uvRect_.xMax(), uvRect_.yMax()},
                          {uvRect_.xMax(), uvRect_.yMin()}};
  for (int i = 0; i < 4; ++i) {
    quad[i].position = Vector3(corners[i].x, corners[i].y, 0);
    quad[i].color = c;
    quad[i].uv0 = Vector4(uvs[i].x, uvs[i].y, 0, 0);
  }
  vh.AddUIVertexQuad(quad);
}

void RawImage::Transfer(Fields& fields) {
  Graphic::Transfer(fields);
  fields("texture", texture_);
  fields("uvRect", uvRect_);
}

namespace {
// Runs the test on the enabled groups from the object up to the root and gives false at the first
// one that fails. An object with no group on its path passes.
template <typename Test>
bool Climb(const GameObject& object, Test test) {
  for (const GameObject* o = &object; o; o = o->ParentObject()) {
    bool stop = false;
    for (auto& component : o->components()) {
      // The kind check has to come before the static_cast below, which does no check of its own.
      if (!component->IsKind<CanvasGroup>(kind::CanvasGroup) || component->IsDestroyed()) continue;
      const auto& group = static_cast<const CanvasGroup&>(*component);
      if (!group.isActiveAndEnabled()) continue;
      if (!test(group)) return false;
      // The flag is only noted here, so the other groups on the same object are still tested
      // before the climb ends.
      stop = stop || group.ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}
}  // namespace

namespace {
// The list is created on the first call, so it is ready however early a group is enabled. It holds
// plain pointers and owns nothing, which is why OnDisable must take a group out again.
std::vector<const CanvasGroup*>& EnabledGroups() {
  static std::vector<const CanvasGroup*> list;
  return list;
}
}  // namespace

const std::vector<const CanvasGroup*>& CanvasGroup::Enabled() {
  return EnabledGroups();
}

void CanvasGroup::OnEnable() {
  EnabledGroups().push_back(this);
}

void CanvasGroup::OnDisable() {
  // Erasing by value keeps the order of the remaining groups and does nothing if this one is not
  // listed.
  std::erase(EnabledGroups(), this);
}

bool CanvasGroup::AllowsRaycast(const GameObject& object) {
  return Climb(object, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  return Climb(object, [](const CanvasGroup& g) { return g.interactable; });
}

void CanvasGroup::Transfer(Fields& fields) {
  Behaviour::Transfer(fields);
  fields("alpha", alpha);
  fields("interactable", interactable);
  fields("blocksRaycasts", blocksRaycasts);
  fields("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
