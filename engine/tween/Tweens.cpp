// The tween runner, its frame hooks, the library's operations and settings.
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenRandom.h"

namespace engine {
namespace {

constexpr double DEFAULT_FIXED_STEP = 0.02;
constexpr int MAX_FIXED_STEPS = 8;

struct Settings {
  Ease ease = Ease::Linear;
  bool autoKill = true;
  AutoPlay autoPlay = AutoPlay::All;
  double timeScale = 1;
  LogBehaviour log = LogBehaviour::Default;
  double fixedStep = DEFAULT_FIXED_STEP;
};

using List = std::vector<std::shared_ptr<Tween>>;

struct Runner {
  // By update type: the tweens that step, and those made since the last step of their type.
  std::array<List, 3> active;
  std::array<List, 3> pending;
  // Lists cleared while they were being stepped, kept until the step is over.
  std::vector<List> graveyard;
  int stepping = 0;
  double fixedTime = 0;
  Settings settings;
  TweenRandom seeds;
  // Held only by the frame hooks' closures: when the engine drops its hooks (a reset between runs),
  // the token dies with them and the next tween registers the hooks again.
  std::weak_ptr<int> hookToken;
};

Runner& TheRunner() {
  static Runner runner;
  return runner;
}

size_t Index(UpdateType type) {
  return std::min<size_t>(static_cast<size_t>(type), 2);
}

// Fixed-update tweens step in whole steps of game time, as many as the frame's time holds.
void StepFixed() {
  Runner& r = TheRunner();
  const double step = r.settings.fixedStep;
  r.fixedTime += Time::deltaTime();
  int steps = 0;
  while (r.fixedTime >= step * (1 - 1e-6) && steps < MAX_FIXED_STEPS) {
    r.fixedTime = std::max(0.0, r.fixedTime - step);
    Tweens::Update(UpdateType::Fixed, step, step);
    ++steps;
  }
  if (steps == MAX_FIXED_STEPS) r.fixedTime = std::min(r.fixedTime, step);
}

// Normal tweens step in the input phase, the first after the clock, so that a value written by a
// tween is laid out and drawn in the same frame; late ones right after the late callbacks.
void EnsureHook() {
  Runner& r = TheRunner();
  if (!r.hookToken.expired()) return;
  // A lost hook means the frame loop was reset: tweens of the previous run go with it.
  for (size_t i = 0; i < 3; ++i) {
    r.active[i].clear();
    r.pending[i].clear();
  }
  r.fixedTime = 0;
  auto token = std::make_shared<int>(0);
  r.hookToken = token;
  Engine::AddHook(FramePhase::Input, [token] {
    StepFixed();
    Tweens::Update(UpdateType::Normal, Time::deltaTime(), Time::unscaledDeltaTime());
  });
  Engine::AddHook(FramePhase::Late, [token] {
    Tweens::Update(UpdateType::Late, Time::deltaTime(), Time::unscaledDeltaTime());
  });
}

bool Dropped(const std::shared_ptr<Tween>& t) {
  return !t->isActive() || t->parent() != nullptr;
}

// Visits every live tween of the runner that `match` accepts; returns how many `fn` was given.
template <typename Match, typename Fn>
int ForEach(Match match, Fn fn) {
  Runner& r = TheRunner();
  List matching;
  for (size_t i = 0; i < 3; ++i) {
    for (const List* list : {&r.active[i], &r.pending[i]}) {
      for (const auto& t : *list) {
        if (!Dropped(t) && match(*t)) matching.push_back(t);
      }
    }
  }
  int count = 0;
  for (const auto& t : matching) {
    // An earlier callback may already have finished a later tween of the same target.
    if (Dropped(t)) continue;
    fn(*t);
    ++count;
  }
  return count;
}

auto ByTarget(const Object* target) {
  return [target](const Tween& t) { return target != nullptr && t.target() == target; };
}
auto ById(const std::string& id) {
  return [&id](const Tween& t) { return !id.empty() && t.id() == id; };
}
auto Any() {
  return [](const Tween&) { return true; };
}

}  // namespace

std::shared_ptr<TextTween> Tweens::To(std::function<std::string()> getter, TextTween::Setter setter,
                                      std::string end, float duration, bool richText, ScrambleMode scramble,
                                      std::string chars) {
  auto tween =
      std::make_shared<TextTween>(nullptr, std::move(setter), "", std::move(end), duration, richText);
  tween->SetStartGetter(std::move(getter));
  if (scramble != ScrambleMode::None) tween->SetScramble(scramble, std::move(chars));
  Play(tween);
  return tween;
}

std::shared_ptr<TextTween> Tweens::Text(const std::shared_ptr<Object>& target, TextTween::Setter setter,
                                        std::string from, std::string to, float duration, bool richText) {
  auto tween = std::make_shared<TextTween>(target, std::move(setter), std::move(from), std::move(to),
                                           duration, richText);
  Play(tween);
  return tween;
}

std::shared_ptr<FloatTween> Tweens::Float(float from, float to, float duration,
                                          std::function<void(float)> onUpdate) {
  auto tween = std::make_shared<FloatTween>(
      nullptr, [from] { return from; }, std::move(onUpdate), to, duration);
  Play(tween);
  return tween;
}

std::shared_ptr<Sequence> Tweens::DelayedCall(float delay, std::function<void()> callback,
                                              bool independentOfTimeScale) {
  auto sequence = std::make_shared<Sequence>();
  sequence->AppendInterval(delay);
  sequence->OnComplete(std::move(callback));
  sequence->SetUpdate(independentOfTimeScale);
  Play(sequence);
  return sequence;
}

std::shared_ptr<Sequence> Tweens::NewSequence() {
  auto sequence = std::make_shared<Sequence>();
  Play(sequence);
  return sequence;
}

void Tweens::Play(const std::shared_ptr<Tween>& tween) {
  SHELL_ASSERT_MAIN_THREAD();
  if (!tween || !tween->isActive() || tween->inRunner_ || tween->parent_ != nullptr) return;
  EnsureHook();
  tween->inRunner_ = true;
  TheRunner().pending[Index(tween->updateType_)].push_back(tween);
}

void Tweens::Moved(Tween& tween, UpdateType before) {
  if (!tween.inRunner_) return;
  Runner& r = TheRunner();
  for (List* list : {&r.pending[Index(before)], &r.active[Index(before)]}) {
    for (size_t i = list->size(); i-- > 0;) {
      if ((*list)[i].get() != &tween) continue;
      std::shared_ptr<Tween> held = (*list)[i];
      // A list being stepped keeps its slots; the step skips a tween of another type.
      if (r.stepping > 0 && list == &r.active[Index(before)]) {
        r.pending[Index(tween.updateType_)].push_back(held);
        return;
      }
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      r.pending[Index(tween.updateType_)].push_back(std::move(held));
      return;
    }
  }
}

int Tweens::Complete(const Object* target) {
  SHELL_ASSERT_MAIN_THREAD();
  return ForEach(ByTarget(target), [](Tween& t) { t.Complete(); });
}
int Tweens::Kill(const Object* target, bool complete) {
  SHELL_ASSERT_MAIN_THREAD();
  return ForEach(ByTarget(target), [complete](Tween& t) { t.Kill(complete); });
}
int Tweens::Pause(const Object* target) {
  return ForEach(ByTarget(target), [](Tween& t) { t.Pause(); });
}
int Tweens::PlayTarget(const Object* target) {
  return ForEach(ByTarget(target), [](Tween& t) { t.Play(); });
}
int Tweens::Restart(const Object* target) {
  return ForEach(ByTarget(target), [](Tween& t) { t.Restart(); });
}
int Tweens::Rewind(const Object* target) {
  return ForEach(ByTarget(target), [](Tween& t) { t.Rewind(); });
}
int Tweens::TogglePause(const Object* target) {
  return ForEach(ByTarget(target), [](Tween& t) { t.TogglePause(); });
}
int Tweens::CompleteById(const std::string& id) {
  return ForEach(ById(id), [](Tween& t) { t.Complete(); });
}
int Tweens::KillById(const std::string& id, bool complete) {
  return ForEach(ById(id), [complete](Tween& t) { t.Kill(complete); });
}
int Tweens::PauseById(const std::string& id) {
  return ForEach(ById(id), [](Tween& t) { t.Pause(); });
}
int Tweens::PlayById(const std::string& id) {
  return ForEach(ById(id), [](Tween& t) { t.Play(); });
}
int Tweens::RestartById(const std::string& id) {
  return ForEach(ById(id), [](Tween& t) { t.Restart(); });
}
int Tweens::RewindById(const std::string& id) {
  return ForEach(ById(id), [](Tween& t) { t.Rewind(); });
}
int Tweens::TogglePauseById(const std::string& id) {
  return ForEach(ById(id), [](Tween& t) { t.TogglePause(); });
}
int Tweens::CompleteAll() {
  return ForEach(Any(), [](Tween& t) { t.Complete(); });
}
int Tweens::KillAll(bool complete) {
  return ForEach(Any(), [complete](Tween& t) { t.Kill(complete); });
}
int Tweens::PauseAll() {
  return ForEach(Any(), [](Tween& t) { t.Pause(); });
}
int Tweens::PlayAll() {
  return ForEach(Any(), [](Tween& t) { t.Play(); });
}

bool Tweens::IsTweening(const Object* target) {
  return !TweensOf(target).empty();
}
bool Tweens::IsTweeningById(const std::string& id) {
  return !TweensById(id).empty();
}

std::vector<std::shared_ptr<Tween>> Tweens::TweensOf(const Object* target) {
  std::vector<std::shared_ptr<Tween>> found;
  ForEach(ByTarget(target), [&found](Tween& t) { found.push_back(t.shared_from_this()); });
  return found;
}
std::vector<std::shared_ptr<Tween>> Tweens::TweensById(const std::string& id) {
  std::vector<std::shared_ptr<Tween>> found;
  ForEach(ById(id), [&found](Tween& t) { found.push_back(t.shared_from_this()); });
  return found;
}

int Tweens::ActiveCount() {
  return ForEach(Any(), [](Tween&) {});
}
int Tweens::PlayingCount() {
  int count = 0;
  ForEach(Any(), [&count](Tween& t) { count += t.IsPlaying() ? 1 : 0; });
  return count;
}

void Tweens::SetDefaultEase(Ease ease) {
  TheRunner().settings.ease = ease;
}
Ease Tweens::DefaultEase() {
  return TheRunner().settings.ease;
}
void Tweens::SetDefaultAutoKill(bool autoKill) {
  TheRunner().settings.autoKill = autoKill;
}
bool Tweens::DefaultAutoKill() {
  return TheRunner().settings.autoKill;
}
void Tweens::SetDefaultAutoPlay(AutoPlay autoPlay) {
  TheRunner().settings.autoPlay = autoPlay;
}
AutoPlay Tweens::DefaultAutoPlay() {
  return TheRunner().settings.autoPlay;
}
void Tweens::SetTimeScale(double scale) {
  TheRunner().settings.timeScale = std::max(0.0, scale);
}
double Tweens::TimeScale() {
  return TheRunner().settings.timeScale;
}
void Tweens::SetLogBehaviour(LogBehaviour behaviour) {
  TheRunner().settings.log = behaviour;
}
LogBehaviour Tweens::GetLogBehaviour() {
  return TheRunner().settings.log;
}
void Tweens::SetFixedStep(double seconds) {
  if (seconds > 0) TheRunner().settings.fixedStep = seconds;
}
double Tweens::FixedStep() {
  return TheRunner().settings.fixedStep;
}
void Tweens::SetRandomSeed(uint64_t seed) {
  TheRunner().seeds.Seed(seed);
}
uint64_t Tweens::NextSeed() {
  return TheRunner().seeds.Next();
}

void Tweens::Warn(const std::string& message) {
  if (TheRunner().settings.log != LogBehaviour::ErrorsOnly) Debug::LogWarning("tweens: " + message);
}

void Tweens::Note(const std::string& message) {
  if (TheRunner().settings.log == LogBehaviour::Verbose) Debug::Log("tweens: " + message);
}

void Tweens::Update(double deltaTime) {
  Update(UpdateType::Normal, deltaTime, deltaTime);
}

void Tweens::Update(UpdateType type, double scaledDelta, double unscaledDelta) {
  SHELL_ASSERT_MAIN_THREAD();
  Runner& r = TheRunner();
  const size_t index = Index(type);
  List& list = r.active[index];
  List& pending = r.pending[index];
  if (!pending.empty()) {
    list.insert(list.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
    pending.clear();
  }
  const double scale = r.settings.timeScale;
  const double scaled = scaledDelta * scale;
  const double unscaled = unscaledDelta * scale;
  bool dropped = false;
  ++r.stepping;
  // By index, without a copy: tweens made now wait in `pending`, and a cleared list is kept in the
  // graveyard until the step is over, so the tween being stepped stays alive.
  for (size_t i = 0; i < list.size(); ++i) {
    Tween* t = list[i].get();
    if (!t->alive_ || t->parent_ != nullptr || Index(t->updateType_) != index) {
      dropped = true;
      continue;
    }
    if (!t->playing_) continue;
    // Writing into a destroyed object would fail on every frame; its tweens simply end.
    if (t->TargetGone()) {
      Note("a tween ended with its destroyed target");
      t->Die();
      dropped = true;
      continue;
    }
    try {
      t->Advance(t->independent_ ? unscaled : scaled);
    } catch (const std::exception& e) {
      Debug::LogException(std::string("a tween failed and was stopped: ") + DescribeException(e));
      try {
        t->Die();
      } catch (const std::exception& killed) {
        Debug::LogException(std::string("a tween's kill callback failed: ") + DescribeException(killed));
      }
    }
    dropped = dropped || !t->alive_;
  }
  --r.stepping;
  if (r.stepping == 0) r.graveyard.clear();
  if (dropped) {
    std::erase_if(list, [index](const std::shared_ptr<Tween>& t) {
      bool gone = !t->alive_ || t->parent_ != nullptr;
      if (gone) t->inRunner_ = false;
      return gone || Index(t->updateType_) != index;
    });
  }
}

void Tweens::Clear() {
  Runner& r = TheRunner();
  for (size_t i = 0; i < 3; ++i) {
    for (List* list : {&r.active[i], &r.pending[i]}) {
      for (auto& t : *list)
        t->inRunner_ = false;
      if (r.stepping > 0) {
        r.graveyard.push_back(std::move(*list));
      }
      list->clear();
    }
  }
  r.fixedTime = 0;
  r.settings = Settings{};
  r.seeds = TweenRandom();
}

}  // namespace engine
