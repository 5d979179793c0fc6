// The tween runner and its frame hook.
#include "engine/tween/Tweens.h"

#include <exception>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Runner {
  std::vector<std::shared_ptr<Tween>> tweens;
  // Held only by the frame hook's closure: when the engine drops its hooks (a reset between runs),
  // the token dies with them and the next tween registers the hook again.
  std::weak_ptr<int> hookToken;
};

Runner& TheRunner() {
  static Runner runner;
  return runner;
}

// The hook sits in the input phase, the first after the clock, so that a text written by a tween is
// laid out and drawn in the same frame.
void EnsureHook() {
  Runner& r = TheRunner();
  if (!r.hookToken.expired()) return;
  // A lost hook means the frame loop was reset: tweens of the previous run go with it.
  r.tweens.clear();
  auto token = std::make_shared<int>(0);
  r.hookToken = token;
  Engine::AddHook(FramePhase::Input, [token] { Tweens::Update(Time::deltaTime()); });
}

void Prune() {
  std::erase_if(TheRunner().tweens, [](const std::shared_ptr<Tween>& t) { return !t->isActive(); });
}

template <typename Fn>
int ForTarget(const Object* target, Fn fn) {
  if (target == nullptr) return 0;
  std::vector<std::shared_ptr<Tween>> matching;
  for (const auto& t : TheRunner().tweens) {
    if (t->isActive() && t->target() == target) matching.push_back(t);
  }
  int count = 0;
  for (const auto& t : matching) {
    // An earlier callback may already have finished a later tween of the same target.
    if (!t->isActive()) continue;
    fn(*t);
    ++count;
  }
  Prune();
  return count;
}

}  // namespace

std::shared_ptr<TextTween> Tweens::Text(const std::shared_ptr<Object>& target, TextTween::Setter setter,
                                        std::string from, std::string to, float duration, bool richText) {
  auto tween = std::make_shared<TextTween>(target, std::move(setter), std::move(from), std::move(to),
                                           duration, richText);
  Play(tween);
  return tween;
}

void Tweens::Play(const std::shared_ptr<Tween>& tween) {
  SHELL_ASSERT_MAIN_THREAD();
  if (!tween || !tween->isActive()) return;
  EnsureHook();
  auto& list = TheRunner().tweens;
  for (const auto& t : list) {
    if (t == tween) return;
  }
  list.push_back(tween);
}

int Tweens::Complete(const Object* target) {
  SHELL_ASSERT_MAIN_THREAD();
  return ForTarget(target, [](Tween& t) { t.Complete(); });
}

int Tweens::Kill(const Object* target) {
  SHELL_ASSERT_MAIN_THREAD();
  return ForTarget(target, [](Tween& t) { t.Kill(); });
}

bool Tweens::IsTweening(const Object* target) {
  for (const auto& t : TheRunner().tweens) {
    if (t->isActive() && target != nullptr && t->target() == target) return true;
  }
  return false;
}

int Tweens::ActiveCount() {
  int count = 0;
  for (const auto& t : TheRunner().tweens)
    count += t->isActive() ? 1 : 0;
  return count;
}

void Tweens::Update(double deltaTime) {
  SHELL_ASSERT_MAIN_THREAD();
  // A snapshot: tweens started by a callback wait for the next frame.
  std::vector<std::shared_ptr<Tween>> running = TheRunner().tweens;
  for (const auto& t : running) {
    if (!t->isActive()) continue;
    // Writing into a destroyed object would fail on every frame; its tweens simply end.
    if (t->TargetGone()) {
      t->Kill();
      continue;
    }
    try {
      t->Advance(deltaTime);
    } catch (const std::exception& e) {
      t->Kill();
      Debug::LogException(std::string("a tween failed and was stopped: ") + e.what());
    }
  }
  Prune();
}

void Tweens::Clear() {
  TheRunner().tweens.clear();
}

}  // namespace engine
