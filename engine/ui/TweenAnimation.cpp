// The scene-made tween: building its tween from the document's settings, and its controls.
#include "engine/ui/TweenAnimation.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"

namespace engine {

// Builds a single tween from the transferred settings and forwards the controls to it. Start, Play
// and Restart make the tween when there is none, while Pause, Rewind and Complete do nothing
// without one. Make leaves an existing tween alone, so changed settings take effect only once Kill
// has dropped it and a later call builds another.
void TweenAnimation::Start() {
  Make();
  if (tween_ && !autoPlay) tween_->Pause();
}

void TweenAnimation::OnDestroy() {
  Kill();
}

void TweenAnimation::Make() {
  if (tween_) return;
  auto object = gameObject();
  auto t = object->transform();
  // Null when the object has a plain transform; the two layout-rectangle kinds then make nothing
  // and end in the warning.
  auto rect = std::dynamic_pointer_cast<RectTransform>(t);
  std::shared_ptr<Tween> made;
  // Generic because it is called with vector, colour and float tweens while their concrete type is
  // still known. Punches and shakes do not pass through it, so isFrom has no effect on them.
  auto from = [this](auto& tween) {
    if (isFrom) tween->From(relative);
  };
  switch (kind) {
    case Kind::Move:
    case Kind::LocalMove:
    case Kind::Rotate:
    case Kind::LocalRotate:
    case Kind::Scale: {
      std::shared_ptr<Vector3Tween> v;
      // The enclosing case labels admit just these five kinds, so exactly one of the tests
      // matches.
      if (kind == Kind::Move) v = TransformTweens::Move(t, endValueV3, duration);
      if (kind == Kind::LocalMove) v = TransformTweens::LocalMove(t, endValueV3, duration);
      if (kind == Kind::Rotate) v = TransformTweens::Rotate(t, endValueV3, duration);
      if (kind == Kind::LocalRotate) v = TransformTweens::LocalRotate(t, endValueV3, duration);
      if (kind == Kind::Scale) v = TransformTweens::Scale(t, endValueV3, duration);
      from(v);
      made = v;
      break;
    }
    case Kind::AnchorPos:
    case Kind::SizeDelta: {
      if (!rect) break;
      auto v = kind == Kind::AnchorPos ? TransformTweens::AnchorPos(rect, endValueV2, duration)
                                       : TransformTweens::SizeDelta(rect, endValueV2, duration);
      from(v);
      made = v;
      break;
    }
    case Kind::Color: {
      auto graphic = object->GetComponent<Graphic>();
      if (!graphic) break;
      auto c = UiTweens::GraphicColor(graphic, endValueColor, duration);
      from(c);
      made = c;
      break;
    }
    case Kind::Fade: {
      std::shared_ptr<FloatTween> f;
      // A graphic wins over a canvas group when the object has both; the group is used only when
      // there is no graphic.
      if (auto graphic = object->GetComponent<Graphic>()) {
        f = UiTweens::GraphicFade(graphic, endValueFloat, duration);
      } else if (auto group = object->GetComponent<CanvasGroup>()) {
        f = UiTweens::GroupFade(group, endValueFloat, duration);
      }
      if (!f) break;
      from(f);
      made = f;
      break;
    }
    case Kind::PunchPosition:
      made = TransformTweens::PunchPosition(t, endValueV3, duration, vibrato, elasticity);
      break;
    case Kind::PunchRotation:
      made = TransformTweens::PunchRotation(t, endValueV3, duration, vibrato, elasticity);
      break;
    case Kind::PunchScale:
      made = TransformTweens::PunchScale(t, endValueV3, duration, vibrato, elasticity);
      break;
    case Kind::ShakePosition:
      // Shakes take the duration before the strength vector, the reverse of the punch calls above.
      made = TransformTweens::ShakePosition(t, duration, endValueV3, vibrato, elasticity);
      break;
    case Kind::ShakeRotation:
      made = TransformTweens::ShakeRotation(t, duration, endValueV3, vibrato, elasticity);
      break;
    case Kind::ShakeScale:
      made = TransformTweens::ShakeScale(t, duration, endValueV3, vibrato, elasticity);
      break;
  }
  // Reached with null when the needed component is absent or the stored kind matches no case, such
  // as 15. tween_ stays null, so a later Play or Restart tries again and repeats the warning.
  if (!made) {
    Debug::LogWarningf("TweenAnimation on '{}': the object has nothing for a tween of kind {}",
                       object->name(), static_cast<int>(kind));
    return;
  }
  // Common settings are applied once here through the base type, whatever the kind.
  made->SetEase(ease).SetLoops(loops, loopType).SetDelay(delay).SetAutoKill(autoKill).SetRelative(relative);
  made->SetUpdate(updateType, ignoreTimeScale);
  if (!id.empty()) made->SetId(id);
  tween_ = made;
}

void TweenAnimation::Play() {
  Make();
  // Still null if Make found nothing to animate.
  if (tween_) tween_->Play();
}
void TweenAnimation::Pause() {
  if (tween_) tween_->Pause();
}
void TweenAnimation::Restart() {
  Make();
  if (tween_) tween_->Restart();
}
void TweenAnimation::Rewind() {
  if (tween_) tween_->Rewind();
}
void TweenAnimation::Complete() {
  if (tween_) tween_->Complete();
}
void TweenAnimation::Kill() {
  if (tween_) tween_->Kill();
  // Dropping the pointer is what lets Make build a new tween after a kill.
  tween_.reset();
}

// All four end values are transferred whatever the kind, though a kind uses one of them at most.
// The strings are the keys in the document, so a renamed member should keep its key.
void TweenAnimation::Transfer(Fields& f) {
  Behaviour::Transfer(f);
  f("kind", kind);
  f("duration", duration);
  f("delay", delay);
  f("ease", ease);
  f("loops", loops);
  f("loopType", loopType);
  f("id", id);
  f("autoPlay", autoPlay);
  f("autoKill", autoKill);
  f("relative", relative);
  f("isFrom", isFrom);
  f("updateType", updateType);
  f("ignoreTimeScale", ignoreTimeScale);
  f("endValueV3", endValueV3);
  f("endValueV2", endValueV2);
  f("endValueFloat", endValueFloat);
  f("endValueColor", endValueColor);
  f("vibrato", vibrato);
  f("elasticity", elasticity);
}

}  // namespace engine
