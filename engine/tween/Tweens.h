// The tween library: every running tween of the process, advanced once a frame by the frame loop
// on the main thread, the operations that make tweens (of any value through a getter and a setter,
// texts, virtual floats, delayed calls, sequences), the operations on tweens found by target or by
// id, and the library's settings. Tweens made during a frame first move on the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/Sequence.h"
#include "engine/tween/TextTween.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class Tweens {
 public:
  // Tweens of a value read through `getter` when the tween starts and written through `setter`.
  template <typename T>
  static std::shared_ptr<ValueTween<T>> To(typename ValueTween<T>::Getter getter,
                                           typename ValueTween<T>::Setter setter, T end, float duration,
                                           const std::shared_ptr<Object>& target = nullptr) {
    auto tween = std::make_shared<ValueTween<T>>(target, std::move(getter), std::move(setter), end, duration);
    Play(tween);
    return tween;
  }
  // A string tween: types `end` over what the getter reads when the tween starts.
  static std::shared_ptr<TextTween> To(std::function<std::string()> getter, TextTween::Setter setter,
                                       std::string end, float duration, bool richText = true,
                                       ScrambleMode scramble = ScrambleMode::None, std::string chars = "");
  // Starts a text tween from `from` to `to` over `duration` seconds.
  static std::shared_ptr<TextTween> Text(const std::shared_ptr<Object>& target, TextTween::Setter setter,
                                         std::string from, std::string to, float duration,
                                         bool richText = true);
  // A virtual tween: a float from `from` to `to`, handed to `onUpdate` at every step.
  static std::shared_ptr<FloatTween> Float(float from, float to, float duration,
                                           std::function<void(float)> onUpdate);
  // Calls `callback` after `delay` seconds (of unscaled time unless told otherwise).
  static std::shared_ptr<Sequence> DelayedCall(float delay, std::function<void()> callback,
                                               bool independentOfTimeScale = true);
  // An empty sequence, to fill before the next frame.
  static std::shared_ptr<Sequence> NewSequence();

  // Puts a tween made elsewhere in the runner; a finished or already running one is left as it is.
  static void Play(const std::shared_ptr<Tween>& tween);

  // Operations on the tweens in the runner (not those inside sequences) of a target or an id.
  // Each returns how many tweens it changed.
  static int Complete(const Object* target);
  static int Kill(const Object* target, bool complete = false);
  static int Pause(const Object* target);
  static int PlayTarget(const Object* target);
  static int Restart(const Object* target);
  static int Rewind(const Object* target);
  static int TogglePause(const Object* target);
  static int CompleteById(const std::string& id);
  static int KillById(const std::string& id, bool complete = false);
  static int PauseById(const std::string& id);
  static int PlayById(const std::string& id);
  static int RestartById(const std::string& id);
  static int RewindById(const std::string& id);
  static int TogglePauseById(const std::string& id);
  static int CompleteAll();
  static int KillAll(bool complete = false);
  static int PauseAll();
  static int PlayAll();
  static bool IsTweening(const Object* target);
  static bool IsTweeningById(const std::string& id);
  static std::vector<std::shared_ptr<Tween>> TweensOf(const Object* target);
  static std::vector<std::shared_ptr<Tween>> TweensById(const std::string& id);
  // Tweens alive in the runner, and those of them playing.
  static int ActiveCount();
  static int PlayingCount();

  // Settings for tweens made from now on.
  static void SetDefaultEase(Ease ease);
  static Ease DefaultEase();
  static void SetDefaultAutoKill(bool autoKill);
  static bool DefaultAutoKill();
  static void SetDefaultAutoPlay(AutoPlay autoPlay);
  static AutoPlay DefaultAutoPlay();
  // Scales the time of every tween (on top of the game's time scale for those that follow it).
  static void SetTimeScale(double scale);
  static double TimeScale();
  static void SetLogBehaviour(LogBehaviour behaviour);
  static LogBehaviour GetLogBehaviour();
  // The step of fixed-update tweens in game seconds (0.02 by default), and how many steps a frame
  // may take at most (8; a longer frame drops the rest).
  static void SetFixedStep(double seconds);
  static double FixedStep();
  // Seeds the generator that seeds each new shake and scrambled text.
  static void SetRandomSeed(uint64_t seed);
  static uint64_t NextSeed();

  // Advances the running normal-update tweens by `deltaTime` seconds (of scaled time; tweens
  // independent of the time scale take the same).
  static void Update(double deltaTime);
  // Advances the tweens of one update type by a scaled and an unscaled step.
  static void Update(UpdateType type, double scaledDelta, double unscaledDelta);
  // Forgets every tween without completing it, and puts the settings back to their defaults.
  static void Clear();

  // Library notes, logged as the log behaviour allows.
  static void Warn(const std::string& message);
  static void Note(const std::string& message);

 private:
  friend class Tween;
  // A tween that changed its update type before its first step moves to the other list.
  static void Moved(Tween& tween, UpdateType before);
  // An armed tween's record gives the position back and stops stepping it from the record.
  static void Disarm(Tween& tween);
  static double ArmedPosition(const Tween& tween);
  // Whether the runner is handing `tween`'s value to its setter right now.
  static bool Showing(const Tween& tween);
};

}  // namespace engine
