// Image: one quad with the sprite's texture coordinates; Filled images cut it horizontally.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/bundle/Texture2D.h"
#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneChanges.h"

namespace engine {

// Draws a sprite as a plain, sliced, tiled or partly filled picture, and can limit hits to its
// opaque pixels. Setters store a value and mark the graphic dirty; the base class later calls
// OnPopulateMesh, which asks DrawnArea for the rectangle and texture coordinates and passes them
// to the builder for the type. Raycast uses the same DrawnArea, so aspect fitting and straight
// fills affect the hit test just as they affect the picture.
void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  // The sprite decides the texture as well as the mesh, so more than the vertices is marked.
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

std::shared_ptr<Texture2D> Image::mainTexture() const {
  // Without a sprite, or with one that has no texture, the material's texture is used.
  if (!IsNull(sprite_) && sprite_->texture()) return sprite_->texture();
  return Graphic::mainTexture();
}

void Image::SetFillMethod(FillMethod method) {
  fillMethod_ = method;
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool value) {
  fillClockwise_ = value;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (IsNull(sprite_)) return;
  auto r = sprite_->rect();
  // The sprite's rectangle is in texture pixels, so one pixel becomes one layout unit.
  rectTransform()->SetSizeDelta({r.width, r.height});
  SetAllDirty();
}

// Returns false when there is nothing to draw. The texture rectangle comes back as xMin, yMin,
// xMax, yMax. The aspect fit comes before the fill, so the fill is a share of the fitted picture,
// not of the whole rectangle.
bool Image::DrawnArea(Rect& r, Vector4& uv) const {
  r = GetPixelAdjustedRect();
  uv = Vector4(0, 0, 1, 1);
  if (!IsNull(sprite_)) {
    auto sr = sprite_->rect();
    auto& tex = sprite_->texture();
    if (tex && tex->width() > 0 && tex->height() > 0) {
      float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
      // Pixels to the 0..1 range: a sprite at x 64, 32 wide, in a texture 256 wide spans 0.25 to
      // 0.375. Without a usable texture the full range set above remains.
      uv = Vector4(sr.x / tw, sr.y / th, (sr.x + sr.width) / tw, (sr.y + sr.height) / th);
    }
    if (preserveAspect_ && sr.width > 0 && sr.height > 0 && r.width > 0 && r.height > 0) {
      float spriteRatio = sr.width / sr.height, rectRatio = r.width / r.height;
      if (spriteRatio > rectRatio) {
        // The sprite is relatively wider than the rectangle, so width limits it: a 2:1 sprite in
        // 100 by 100 becomes 50 high and is moved up by 25 to stay centred.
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
    if (fillMethod_ == FillMethod::Horizontal) {
      r.width *= fillAmount_;
      // Rectangle and texture are cut by the same fraction, so the picture is cropped rather than
      // squeezed. Radial methods leave both whole here; AddRadial cuts them.
      uv.z = uv.x + (uv.z - uv.x) * fillAmount_;
    } else if (fillMethod_ == FillMethod::Vertical) {
      r.height *= fillAmount_;
      uv.w = uv.y + (uv.w - uv.y) * fillAmount_;
    }
  }
  return true;
}

void Image::SetAlphaHitTestMinimumThreshold(float threshold) {
  alphaHitTestMinimumThreshold_ = threshold;
  // The threshold affects hits only, so the mesh need not be rebuilt.
  SceneChanges::Note();
}

bool Image::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
  if (!Graphic::Raycast(screenPoint, eventCamera)) return false;
  if (alphaHitTestMinimumThreshold_ <= 0) return true;
  // Alpha never exceeds 1, so a higher threshold can never be met.
  if (alphaHitTestMinimumThreshold_ > 1) return false;
  if (IsNull(sprite_) || !sprite_->texture()) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), screenPoint, eventCamera,
                                                                local)) {
    return false;
  }
  Rect area;
  Vector4 uv;
  // Rejects the margins left by the aspect fit and the part a straight fill has cut off, and keeps
  // the divisions below away from zero.
  if (!DrawnArea(area, uv) || area.width <= 0 || area.height <= 0 || !area.Contains(local)) return false;
  const float u = Mathf::LerpUnclamped(uv.x, uv.z, (local.x - area.x) / area.width);
  const float v = Mathf::LerpUnclamped(uv.y, uv.w, (local.y - area.y) / area.height);
  // Alpha is stored in 8 bits: with a threshold of 0.5, 128 passes (0.502) and 127 does not
  // (0.498).
  const float alpha = sprite_->texture()->GetPixelAt(u, v).a / 255.0f;
  return alpha >= alphaHitTestMinimumThreshold_;
}

