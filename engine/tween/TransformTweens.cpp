// Transform and layout-rectangle shortcuts. The getters and setters hold the transform by plain
// pointer: a tween checks that its target is alive before every step, and the target is the
// transform.
#include "engine/tween/TransformTweens.h"

#include <utility>

#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Rotations: Euler angles the short way or as given, or angles added about the world or local axes
// to the rotation the tween starts from.
class RotationTween final : public Vector3Tween {
 public:
  // The base gets `t` as the tween's target, while transform_ is a plain pointer for Prepared to
  // read. `from` is the same quaternion that the adding setter in Turn holds, which is how the
  // rotation stored by Prepared reaches it.
  RotationTween(const std::shared_ptr<Transform>& t, Vector3 end, float duration, RotateMode mode, bool local,
                std::shared_ptr<Quaternion> from, Getter getter, Setter setter)
      : Vector3Tween(t, std::move(getter), std::move(setter), end, duration),
        transform_(t.get()),
        mode_(mode),
        local_(local),
        from_(std::move(from)) {}

 protected:
  // Stores the starting rotation for the adding setter, which reads it on each write and so needs
  // it filled beforehand. Doing this here rather than in Turn gives the rotation held when the
  // tween is prepared, not when it was created.
  void Prepared(Vector3& start, Vector3& end) override {
    *from_ = local_ ? transform_->localRotation() : transform_->rotation();
    // The other modes keep the end angles as given, so a turn of more than 180 degrees stays one.
    if (mode_ != RotateMode::Fast) return;
    // The end becomes the start plus the shortest signed difference on each axis: from 350 to 10
    // the difference is 20, so the tween runs from 350 to 370 instead of going back through 340
    // degrees.
    end = {start.x + Mathf::DeltaAngle(start.x, end.x), start.y + Mathf::DeltaAngle(start.y, end.y),
           start.z + Mathf::DeltaAngle(start.z, end.z)};
  }

 private:
  Transform* transform_;
  RotateMode mode_;
  // Must match the space of the getter and setter made in Turn.
  bool local_;
  std::shared_ptr<Quaternion> from_;
};

// Builds a value tween, limits its axes and only then hands it to Tweens::Play, so the constraint
// is set before it can run. Callers name T outright because it cannot be deduced from a lambda or
// a braced end value.
template <typename T>
std::shared_ptr<ValueTween<T>> Start(const std::shared_ptr<Object>& target, std::function<T()> getter,
                                     std::function<void(T)> setter, T end, float duration,
                                     AxisConstraint axis = AxisConstraint::None) {
  auto tween = std::make_shared<ValueTween<T>>(target, std::move(getter), std::move(setter), end, duration);
  tween->SetAxisConstraint(axis);
  Tweens::Play(tween);
  return tween;
}

// Reads the position at each call, not when the closure is made. Pair it with SetWorldPosition:
// mixing spaces would make an object under a moved parent jump.
std::function<Vector3()> WorldPosition(Transform* t) {
  return [t] { return t->position(); };
}
std::function<void(Vector3)> SetWorldPosition(Transform* t) {
  return [t](Vector3 p) { t->SetPosition(p); };
}
// The parent-space pair, which Vibrate also uses for position punches and shakes.
std::function<Vector3()> LocalPosition(Transform* t) {
  return [t] { return t->localPosition(); };
}
std::function<void(Vector3)> SetLocalPosition(Transform* t) {
  return [t](Vector3 p) { t->SetLocalPosition(p); };
}

enum class Part { Position, Rotation, Scale };

