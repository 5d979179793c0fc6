// Tween settings and control on the manual clock: loops of each type, delays, from and relative
// values, shared parameters, the library's operations by id and target, update phases and time
// scales, virtual tweens, and tweens whose target is destroyed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::LoopType;
using engine::Tweens;
using engine::UpdateType;
using engine::Vector3;

namespace {

class TweenControl : public TweenFixture {
 protected:
  void SetUp() override {
    TweenFixture::SetUp();
    Frame(0);
  }
  // Both lambdas reach the fixture's x through `this`, so tweens made here share one value. Two
  // that run at the same time overwrite each other.
  std::shared_ptr<engine::FloatTween> To(float end, float duration) {
    return Tweens::To<float>([this] { return x; }, [this](float v) { x = v; }, end, duration);
  }
  float x = 0;
};

TEST_F(TweenControl, LoopTypesContinueAsTheySay) {
  struct Case {
    LoopType type;
    // x at 0.5, 1.5, 2.5 and 3 seconds of a 0 → 10 tween of 1 s looped three times.
    float at[4];
  };
  // Restart and Yoyo agree at these times because 5 is the middle in both directions and a third
  // yoyo loop runs forwards. The check at 1.25 s after the loop tells them apart. Incremental adds
  // 10 a loop: 5, 15, 25, then 30.
  const Case cases[] = {
      {LoopType::Restart, {5, 5, 5, 10}},
      {LoopType::Yoyo, {5, 5, 5, 10}},
      {LoopType::Incremental, {5, 15, 25, 30}},
  };
  for (const auto& c : cases) {
    // The tween takes its start from x, so what the last case left behind has to be cleared first.
    x = 0;
    int steps = 0;
    auto t = To(10, 1);
    t->SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
    const double times[] = {0.5, 1.5, 2.5, 3};
    double now = 0;
    for (int i = 0; i < 4; ++i) {
      // Frame takes a step, not a time, so the difference is passed: 0.5, 1, 1 and 0.5. The two
      // middle steps each cross the end of a loop within one frame.
      Frame(times[i] - now);
      now = times[i];
      EXPECT_FLOAT_EQ(x, c.at[i]) << "loop type " << static_cast<int>(c.type) << " at " << now;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(t->CompletedLoops(), 3);
    EXPECT_FALSE(t->isActive());
  }
  // A yoyo's even loops run backwards.
  x = 0;
  auto yoyo = To(10, 1);
  yoyo->SetLoops(2, LoopType::Yoyo);
  // A quarter into the backward loop puts x at three quarters of the way, 7.5. Elapsed counts
  // across both loops unless told false, when it gives the 0.25 within the current one.
  Frame(1.25);
  EXPECT_FLOAT_EQ(x, 7.5f);
  EXPECT_DOUBLE_EQ(yoyo->Elapsed(), 1.25);
  EXPECT_DOUBLE_EQ(yoyo->Elapsed(false), 0.25);
  EXPECT_DOUBLE_EQ(yoyo->Duration(), 2);
  EXPECT_DOUBLE_EQ(yoyo->Duration(false), 1);
}

TEST_F(TweenControl, EndlessLoopsGoOnUntilCompleted) {
  auto t = To(10, 1);
  t->SetLoops(-1, LoopType::Incremental);
  EXPECT_TRUE(std::isinf(t->Duration()));
  // One long frame has to get through five whole loops and half of the sixth: 5 * 10 + 5 = 55.
  Frame(5.5);
  EXPECT_FLOAT_EQ(x, 55);
  EXPECT_EQ(t->CompletedLoops(), 5);
  // An endless tween has no last loop to jump to, so completing it finishes the sixth, at 60, and
  // auto-kill then removes it.
  t->Complete();
  EXPECT_FLOAT_EQ(x, 60) << "the current loop ends";
  EXPECT_FALSE(t->isActive());
}

TEST_F(TweenControl, DelayFromRelativeAndEaseSettings) {
  x = 10;
  auto relative = To(5, 1);
  // Relative makes the 5 a distance, so x goes from 10 to 15. After the delay, half of the second
  // gives InQuad 0.25, and 10 + 0.25 * 5 is 11.25.
  relative->SetRelative().SetDelay(0.5f).SetEase(engine::Ease::InQuad);
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 10) << "still waiting";
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 11.25f) << "a quarter of the way by InQuad";
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 15);

  auto from = To(0, 1);
  // From turns the tween round: the given 0 becomes the start and the present 15 the end.
  from->From();
  EXPECT_FLOAT_EQ(x, 0) << "from shows its start at once";
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 7.5f);
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 15);

  auto curved = To(25, 1);
  // The curve jumps from 0 to 1 past the middle, so x holds 15 at 0.25 and is already 25 at 0.75,
  // before the tween is over.
  curved->SetEase(engine::EaseFactory::FromCurve([](double t) { return t > 0.5 ? 1.0 : 0.0; }));
  Frame(0.25);
  EXPECT_FLOAT_EQ(x, 15);
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 25);
}

