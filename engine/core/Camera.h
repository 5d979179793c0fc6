// A camera: where the scene is seen from, and the conversions between screen pixels and the world.
// The viewport is a fraction of the screen (Screen::width/height); screen points have their origin
// at the lower left, and a screen point's z is its distance in front of the camera.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Behaviour {
 public:
  bool orthographic = false;
  // Half the viewport's height in world units, for orthographic cameras.
  float orthographicSize = 5;
  // Vertical field of view in degrees, for perspective cameras.
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // Viewport in screen fractions.
  Rect rect{0, 0, 1, 1};
  float depth = 0;
  // What the camera's part of the screen is cleared to before anything is drawn over it.
  Color backgroundColor = Color::black();

  // The first enabled camera tagged "MainCamera" on an active object, or null.
  static std::shared_ptr<Camera> main();
  // Every enabled camera on an active object.
  static std::vector<std::shared_ptr<Camera>> allCameras();

  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // A ray from the near plane through the screen point.
  Ray ScreenPointToRay(Vector3 screen) const;

  void Transfer(Fields& fields) override;
};

// Screen-space helpers for layout rectangles. A null camera is an overlay canvas: screen pixels are
// world units on the z = 0 plane.
class RectTransformUtility {
 public:
  // The local point of `rect` under `screenPoint`; false (and local set to zero) when the view ray
  // misses the rectangle's plane.
  static bool ScreenPointToLocalPointInRectangle(const class RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const class RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector3& worldPoint);
  static bool RectangleContainsScreenPoint(const class RectTransform& rect, Vector2 screenPoint,
                                           const Camera* camera = nullptr);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
};

}  // namespace engine