// Serves both the punch and the shake shortcuts. `shape` has two meanings: the punches pass their
// elasticity in it, the shakes their randomness. Getter and setter are chosen together, so the
// property written is the one that was read.
std::shared_ptr<VibrationTween> Vibrate(const std::shared_ptr<Transform>& t, Part part,
                                        VibrationTween::Kind kind, Vector3 strength, float duration,
                                        int vibrato, float shape, bool fadeOut) {
  Transform* raw = t.get();
  VibrationTween::Getter getter;
  VibrationTween::Setter setter;
  switch (part) {
    case Part::Position:
      getter = LocalPosition(raw);
      setter = SetLocalPosition(raw);
      break;
    // Works on Euler angles rather than a quaternion, so the strength is an angle for each axis.
    case Part::Rotation:
      getter = [raw] { return raw->localEulerAngles(); };
      setter = [raw](Vector3 e) { raw->SetLocalEulerAngles(e); };
      break;
    case Part::Scale:
      getter = [raw] { return raw->localScale(); };
      setter = [raw](Vector3 s) { raw->SetLocalScale(s); };
      break;
  }
  auto tween = std::make_shared<VibrationTween>(t, std::move(getter), std::move(setter), kind, strength,
                                                duration, vibrato, shape, fadeOut);
  Tweens::Play(tween);
  return tween;
}

// Getter, setter and way points must share one space, because PathTween::Startup takes the path's
// first point from the getter and joins the way points to it.
std::shared_ptr<PathTween> FollowPath(const std::shared_ptr<Transform>& t, bool local,
                                      std::vector<Vector3> waypoints, float duration, PathType type,
                                      bool closed, float lookAhead, PathMode mode) {
  Transform* raw = t.get();
  auto tween = std::make_shared<PathTween>(t, local ? LocalPosition(raw) : WorldPosition(raw),
                                           local ? SetLocalPosition(raw) : SetWorldPosition(raw),
                                           std::move(waypoints), duration, type, closed);
  // Unless both hold, no rotation setter is installed and PathTween::Apply stops after writing the
  // position.
  if (lookAhead > 0 && mode != PathMode::Ignore) {
    tween->SetLookAhead(lookAhead, mode, [raw, local](Quaternion q) {
      // The heading is worked out from path points, so it is applied in the path's own space.
      local ? raw->SetLocalRotation(q) : raw->SetRotation(q);
    });
  }
  Tweens::Play(tween);
  return tween;
}

// Rotates in one of two ways: the adding modes tween an angle up from zero and compose it with the
// starting rotation, while the others tween the transform's Euler angles. Because the added amount
// is tweened as angles, adding 360 degrees makes a full turn even though the end rotation equals
// the start.
std::shared_ptr<Vector3Tween> Turn(const std::shared_ptr<Transform>& t, Vector3 end, float duration,
                                   RotateMode mode, bool local) {
  Transform* raw = t.get();
  // Holds no useful rotation until RotationTween::Prepared fills it.
  auto from = std::make_shared<Quaternion>();
  Vector3Tween::Getter getter;
  Vector3Tween::Setter setter;
  if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) {
    // From no angle to the angles to add, composed with the rotation it started from.
    const bool world = mode == RotateMode::WorldAxisAdd;
    // Zero, since the tweened value is the added angle and not the transform's own.
    getter = [] { return Vector3(); };
    setter = [raw, local, world, from](Vector3 e) {
      Quaternion added = Quaternion::Euler(e);
      // The order decides the axes: on the left, `added` turns about the outer axes, on the right
      // about the object's own. With `local` set the stored rotation is relative to the parent, so
      // the outer axes are the parent's.
      Quaternion q = world ? added * *from : *from * added;
      local ? raw->SetLocalRotation(q) : raw->SetRotation(q);
    };
  } else {
    getter = [raw, local] { return local ? raw->localEulerAngles() : raw->eulerAngles(); };
    setter = [raw, local](Vector3 e) { local ? raw->SetLocalEulerAngles(e) : raw->SetEulerAngles(e); };
  }
  auto tween = std::make_shared<RotationTween>(t, end, duration, mode, local, from, std::move(getter),
                                               std::move(setter));
  Tweens::Play(tween);
  return tween;
}

}  // namespace