namespace {

// Adds the quad over `r` showing texture rectangle `uv` (xMin, yMin, xMax, yMax).
void AddQuad(VertexHelper& vh, const Rect& r, const Vector4& uv, Color32 c) {
  // AddSliced relies on this to drop the strips of borders that are zero.
  if (r.width <= 0 || r.height <= 0) return;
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

}  // namespace

// Nine quads: corners at the sprite's border size, edges stretched one way, the centre both ways.
// A rectangle smaller than the two borders shrinks them in proportion.
void Image::AddSliced(VertexHelper& vh, const Rect& r, const Vector4& uv) const {
  Vector4 border = IsNull(sprite_) ? Vector4() : sprite_->border();
  std::shared_ptr<Texture2D> tex = IsNull(sprite_) ? nullptr : sprite_->texture();
  // With no texture or no border there is nothing to slice, so one stretched quad is enough.
  if (!tex || (border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0)) {
    AddQuad(vh, r, uv, color_);
    return;
  }
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  float left = border.x, right = border.z, bottom = border.y, top = border.w;
  if (left + right > r.width && left + right > 0) {
    // Borders of 30 and 30 in a width of 40 are scaled by 40 / 60 to 20 each, which leaves the
    // middle column empty.
    float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
  // Uses the border's original size, not the shrunken one, so a squeezed corner still shows its
  // whole piece of the sprite.
  const float us[4] = {uv.x, uv.x + border.x / tw, uv.z - border.z / tw, uv.z};
  const float vs[4] = {uv.y, uv.y + border.y / th, uv.w - border.w / th, uv.w};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      AddQuad(vh, Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
              Vector4(us[x], vs[y], us[x + 1], vs[y + 1]), color_);
    }
  }
}

// The sprite repeated at its own size from the lower-left corner; the last row and column are cut.
void Image::AddTiled(VertexHelper& vh, const Rect& r, const Vector4& uv) const {
  const float w = IsNull(sprite_) ? 0 : sprite_->rect().width,
              h = IsNull(sprite_) ? 0 : sprite_->rect().height;
  // A tile without size would keep the loops below from advancing. The other limit bounds the
  // mesh: where more than 16384 tiles would be needed, one stretched quad is drawn instead.
  if (w <= 0 || h <= 0 || r.width / w * r.height / h > 16384) {
    AddQuad(vh, r, uv, color_);
    return;
  }
  for (float y = r.yMin(); y < r.yMax(); y += h) {
    for (float x = r.xMin(); x < r.xMax(); x += w) {
      float x1 = std::min(x + w, r.xMax()), y1 = std::min(y + h, r.yMax());
      // A tile cut short shows the same share of the sprite: in a width of 250 with tiles of 100,
      // the third is 50 wide and takes half the texture width.
      Vector4 cut(uv.x, uv.y, uv.x + (uv.z - uv.x) * (x1 - x) / w, uv.y + (uv.w - uv.y) * (y1 - y) / h);
      AddQuad(vh, Rect::MinMaxRect(x, y, x1, y1), cut, color_);
    }
  }
}

