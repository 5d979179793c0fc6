// The tween runner, its frame hooks, the library's operations and settings.
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <array>
#include <cassert>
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

// A tween in a runner list. Armed, the record alone steps the tween: one walk over thousands of
// float tweens then reads small records in order and calls each setter, instead of visiting every
// tween's scattered state, its virtual Apply and its checks. The tween's position lives here while
// armed; anything else that happens to the tween first takes it back (Tween::Settle).
struct TweenStep {
  std::shared_ptr<Tween> tween;
  double position = 0;
  // A step reaching this leaves the record: the end of the loop is near.
  double limit = 0;
  const std::function<void(float)>* write = nullptr;
  float duration = 0;
  float start = 0;
  float change = 0;
  Ease ease = Ease::Linear;
  bool armed = false;
  bool independent = false;
  bool targeted = false;

  explicit TweenStep(std::shared_ptr<Tween> t) : tween(std::move(t)) {}

  // Arms the record when the tween can be stepped from it (after a step of the tween's own).
  void Arm() {
    Tween& t = *tween;
    if (!t.Armable()) return;
    write = t.DirectFloat(start, change);
    if (write == nullptr) return;
    position = t.position_;
    limit = static_cast<double>(t.duration_) * (1 - Tween::END_ALLOWANCE);
    duration = t.duration_;
    ease = t.ease_;
    independent = t.independent_;
    targeted = t.targetKey_ != nullptr;
    t.jumping_ = false;
    t.armed_ = true;
    armed = true;
  }
  void TakeBack() {
    if (!armed) return;
    armed = false;
    tween->position_ = position;
    tween->armed_ = false;
  }
  // Shows the tween at `time` seconds, as ValueTween<float>::Apply does through ShowLoop.
  float Value(double time) const {
    return tweening::Add(start, tweening::Scale(change, EaseValue(ease, time / duration) + 0));
  }
  // After the tween's setter ran: a setter that stopped its own tween leaves its record, and the
  // tween lets go of what it writes through only now that the setter is over.
  static void Shown(Tween& t) {
    if (!t.alive_ && !t.released_) {
      t.released_ = true;
      t.Released();
    }
  }
  // Whether the record leaves list `index` at the end of the step.
  bool Leaves(size_t index) const;
  // A tween whose step threw is logged and stopped; its kill callback failing too is logged as well.
  static void StopFailed(Tween& t, const std::exception& e) {
    Debug::LogException(std::string("a tween failed and was stopped: ") + DescribeException(e));
    try {
      t.Die();
    } catch (const std::exception& killed) {
      Debug::LogException(std::string("a tween's kill callback failed: ") + DescribeException(killed));
    }
  }
};