// The end is a world point, so it stays the same target even if the parent moves meanwhile.
TransformTweens::Vector3Result TransformTweens::Move(const std::shared_ptr<Transform>& t, Vector3 end,
                                                     float duration) {
  return Start<Vector3>(t, WorldPosition(t.get()), SetWorldPosition(t.get()), end, duration);
}
// The zeros only fill the axes not asked for; without the X constraint they would be taken as
// targets for y and z. The other single-axis moves work the same way.
TransformTweens::Vector3Result TransformTweens::MoveX(const std::shared_ptr<Transform>& t, float end,
                                                      float duration) {
  return Start<Vector3>(t, WorldPosition(t.get()), SetWorldPosition(t.get()), {end, 0, 0}, duration,
                        AxisConstraint::X);
}
TransformTweens::Vector3Result TransformTweens::MoveY(const std::shared_ptr<Transform>& t, float end,
                                                      float duration) {
  return Start<Vector3>(t, WorldPosition(t.get()), SetWorldPosition(t.get()), {0, end, 0}, duration,
                        AxisConstraint::Y);
}
TransformTweens::Vector3Result TransformTweens::MoveZ(const std::shared_ptr<Transform>& t, float end,
                                                      float duration) {
  return Start<Vector3>(t, WorldPosition(t.get()), SetWorldPosition(t.get()), {0, 0, end}, duration,
                        AxisConstraint::Z);
}
// The end is relative to the parent, so the object goes along with a parent that moves meanwhile.
TransformTweens::Vector3Result TransformTweens::LocalMove(const std::shared_ptr<Transform>& t, Vector3 end,
                                                          float duration) {
  return Start<Vector3>(t, LocalPosition(t.get()), SetLocalPosition(t.get()), end, duration);
}
TransformTweens::Vector3Result TransformTweens::LocalMoveX(const std::shared_ptr<Transform>& t, float end,
                                                           float duration) {
  return Start<Vector3>(t, LocalPosition(t.get()), SetLocalPosition(t.get()), {end, 0, 0}, duration,
                        AxisConstraint::X);
}
TransformTweens::Vector3Result TransformTweens::LocalMoveY(const std::shared_ptr<Transform>& t, float end,
                                                           float duration) {
  return Start<Vector3>(t, LocalPosition(t.get()), SetLocalPosition(t.get()), {0, end, 0}, duration,
                        AxisConstraint::Y);
}
TransformTweens::Vector3Result TransformTweens::LocalMoveZ(const std::shared_ptr<Transform>& t, float end,
                                                           float duration) {
  return Start<Vector3>(t, LocalPosition(t.get()), SetLocalPosition(t.get()), {0, 0, end}, duration,
                        AxisConstraint::Z);
}

// `mode` decides in Turn whether `end` is a target or an amount to add.
TransformTweens::Vector3Result TransformTweens::Rotate(const std::shared_ptr<Transform>& t, Vector3 end,
                                                       float duration, RotateMode mode) {
  return Turn(t, end, duration, mode, false);
}
// The flag also makes Prepared store the local rotation, to match the local setter.
TransformTweens::Vector3Result TransformTweens::LocalRotate(const std::shared_ptr<Transform>& t, Vector3 end,
                                                            float duration, RotateMode mode) {
  return Turn(t, end, duration, mode, true);
}

TransformTweens::Vector3Result TransformTweens::Scale(const std::shared_ptr<Transform>& t, Vector3 end,
                                                      float duration) {
  Transform* raw = t.get();
  return Start<Vector3>(
      t, [raw] { return raw->localScale(); }, [raw](Vector3 s) { raw->SetLocalScale(s); }, end, duration);
}
// The Vector3 argument selects the overload above, so this does not call itself.
TransformTweens::Vector3Result TransformTweens::Scale(const std::shared_ptr<Transform>& t, float end,
                                                      float duration) {
  return Scale(t, Vector3(end, end, end), duration);
}