TEST_F(TweenControl, PlayPauseGotoRewindRestartCompleteAndKill) {
  std::vector<std::string> journal;
  auto t = To(10, 1);
  // With auto-kill off the tween outlives Complete, which the Restart and Rewind below depend on.
  t->SetAutoKill(false)
      .OnPlay([&] { journal.push_back("play"); })
      .OnPause([&] { journal.push_back("pause"); })
      .OnRewind([&] { journal.push_back("rewind"); })
      .OnStart([&] { journal.push_back("start"); })
      .OnComplete([&] { journal.push_back("complete"); })
      .OnKill([&] { journal.push_back("kill"); });
  Frame(0.25);
  t->Pause();
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 2.5f);
  EXPECT_FALSE(t->IsPlaying());
  t->TogglePause();
  Frame(0.25);
  EXPECT_FLOAT_EQ(x, 5);
  // Goto places the tween and leaves it stopped unless the second argument is true. Neither jump
  // adds a line to the journal.
  t->Goto(0.8);
  EXPECT_FLOAT_EQ(x, 8);
  EXPECT_FALSE(t->IsPlaying());
  t->Goto(0.1, true);
  // From 0.1 another 0.1 s leads to 0.2, so x is 2.
  Frame(0.1);
  EXPECT_FLOAT_EQ(x, 2);
  t->Complete();
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_TRUE(t->isActive());
  t->Restart();
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 5);
  t->Rewind();
  EXPECT_FLOAT_EQ(x, 0);
  // Killing with true completes first, so x jumps from 0 to 10 and "complete" is noted before
  // "kill".
  t->Kill(true);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FALSE(t->isActive());
  // "start" appears once although the tween is restarted, while Restart itself shows up as a
  // "rewind" followed by a "play".
  EXPECT_EQ(journal, (std::vector<std::string>{"play", "start", "pause", "play", "complete", "rewind", "play",
                                               "rewind", "complete", "kill"}));
}

