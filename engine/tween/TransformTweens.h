// Shortcut tweens of a transform (move, local move, rotate, scale, punch, shake, paths) and of a
// layout rectangle (anchored position, size delta). Each starts from the object's value when the
// tween starts and names the transform as its target, so destroying the object ends the tween and
// the library's operations find it by the transform.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/ValueTween.h"
#include "engine/tween/VibrationTween.h"

namespace engine {

class TransformTweens {
 public:
  using Vector3Result = std::shared_ptr<Vector3Tween>;

  // World position; the X, Y and Z forms change that axis only.
  static Vector3Result Move(const std::shared_ptr<Transform>& t, Vector3 end, float duration);
  static Vector3Result MoveX(const std::shared_ptr<Transform>& t, float end, float duration);
  static Vector3Result MoveY(const std::shared_ptr<Transform>& t, float end, float duration);
  static Vector3Result MoveZ(const std::shared_ptr<Transform>& t, float end, float duration);
  static Vector3Result LocalMove(const std::shared_ptr<Transform>& t, Vector3 end, float duration);
  static Vector3Result LocalMoveX(const std::shared_ptr<Transform>& t, float end, float duration);
  static Vector3Result LocalMoveY(const std::shared_ptr<Transform>& t, float end, float duration);
  static Vector3Result LocalMoveZ(const std::shared_ptr<Transform>& t, float end, float duration);
  // Euler angles in degrees, world or local.
  static Vector3Result Rotate(const std::shared_ptr<Transform>& t, Vector3 end, float duration,
                              RotateMode mode = RotateMode::Fast);
  static Vector3Result LocalRotate(const std::shared_ptr<Transform>& t, Vector3 end, float duration,
                                   RotateMode mode = RotateMode::Fast);
  // Local scale.
  static Vector3Result Scale(const std::shared_ptr<Transform>& t, Vector3 end, float duration);
  static Vector3Result Scale(const std::shared_ptr<Transform>& t, float end, float duration);

  // Local position, local Euler angles and local scale, punched or shaken.
  static std::shared_ptr<VibrationTween> PunchPosition(const std::shared_ptr<Transform>& t, Vector3 punch,
                                                       float duration, int vibrato = 10,
                                                       float elasticity = 1);
  static std::shared_ptr<VibrationTween> PunchRotation(const std::shared_ptr<Transform>& t, Vector3 punch,
                                                       float duration, int vibrato = 10,
                                                       float elasticity = 1);
  static std::shared_ptr<VibrationTween> PunchScale(const std::shared_ptr<Transform>& t, Vector3 punch,
                                                    float duration, int vibrato = 10, float elasticity = 1);
  static std::shared_ptr<VibrationTween> ShakePosition(const std::shared_ptr<Transform>& t, float duration,
                                                       Vector3 strength, int vibrato = 10,
                                                       float randomness = 1, bool fadeOut = true);
  static std::shared_ptr<VibrationTween> ShakeRotation(const std::shared_ptr<Transform>& t, float duration,
                                                       Vector3 strength, int vibrato = 10,
                                                       float randomness = 1, bool fadeOut = true);
  static std::shared_ptr<VibrationTween> ShakeScale(const std::shared_ptr<Transform>& t, float duration,
                                                    Vector3 strength, int vibrato = 10, float randomness = 1,
                                                    bool fadeOut = true);

  // Along way points from the current world (Path) or local (LocalPath) position. With a
  // look-ahead above 0 the object turns towards the path ahead as `mode` says.
  static std::shared_ptr<PathTween> Path(const std::shared_ptr<Transform>& t, std::vector<Vector3> waypoints,
                                         float duration, PathType type = PathType::Linear,
                                         bool closed = false, float lookAhead = 0,
                                         PathMode mode = PathMode::Full3D);
  static std::shared_ptr<PathTween> LocalPath(const std::shared_ptr<Transform>& t,
                                              std::vector<Vector3> waypoints, float duration,
                                              PathType type = PathType::Linear, bool closed = false,
                                              float lookAhead = 0, PathMode mode = PathMode::Full3D);

  // Layout rectangle.
  static std::shared_ptr<Vector2Tween> AnchorPos(const std::shared_ptr<RectTransform>& t, Vector2 end,
                                                 float duration);
  static std::shared_ptr<Vector2Tween> SizeDelta(const std::shared_ptr<RectTransform>& t, Vector2 end,
                                                 float duration);
};

}  // namespace engine