// A fan from the sweep's pivot through fillAmount of its sweep; the fan's points lie on the
// rectangle's edge, with a point at every corner passed, so the pie is cut exactly.
void Image::AddRadial(VertexHelper& vh, const Rect& r, const Vector4& uv) const {
  const bool cw = fillClockwise_;
  Vector2 pivot, start;
  float sweep = 2 * Mathf::PI;
  switch (fillMethod_) {
    case FillMethod::Radial90:
      pivot = Vector2(r.xMin(), r.yMin());
      // Clockwise from the lower-left pivot starts upwards and ends to the right;
      // counter-clockwise runs the other way.
      start = cw ? Vector2(0, 1) : Vector2(1, 0);
      sweep = Mathf::PI / 2;
      break;
    case FillMethod::Radial180:
      pivot = Vector2(r.x + r.width / 2, r.yMin());
      start = cw ? Vector2(-1, 0) : Vector2(1, 0);
      sweep = Mathf::PI;
      break;
    default:
      pivot = Vector2(r.x + r.width / 2, r.y + r.height / 2);
      start = Vector2(0, -1);
      break;
  }
  auto vertex = [&](Vector2 p) {
    UIVertex v;
    v.position = Vector3(p.x, p.y, 0);
    v.color = color_;
    // Texture coordinates follow from the position in the full rectangle, so the visible slice
    // shows what the whole picture would show there.
    float s = r.width > 0 ? (p.x - r.x) / r.width : 0, t = r.height > 0 ? (p.y - r.y) / r.height : 0;
    v.uv0 = Vector4(uv.x + (uv.z - uv.x) * s, uv.y + (uv.w - uv.y) * t, 0, 0);
    return v;
  };
  // The direction `angle` into the sweep, turning clockwise (y up) or counter-clockwise.
  auto direction = [&](float angle) {
    float c = std::cos(angle), s = cw ? -std::sin(angle) : std::sin(angle);
    return Vector2(start.x * c - start.y * s, start.x * s + start.y * c);
  };
  // Where the ray from the pivot leaves the rectangle.
  auto edgeAt = [&](float angle) {
    Vector2 d = direction(angle);
    // Distance along the ray to the side it faces on one axis; a ray parallel to that axis's sides
    // gets a huge value, so the other axis decides. The tolerance matters when the pivot lies on a
    // side: a rounding error such as -4e-8 would otherwise give distance 0 and collapse the point
    // onto the pivot.
    auto exit = [](float p, float v, float lo, float hi) {
      if (v > 1e-6f) return (hi - p) / v;
      if (v < -1e-6f) return (lo - p) / v;
      return 1e30f;
    };
    float k = std::min(exit(pivot.x, d.x, r.xMin(), r.xMax()), exit(pivot.y, d.y, r.yMin(), r.yMax()));
    return Vector2(pivot.x + d.x * k, pivot.y + d.y * k);
  };
  const float end = fillAmount_ * sweep;
  std::vector<float> angles{0};
  // The corners the sweep passes, in sweep order (the pivot's own corner is none of them).
  std::vector<float> corners;
  for (Vector2 corner : {Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()),
                         Vector2(r.xMax(), r.yMax()), Vector2(r.xMax(), r.yMin())}) {
    Vector2 v(corner.x - pivot.x, corner.y - pivot.y);
    // A corner at the pivot has no direction, so no angle can be taken.
    if (std::abs(v.x) < 1e-4f && std::abs(v.y) < 1e-4f) continue;
    float cross = start.x * v.y - start.y * v.x, dot = start.x * v.x + start.y * v.y;
    // The angle from the start direction, measured the way the sweep turns. For a full circle on a
    // square, starting downwards and going clockwise, the lower-left corner is at 45 degrees and
    // the upper-left at 135.
    float angle = std::atan2(cw ? -cross : cross, dot);
    if (angle < 0) angle += 2 * Mathf::PI;
    corners.push_back(angle);
  }
  // Corners were collected in rectangle order, but the fan needs them in sweep order or its
  // triangles would overlap.
  std::sort(corners.begin(), corners.end());
  for (float corner : corners)
    if (corner > 1e-5f && corner < end) angles.push_back(corner);
  // Half of a clockwise circle on a square ends with angles of 0, 45, 135 and 180 degrees: four
  // edge points and three triangles.
  angles.push_back(end);
  vh.AddVert(vertex(pivot));
  for (float angle : angles)
    vh.AddVert(vertex(edgeAt(angle)));
  // Index 0 must be the pivot, so the helper has to be empty on entry; UpdateGeometry passes a
  // fresh one.
  for (int i = 1; i + 1 < vh.currentVertCount(); ++i)
    vh.AddTriangle(0, i, i + 1);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  Rect r;
  Vector4 uv;
  if (!DrawnArea(r, uv)) return;
  if (type_ == Type::Sliced) return AddSliced(vh, r, uv);
  if (type_ == Type::Tiled) return AddTiled(vh, r, uv);
  if (type_ == Type::Filled && (fillMethod_ == FillMethod::Radial90 || fillMethod_ == FillMethod::Radial180 ||
                                fillMethod_ == FillMethod::Radial360)) {
    // A full fill needs no cutting, so AddRadial only sees amounts strictly between 0 and 1.
    if (fillAmount_ >= 1) return AddQuad(vh, r, uv, color_);
    return AddRadial(vh, r, uv);
  }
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
  // When reading, the base marks the mesh dirty before the fields below are loaded; that works
  // because the rebuild comes later, in the layout-and-mesh pass.
  Graphic::Transfer(fields);
  fields("sprite", sprite_);
  fields("type", type_);
  fields("preserveAspect", preserveAspect_);
  fields("fillAmount", fillAmount_);
  fields("fillMethod", fillMethod_);
  fields("fillClockwise", fillClockwise_);
  fields("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold_);
}

}  // namespace engine
