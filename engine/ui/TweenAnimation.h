// A tween set up in a scene document: what it animates on its own object (a move, rotation, scale,
// layout-rectangle, colour or fade tween, a punch or a shake), to which value, and the usual
// settings. It makes its tween at Start (paused unless autoPlay) and kills it when destroyed;
// scripts and other components control it through Play, Pause, Restart, Rewind, Complete and Kill.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenAnimation : public Behaviour {
 public:
  // Values are stable: scene documents store them as integers.
  enum class Kind {
    Move = 0,
    LocalMove = 1,
    Rotate = 2,
    LocalRotate = 3,
    Scale = 4,
    AnchorPos = 5,
    SizeDelta = 6,
    Color = 7,
    Fade = 8,  // the graphic's alpha, or else the canvas group's
    PunchPosition = 9,
    PunchRotation = 10,
    PunchScale = 11,
    ShakePosition = 12,
    ShakeRotation = 13,
    ShakeScale = 14,
  };

  Kind kind = Kind::Move;
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::string id;
  bool autoPlay = true;
  bool autoKill = true;
  bool relative = false;
  bool isFrom = false;
  UpdateType updateType = UpdateType::Normal;
  bool ignoreTimeScale = false;
  // The end value of the kind's type: a vector for moves, rotations, scales, punches and shake
  // strengths, a 2D vector for layout rectangles, a colour, or a number for fades.
  Vector3 endValueV3;
  Vector2 endValueV2;
  float endValueFloat = 0;
  Color endValueColor = Color::white();
  int vibrato = 10;
  float elasticity = 1;

  // The tween, once made (null before Start, or when the object lacks what the kind animates).
  const std::shared_ptr<Tween>& tween() const { return tween_; }
  // Makes the tween if there is none yet, then plays it.
  void Play();
  void Pause();
  void Restart();
  void Rewind();
  void Complete();
  void Kill();

  void Transfer(Fields& fields) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Make();
  std::shared_ptr<Tween> tween_;
};

}  // namespace engine
