// Camera projections and the screen conversions built on them. View space looks down -z (the usual
// clip-space convention), so the world-to-camera matrix flips z of the camera's own placement.
#include "engine/core/Camera.h"

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/detail/World.h"

namespace engine {

namespace {
// Gathers enabled cameras and converts points between world, viewport and screen space. Screen
// conversions go through viewport fractions, with pixelRect relating those to pixels; the way out
// uses the view and projection matrices, the way back undoes the projection by hand. In both
// directions z is the distance in front of the camera. The matrices are rebuilt on each call from
// the current transform, fields and screen size. The rectangle helpers all rest on one step,
// meeting a pointer ray with the rectangle's plane.
void CollectCameras(const std::shared_ptr<GameObject>& go, std::vector<std::shared_ptr<Camera>>& out) {
  if (!go->activeInHierarchy()) return;
  for (auto& c : go->GetComponents<Camera>()) {
    if (c->enabled()) out.push_back(c);
  }
  for (auto& child : go->ChildObjects())
    CollectCameras(child, out);
}
}  // namespace

std::vector<std::shared_ptr<Camera>> Camera::allCameras() {
  auto& w = detail::TheWorld();
  std::vector<std::shared_ptr<Camera>> out;
  // A copy, so adding the persistent scene does not alter the World's own list.
  auto scenes = w.scenes;
  if (w.persistent) scenes.push_back(w.persistent);
  for (auto& s : scenes) {
    for (auto& r : s->roots) {
      if (!r->IsDestroyed()) CollectCameras(r, out);
    }
  }
  return out;
}

// The first match follows the order of allCameras: scenes as listed, the persistent one last, a
// parent before its children. The depth field plays no part.
std::shared_ptr<Camera> Camera::main() {
  for (auto& c : allCameras()) {
    if (c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // A rect of {0.5, 0, 0.5, 1} on a 1920x1080 screen gives {960, 0, 960, 1080}.
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  auto t = transform();
  // Unit scale, so scaling the camera's object does not stretch the view.
  Matrix4x4 placement = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
  // A point 5 units ahead has z = 5 in the camera's placement and z = -5 after the flip.
  return Matrix4x4::Scale({1, 1, -1}) * placement.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    // With orthographicSize 5 and aspect 1.6 the view spans -8 to 8 across and -5 to 5 up.
    float halfW = orthographicSize * aspect();
    return Matrix4x4::Ortho(-halfW, halfW, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1);
  // Avoids dividing by zero for a point level with a perspective camera.
  float w = clip.w != 0 ? clip.w : 1.0f;
  // Clip -1 to 1 becomes 0 to 1. A point behind the camera is converted as well, so callers must
  // check for a negative z.
  return {(clip.x / w + 1) / 2, (clip.y / w + 1) / 2, -view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  // The reverse mapping: a viewport x of 0.75 becomes 0.5, halfway from the centre to the right
  // edge.
  float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, dist = viewport.z;
  Vector3 view;
  if (orthographic) {
    view = {nx * orthographicSize * aspect(), ny * orthographicSize, -dist};
  } else {
    // Half the visible height at that distance: a 60 degree view at distance 10 gives tan(30°) *
    // 10, about 5.77. At distance 0 all viewport points fall on the camera's position.
    float halfH = std::tan(fieldOfView * Mathf::Deg2Rad / 2) * dist;
    view = {nx * halfH * aspect(), ny * halfH, -dist};
  }
  return worldToCameraMatrix().inverse().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Rect p = pixelRect();
  // An empty viewport yields fraction 0 instead of a division by zero.
  float vx = p.width > 0 ? (screen.x - p.x) / p.width : 0;
  float vy = p.height > 0 ? (screen.y - p.y) / p.height : 0;
  return ViewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  // The z passed in is ignored; the ray starts on the near plane.
  Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform()->forward());
  // A second point under the same pixel, one unit deeper, gives the direction, since perspective
  // rays spread out from the camera.
  Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
  return Ray(nearPoint, farPoint - nearPoint);
}

void Camera::Transfer(Fields& f) {
  Behaviour::Transfer(f);
  f("orthographic", orthographic);
  f("orthographicSize", orthographicSize);
  f("fieldOfView", fieldOfView);
  f("nearClipPlane", nearClipPlane);
  f("farClipPlane", farClipPlane);
  f("rect", rect);
  f("depth", depth);
  f("backgroundColor", backgroundColor);
}

// ---- RectTransformUtility ----

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
  if (camera) return camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  // Overlay: look straight down +z from well in front of every canvas plane.
  return Ray({screenPoint.x, screenPoint.y, -10000}, Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
  worldPoint = Vector3::zero();
  Ray ray = ScreenPointToRay(camera, screenPoint);
  // The plane passes through the rectangle's position and faces along its local -z, towards an
  // overlay viewer when unrotated.
  Plane plane(rect.rotation() * Vector3::back(), rect.position());
  float enter = 0;
  // A plane seen edge-on, or behind the viewer, is missed.
  if (!plane.Raycast(ray, enter)) return false;
  worldPoint = ray.GetPoint(enter);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  localPoint = Vector2::zero();
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  // The hit lies in the rectangle's own plane, so dropping the local z loses nothing.
  localPoint = rect.InverseTransformPoint(world);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  return rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (!camera) return {world.x, world.y};
  return camera->WorldToScreenPoint(world);
}

}  // namespace engine
