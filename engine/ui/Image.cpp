// Image: one quad with the sprite's texture coordinates; Filled images cut it horizontally.
#include "engine/ui/Image.h"

#include "engine/bundle/Texture2D.h"
#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetAllDirty();
}

std::string Image::spriteName() const {
  return IsNull(sprite_) ? std::string() : sprite_->name();
}

void Image::SetType(Type type) {
  type_ = type;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
  preserveAspect_ = value;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = Mathf::Clamp01(amount);
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (IsNull(sprite_)) return;
  auto r = sprite_->rect();
  rectTransform()->SetSizeDelta({r.width, r.height});
  SetAllDirty();
}

bool Image::DrawnArea(Rect& r, Vector4& uv) const {
  r = GetPixelAdjustedRect();
  uv = Vector4(0, 0, 1, 1);
  if (!IsNull(sprite_)) {
    auto sr = sprite_->rect();
    auto& tex = sprite_->texture();
    if (tex && tex->width() > 0 && tex->height() > 0) {
      float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
      uv = Vector4(sr.x / tw, sr.y / th, (sr.x + sr.width) / tw, (sr.y + sr.height) / th);
    }
    if (preserveAspect_ && sr.width > 0 && sr.height > 0 && r.width > 0 && r.height > 0) {
      float spriteRatio = sr.width / sr.height, rectRatio = r.width / r.height;
      if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r = Rect(r.x, r.y + (r.height - h) / 2, r.width, h);
      } else {
        float w = r.height * spriteRatio;
        r = Rect(r.x + (r.width - w) / 2, r.y, w, r.height);
      }
    }
  }
  if (type_ == Type::Filled) {
    if (fillAmount_ <= 0) return false;
    r.width *= fillAmount_;
    uv.z = uv.x + (uv.z - uv.x) * fillAmount_;
  }
  return true;
}

void Image::SetAlphaHitTestMinimumThreshold(float threshold) {
  alphaHitTestMinimumThreshold_ = threshold;
  SceneChanges::Note();
}

bool Image::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
  if (!Graphic::Raycast(screenPoint, eventCamera)) return false;
  if (alphaHitTestMinimumThreshold_ <= 0) return true;
  if (alphaHitTestMinimumThreshold_ > 1) return false;
  if (IsNull(sprite_) || !sprite_->texture()) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), screenPoint, eventCamera,
                                                                local)) {
    return false;
  }
  Rect area;
  Vector4 uv;
  if (!DrawnArea(area, uv) || area.width <= 0 || area.height <= 0 || !area.Contains(local)) return false;
  const float u = Mathf::LerpUnclamped(uv.x, uv.z, (local.x - area.x) / area.width);
  const float v = Mathf::LerpUnclamped(uv.y, uv.w, (local.y - area.y) / area.height);
  const float alpha = sprite_->texture()->GetPixelAt(u, v).a / 255.0f;
  return alpha >= alphaHitTestMinimumThreshold_;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  Rect r;
  Vector4 uv;
  if (!DrawnArea(r, uv)) return;
  Color32 c = color_;
  UIVertex quad[4];
  const Vector2 corners[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
  for (int i = 0; i < 4; ++i) {
    quad[i].position = Vector3(corners[i].x, corners[i].y, 0);
    quad[i].color = c;
    quad[i].uv0 = Vector4(uvs[i].x, uvs[i].y, 0, 0);
  }
  vh.AddUIVertexQuad(quad);
}

void Image::Transfer(Fields& fields) {
  Graphic::Transfer(fields);
  fields("sprite", sprite_);
  fields("type", type_);
  fields("preserveAspect", preserveAspect_);
  fields("fillAmount", fillAmount_);
  fields("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold_);
}

}  // namespace engine