// Fading out is fixed on for the punches; only the shakes let the caller choose. The position is
// the local one, so `punch` follows the parent's axes.
std::shared_ptr<VibrationTween> TransformTweens::PunchPosition(const std::shared_ptr<Transform>& t,
                                                               Vector3 punch, float duration, int vibrato,
                                                               float elasticity) {
  return Vibrate(t, Part::Position, VibrationTween::Kind::Punch, punch, duration, vibrato, elasticity, true);
}
std::shared_ptr<VibrationTween> TransformTweens::PunchRotation(const std::shared_ptr<Transform>& t,
                                                               Vector3 punch, float duration, int vibrato,
                                                               float elasticity) {
  return Vibrate(t, Part::Rotation, VibrationTween::Kind::Punch, punch, duration, vibrato, elasticity, true);
}
std::shared_ptr<VibrationTween> TransformTweens::PunchScale(const std::shared_ptr<Transform>& t,
                                                            Vector3 punch, float duration, int vibrato,
                                                            float elasticity) {
  return Vibrate(t, Part::Scale, VibrationTween::Kind::Punch, punch, duration, vibrato, elasticity, true);
}
// Takes duration before strength, the reverse of the punches, and reorders them for Vibrate.
std::shared_ptr<VibrationTween> TransformTweens::ShakePosition(const std::shared_ptr<Transform>& t,
                                                               float duration, Vector3 strength, int vibrato,
                                                               float randomness, bool fadeOut) {
  return Vibrate(t, Part::Position, VibrationTween::Kind::Shake, strength, duration, vibrato, randomness,
                 fadeOut);
}
std::shared_ptr<VibrationTween> TransformTweens::ShakeRotation(const std::shared_ptr<Transform>& t,
                                                               float duration, Vector3 strength, int vibrato,
                                                               float randomness, bool fadeOut) {
  return Vibrate(t, Part::Rotation, VibrationTween::Kind::Shake, strength, duration, vibrato, randomness,
                 fadeOut);
}
std::shared_ptr<VibrationTween> TransformTweens::ShakeScale(const std::shared_ptr<Transform>& t,
                                                            float duration, Vector3 strength, int vibrato,
                                                            float randomness, bool fadeOut) {
  return Vibrate(t, Part::Scale, VibrationTween::Kind::Shake, strength, duration, vibrato, randomness,
                 fadeOut);
}

// Both the positions and the look-ahead rotation are in world space. The way points are moved down
// to the tween rather than copied at each call.
std::shared_ptr<PathTween> TransformTweens::Path(const std::shared_ptr<Transform>& t,
                                                 std::vector<Vector3> waypoints, float duration,
                                                 PathType type, bool closed, float lookAhead, PathMode mode) {
  return FollowPath(t, false, std::move(waypoints), duration, type, closed, lookAhead, mode);
}
// The way points are in the parent's space, so the whole path goes along with the parent.
std::shared_ptr<PathTween> TransformTweens::LocalPath(const std::shared_ptr<Transform>& t,
                                                      std::vector<Vector3> waypoints, float duration,
                                                      PathType type, bool closed, float lookAhead,
                                                      PathMode mode) {
  return FollowPath(t, true, std::move(waypoints), duration, type, closed, lookAhead, mode);
}

// `raw` keeps the RectTransform type for the lambdas, since Start takes the target only as an
// Object.
std::shared_ptr<Vector2Tween> TransformTweens::AnchorPos(const std::shared_ptr<RectTransform>& t, Vector2 end,
                                                         float duration) {
  RectTransform* raw = t.get();
  return Start<Vector2>(
      t, [raw] { return raw->anchoredPosition(); }, [raw](Vector2 p) { raw->SetAnchoredPosition(p); }, end,
      duration);
}
std::shared_ptr<Vector2Tween> TransformTweens::SizeDelta(const std::shared_ptr<RectTransform>& t, Vector2 end,
                                                         float duration) {
  RectTransform* raw = t.get();
  return Start<Vector2>(
      t, [raw] { return raw->sizeDelta(); }, [raw](Vector2 s) { raw->SetSizeDelta(s); }, end, duration);
}

}  // namespace engine