TEST_F(TweenControl, LibraryOperationsFindTweensByIdAndTarget) {
  auto owner = engine::GameObject::Create("Owner");
  engine::TweenParams shared;
  shared.id = "wave";
  shared.loops = 2;
  shared.ease = engine::Ease::OutQuad;
  auto a = To(1, 1);
  auto b = To(2, 1);
  auto c = To(3, 1);
  a->SetAs(shared);
  // Settings can be taken from another tween as well, so `b` ends up with the shared id, loops and
  // ease by way of `a`.
  b->SetAs(*a);
  c->SetTarget(owner);
  EXPECT_EQ(b->id(), "wave");
  EXPECT_EQ(b->loops(), 2);
  EXPECT_EQ(b->ease(), engine::Ease::OutQuad);
  EXPECT_TRUE(Tweens::IsTweeningById("wave"));
  // These calls return how many tweens they affected. `a` and `b` carry the id, so `c` alone is
  // left playing.
  EXPECT_EQ(Tweens::PauseById("wave"), 2);
  EXPECT_EQ(Tweens::PlayingCount(), 1);
  EXPECT_EQ(Tweens::PlayById("wave"), 2);
  EXPECT_EQ(Tweens::Pause(owner.get()), 1);
  EXPECT_EQ(Tweens::PlayingCount(), 2);
  EXPECT_EQ(Tweens::KillById("wave"), 2);
  EXPECT_EQ(Tweens::KillById("wave"), 0);
  // A paused tween still counts as one of its target's tweens.
  EXPECT_EQ(Tweens::TweensOf(owner.get()).size(), 1u);
  EXPECT_EQ(Tweens::Kill(owner.get(), true), 1);
  EXPECT_FLOAT_EQ(x, 3) << "killed with completion";
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Records what the frame's phases see of a value that tweens write.
class Watcher : public engine::Behaviour {
 public:
  // Has to be set before the first frame, since both phase methods read through it without a
  // check.
  const float* value = nullptr;
  std::vector<float> updates, lates;
  void Update() override { updates.push_back(*value); }
  void LateUpdate() override { lates.push_back(*value); }
};

TEST_F(TweenControl, UpdateTypesStepInTheirPhases) {
  auto watcher = engine::GameObject::Create("Watcher")->AddComponent<Watcher>();
  watcher->value = &x;
  std::vector<float> laidOut;
  engine::Engine::AddHook(engine::FramePhase::Layout, [&] { laidOut.push_back(x); });
  // A late tween steps between LateUpdate and layout. In the first frame the watcher therefore
  // sees 0 twice and layout sees 5; in the second they see 5 and 10.
  To(10, 1)->SetUpdate(UpdateType::Late);
  Frame(0.5);
  Frame(0.5);
  EXPECT_EQ(watcher->updates, (std::vector<float>{0, 5}));
  EXPECT_EQ(watcher->lates, (std::vector<float>{0, 5})) << "late tweens step after LateUpdate";
  EXPECT_EQ(laidOut, (std::vector<float>{5, 10})) << "and before layout";

  // Steps of 0.1 fit twice into 0.25, leaving 0.05. The next frame has 0.25 + 0.05, three steps,
  // so five steps in all bring x to 0.5.
  Tweens::SetFixedStep(0.1);
  x = 0;
  To(1, 1)->SetUpdate(UpdateType::Fixed);
  Frame(0.25);
  EXPECT_FLOAT_EQ(x, 0.2f) << "two whole steps";
  Frame(0.25);
  EXPECT_FLOAT_EQ(x, 0.5f) << "the rest of the last frame counts";
}

TEST_F(TweenControl, TimeScalesAndVirtualTweens) {
  float followed = 0, virtualValue = -1;
  auto independent = Tweens::To<float>([&] { return followed; }, [&](float v) { followed = v; }, 10, 1);
  // True takes the tween off the game's time scale, so it moves on while the others stand still.
  independent->SetUpdate(true);
  To(10, 1);
  Tweens::Float(100, 200, 1, [&](float v) { virtualValue = v; });
  int called = 0;
  Tweens::DelayedCall(0.5f, [&] { ++called; });
  engine::Time::SetTimeScale(0);
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 0) << "game time stands still";
  EXPECT_FLOAT_EQ(followed, 5);
  EXPECT_EQ(called, 1) << "delayed calls ignore the time scale unless told otherwise";
  engine::Time::SetTimeScale(1);
  // The library's own scale doubles the 0.25 s frame to 0.5 s. The tweens of x and of the virtual
  // value have not moved so far, which puts both at their middle: 5 and 150.
  Tweens::SetTimeScale(2);
  Frame(0.25);
  EXPECT_FLOAT_EQ(x, 5);
  EXPECT_FLOAT_EQ(virtualValue, 150);
}

TEST_F(TweenControl, ATweenWhoseTargetIsDestroyedIsKilledWithoutError) {
  auto mover = engine::GameObject::Create("Mover");
  bool completed = false, killed = false;
  auto move = engine::TransformTweens::Move(mover->transform(), Vector3(10, 0, 0), 1);
  move->OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
  // Inside a sequence the dead tween drops out and the sequence goes on.
  auto other = engine::GameObject::Create("Other");
  auto s = Tweens::NewSequence();
  // The two items run side by side, so the tween of x shows whether the sequence carries on once
  // the other item has lost its target.
  s->Append(engine::TransformTweens::LocalMove(other->transform(), Vector3(0, 4, 0), 1)).Join(To(10, 1));
  Frame(0.5);
  EXPECT_FLOAT_EQ(mover->transform()->position().x, 5);
  engine::GameObject::Destroy(mover);
  engine::GameObject::Destroy(other);
  Frame(0.25);
  // The tween is killed without being completed, so owners can tell a lost target from a finished
  // move by which callback ran.
  EXPECT_FALSE(move->isActive());
  EXPECT_TRUE(killed);
  EXPECT_FALSE(completed);
  EXPECT_FLOAT_EQ(x, 7.5f);
  Frame(0.25);
  EXPECT_FLOAT_EQ(x, 10);
  // The message is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenControl, AutoPlayAndAutoKillDefaults) {
  // With this default sequences start by themselves and a plain tween waits for Play, so x stays
  // at 0 through the first half second. Both defaults are set before the tweens are made.
  Tweens::SetDefaultAutoPlay(engine::AutoPlay::AutoPlaySequences);
  Tweens::SetDefaultAutoKill(false);
  auto waiting = To(10, 0.5f);
  auto sequence = Tweens::NewSequence();
  sequence->AppendInterval(0.5f);
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_TRUE(sequence->IsComplete());
  EXPECT_TRUE(sequence->isActive()) << "kept";
  waiting->Play();
  Frame(0.5);
  EXPECT_FLOAT_EQ(x, 10);
}

}  // namespace