namespace {

constexpr double DEFAULT_FIXED_STEP = 0.02;
constexpr int MAX_FIXED_STEPS = 8;
// How many records ahead the walk asks for the setter it will call.
constexpr size_t PREFETCH_AHEAD = 16;

struct Settings {
  Ease ease = Ease::Linear;
  bool autoKill = true;
  AutoPlay autoPlay = AutoPlay::All;
  double timeScale = 1;
  LogBehaviour log = LogBehaviour::Default;
  double fixedStep = DEFAULT_FIXED_STEP;
};

using List = std::vector<std::shared_ptr<Tween>>;
using Steps = std::vector<TweenStep>;

struct Runner {
  // By update type: the tweens that step, and those made since the last step of their type.
  std::array<Steps, 3> active;
  std::array<List, 3> pending;
  // Lists cleared while they were being stepped, kept until the step is over.
  std::vector<Steps> graveyard;
  std::vector<List> pendingGraveyard;
  int stepping = 0;
  // Lists with tweens to drop once no step is running: a step nested in a setter or a callback
  // leaves the lists' slots alone, as the steps around it walk them by index.
  std::array<bool, 3> dropped{};
  // The tween whose setter the runner is calling from its record.
  const Tween* showing = nullptr;
  // Tweens held elsewhere outlive the runner at exit: they take their positions back.
  ~Runner() {
    for (Steps& list : active) {
      for (TweenStep& s : list)
        s.TakeBack();
    }
  }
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

// Takes every armed tween's position back, before a list is forgotten.
void TakeBackAll(Steps& list) {
  for (TweenStep& s : list)
    s.TakeBack();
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
    TakeBackAll(r.active[i]);
    if (r.stepping > 0) {
      r.graveyard.push_back(std::move(r.active[i]));
      r.pendingGraveyard.push_back(std::move(r.pending[i]));
    }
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
  auto consider = [&](const std::shared_ptr<Tween>& t) {
    if (!Dropped(t) && match(*t)) matching.push_back(t);
  };
  for (size_t i = 0; i < 3; ++i) {
    for (const TweenStep& s : r.active[i])
      consider(s.tween);
    for (const auto& t : r.pending[i])
      consider(t);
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
  List& pending = r.pending[Index(before)];
  for (size_t i = pending.size(); i-- > 0;) {
    if (pending[i].get() != &tween) continue;
    std::shared_ptr<Tween> held = std::move(pending[i]);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    r.pending[Index(tween.updateType_)].push_back(std::move(held));
    return;
  }
  Steps& active = r.active[Index(before)];
  for (size_t i = active.size(); i-- > 0;) {
    if (active[i].tween.get() != &tween) continue;
    // A list being stepped keeps its slots; the step skips a tween of another type.
    if (r.stepping > 0) {
      r.pending[Index(tween.updateType_)].push_back(active[i].tween);
      return;
    }
    std::shared_ptr<Tween> held = std::move(active[i].tween);
    active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t j = i; j < active.size(); ++j)
      active[j].tween->slot_ = j;
    r.pending[Index(tween.updateType_)].push_back(std::move(held));
    return;
  }
}

void Tweens::Disarm(Tween& tween) {
  Steps& list = TheRunner().active[Index(tween.updateType_)];
  assert(tween.slot_ < list.size() && list[tween.slot_].tween.get() == &tween);
  list[tween.slot_].TakeBack();
}

double Tweens::ArmedPosition(const Tween& tween) {
  const Steps& list = TheRunner().active[Index(tween.updateType_)];
  assert(tween.slot_ < list.size() && list[tween.slot_].tween.get() == &tween);
  return list[tween.slot_].position;
}

bool Tweens::Showing(const Tween& tween) {
  return TheRunner().showing == &tween;
}

bool TweenStep::Leaves(size_t index) const {
  // An armed tween is alive and in its list: the walk need not visit it again.
  if (armed) return false;
  Tween& t = *tween;
  const bool gone = !t.alive_ || t.parent_ != nullptr;
  if (gone) t.inRunner_ = false;
  return gone || Index(t.updateType_) != index;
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
  Steps& list = r.active[index];
  List& pending = r.pending[index];
  if (!pending.empty()) {
    list.reserve(list.size() + pending.size());
    for (auto& t : pending) {
      t->slot_ = list.size();
      list.emplace_back(std::move(t));
    }
    pending.clear();
  }
  const double scale = r.settings.timeScale;
  const double scaled = scaledDelta * scale;
  const double unscaled = unscaledDelta * scale;
  bool dropped = false;
  ++r.stepping;
  // By index, without a copy: tweens made now wait in `pending`, slots stay where they are until
  // the outermost step is over, and a cleared list is kept in the graveyard until then, so the
  // tween being stepped stays alive. Setters and callbacks may run any of this, so the list is read
  // again after each.
  for (size_t i = 0; i < list.size(); ++i) {
    TweenStep& s = list[i];
    Tween* t = s.tween.get();
    // The setters live in the tweens, spread over the heap: asking for one a few records ahead
    // lets the walk go on while it arrives.
    if (i + PREFETCH_AHEAD < list.size()) __builtin_prefetch(list[i + PREFETCH_AHEAD].write);
    if (s.armed) {
      const double position = s.position + (s.independent ? unscaled : scaled);
      if (position < s.limit && !(s.targeted && t->TargetGone())) {
        s.position = position;
        const float value = s.Value(position);
        const std::function<void(float)>& write = *s.write;
        struct Showing {
          Runner& r;
          const Tween* outer;
          Showing(Runner& runner, const Tween* t) : r(runner), outer(runner.showing) { r.showing = t; }
          ~Showing() { r.showing = outer; }
        };
        try {
          Showing showing(r, t);
          write(value);
        } catch (const std::exception& e) {
          TweenStep::StopFailed(*t, e);
        }
        if (i >= list.size() || list[i].tween.get() != t || !list[i].armed) {
          TweenStep::Shown(*t);
          dropped = dropped || !t->alive_;
        }
        continue;
      }
      // Its end or its destroyed target: the tween's own step sees to it.
      s.TakeBack();
    }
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
      TweenStep::StopFailed(*t, e);
    }
    if (!t->alive_) {
      dropped = true;
    } else if (i < list.size() && list[i].tween.get() == t && Index(t->updateType_) == index) {
      list[i].Arm();
    }
  }
  if (dropped) r.dropped[index] = true;
  --r.stepping;
  if (r.stepping > 0) return;
  r.graveyard.clear();
  r.pendingGraveyard.clear();
  for (size_t k = 0; k < 3; ++k) {
    if (!r.dropped[k]) continue;
    r.dropped[k] = false;
    Steps& steps = r.active[k];
    size_t kept = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].Leaves(k)) continue;
      if (kept != i) {
        steps[kept] = std::move(steps[i]);
        steps[kept].tween->slot_ = kept;
      }
      ++kept;
    }
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(kept), steps.end());
  }
}

void Tweens::Clear() {
  Runner& r = TheRunner();
  for (size_t i = 0; i < 3; ++i) {
    TakeBackAll(r.active[i]);
    for (TweenStep& s : r.active[i])
      s.tween->inRunner_ = false;
    for (auto& t : r.pending[i])
      t->inRunner_ = false;
    if (r.stepping > 0) {
      r.graveyard.push_back(std::move(r.active[i]));
      r.pendingGraveyard.push_back(std::move(r.pending[i]));
    }
    r.active[i].clear();
    r.pending[i].clear();
  }
  r.dropped = {};
  r.fixedTime = 0;
  r.settings = Settings{};
  r.seeds = TweenRandom();
}

}  // namespace engine
