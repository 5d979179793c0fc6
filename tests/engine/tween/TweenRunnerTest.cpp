// The runner's walk over running float tweens, stepped from its own records once they have started:
// tweens stopped, changed, cleared or made by a setter in the middle of that walk, a setter that
// stops its own tween or fails, and the state of a tween read and changed between frames.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::FloatTween;
using engine::Tweens;

namespace {

constexpr int COUNT = 5;

// Five tweens 0 -> 10 over 1 s, linear, stepped twice (to 2) before each test: the second step
// already runs from the runner's records. A setter runs its tween's action once, after writing.
class TweenRunnerTest : public TweenFixture {
 protected:
  void SetUp() override {
    TweenFixture::SetUp();
    values = {};
    writes = {};
    kills = {};
    actions = {};
    Frame(0);
    for (int i = 0; i < COUNT; ++i)
      tweens[i] = Make(i);
    Frame(0.1);
    Frame(0.1);
  }

  std::shared_ptr<FloatTween> Make(int i) {
    auto tween = Tweens::To<float>([this, i] { return values[i]; },
                                   [this, i](float v) {
                                     values[i] = v;
                                     ++writes[i];
                                     if (actions[i]) {
                                       auto action = std::move(actions[i]);
                                       actions[i] = nullptr;
                                       action();
                                     }
                                   },
                                   10, 1);
    tween->OnKill([this, i] { ++kills[i]; });
    return tween;
  }

  std::array<std::shared_ptr<FloatTween>, COUNT> tweens;
  std::array<float, COUNT> values{};
  std::array<int, COUNT> writes{};
  std::array<int, COUNT> kills{};
  std::array<std::function<void()>, COUNT> actions;
};

TEST_F(TweenRunnerTest, ASetterChangingATweenOfTheSameWalk) {
  struct Case {
    const char* name;
    int actor, victim;
    std::function<void(FloatTween&)> act;
    // The victim's value after the frame of the action (0.3 s) and after the next one (0.4 s).
    float during, after;
    bool active;
  };
  const Case cases[] = {
      {"kill a later tween", 2, 4, [](FloatTween& t) { t.Kill(); }, 2, 2, false},
      {"kill an earlier tween", 2, 0, [](FloatTween& t) { t.Kill(); }, 3, 3, false},
      {"kill its own tween", 2, 2, [](FloatTween& t) { t.Kill(); }, 3, 3, false},
      {"pause a later tween", 2, 4, [](FloatTween& t) { t.Pause(); }, 2, 2, true},
      {"complete a later tween", 2, 4, [](FloatTween& t) { t.Complete(); }, 10, 10, false},
      {"rewind a later tween", 2, 4, [](FloatTween& t) { t.Rewind(); }, 0, 0, true},
      // Shown at once where it is sent, then stepped on when the walk reaches it.
      {"send a later tween on", 2, 4, [](FloatTween& t) { t.Goto(0.5, true); }, 6, 7, true},
      {"send an earlier tween on", 2, 0, [](FloatTween& t) { t.Goto(0.5, true); }, 5, 6, true},
      {"ease a later tween", 2, 4, [](FloatTween& t) { t.SetEase(engine::Ease::InQuad); }, 0.9f, 1.6f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    FloatTween& victim = *tweens[c.victim];
    actions[c.actor] = [&] { c.act(victim); };
    Frame(0.1);
    EXPECT_FLOAT_EQ(values[c.victim], c.during);
    Frame(0.1);
    EXPECT_FLOAT_EQ(values[c.victim], c.after);
    EXPECT_EQ(victim.isActive(), c.active);
    EXPECT_EQ(kills[c.victim], c.active ? 0 : 1);
    for (int i = 0; i < COUNT; ++i) {
      if (i != c.victim) {
        EXPECT_FLOAT_EQ(values[i], 4) << "tween " << i;
      }
    }
    EXPECT_EQ(Tweens::ActiveCount(), c.active ? COUNT : COUNT - 1);
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(TweenRunnerTest, ASetterStoppingItsTweenRunsOnAndIsLetGoOfAfterwards) {
  // What a setter holds is destroyed with the setter, which must outlive its own call.
  auto token = std::make_shared<int>(7);
  long usesInSetter = 0;
  int seen = 0;
  std::shared_ptr<FloatTween> self;
  self = Tweens::To<float>([] { return 0.0f; },
                           [&, held = token](float v) {
                             if (v < 3) return;
                             self->Kill();
                             usesInSetter = token.use_count();
                             seen = *held;
                           },
                           10, 1);
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(token.use_count(), 2);
  Frame(0.1);
  EXPECT_EQ(usesInSetter, 2) << "the setter was let go of while it ran";
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(token.use_count(), 1) << "the tween lets go of its setter once it is over";
  EXPECT_FALSE(self->isActive());

  // Killed by an earlier tween's setter before its own turn: let go of at once, never called.
  seen = 0;
  auto later = Tweens::To<float>([] { return 0.0f; }, [&, held = token](float) { seen = *held; }, 10, 1);
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(token.use_count(), 2);
  seen = 0;
  actions[0] = [&] { later->Kill(); };
  Frame(0.1);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(Tweens::ActiveCount(), COUNT);
}

TEST_F(TweenRunnerTest, AClearFromASetterEndsTheWalk) {
  actions[2] = [] { Tweens::Clear(); };
  Frame(0.1);
  EXPECT_FLOAT_EQ(values[2], 3);
  EXPECT_FLOAT_EQ(values[3], 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  Frame(0.1);
  EXPECT_EQ(writes[0], 3);
  EXPECT_EQ(writes[4], 2);
  // Forgotten where they were.
  EXPECT_DOUBLE_EQ(tweens[0]->elapsed(), 0.3);
  EXPECT_DOUBLE_EQ(tweens[4]->elapsed(), 0.2);
  // The runner goes on with the tweens made afterwards.
  float later = 0;
  Tweens::To<float>([&] { return later; }, [&](float v) { later = v; }, 10, 1);
  Frame(0.1);
  Frame(0.1);
  EXPECT_FLOAT_EQ(later, 2);
}

TEST_F(TweenRunnerTest, ATweenMadeByASetterMovesOnTheNextFrame) {
  float made = -1;
  actions[2] = [&] { Tweens::To<float>([] { return 0.0f; }, [&](float v) { made = v; }, 10, 1); };
  Frame(0.1);
  EXPECT_FLOAT_EQ(made, -1);
  Frame(0.1);
  EXPECT_FLOAT_EQ(made, 1);
  Frame(0.1);
  EXPECT_FLOAT_EQ(made, 2);
  EXPECT_FLOAT_EQ(values[4], 5);
}

TEST_F(TweenRunnerTest, ASetterFailingOnALaterStepStopsOnlyItsTween) {
  actions[1] = [] { throw std::runtime_error("widget gone"); };
  Frame(0.1);
  EXPECT_FALSE(tweens[1]->isActive());
  EXPECT_EQ(kills[1], 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("widget gone"), std::string::npos);
  Frame(0.1);
  EXPECT_EQ(writes[1], 3);
  EXPECT_FLOAT_EQ(values[0], 4);
  EXPECT_FLOAT_EQ(values[2], 4);
  EXPECT_EQ(Tweens::ActiveCount(), COUNT - 1);
}

TEST_F(TweenRunnerTest, StateReadAndChangedBetweenFrames) {
  FloatTween& t = *tweens[0];
  EXPECT_DOUBLE_EQ(t.elapsed(), 0.2);
  EXPECT_DOUBLE_EQ(t.Elapsed(false), 0.2);
  Frame(0.1);
  EXPECT_DOUBLE_EQ(t.Elapsed(), 0.3);

  // Paused and played again, it goes on from where it stood.
  t.Pause();
  Frame(0.1);
  EXPECT_FLOAT_EQ(values[0], 3);
  t.Play();
  Frame(0.1);
  EXPECT_FLOAT_EQ(values[0], 4);

  // Sent elsewhere, it goes on from there.
  t.Goto(0.5, true);
  Frame(0.1);
  EXPECT_FLOAT_EQ(values[0], 6);

  // An update callback set while it runs is called from the next step on.
  int updates = 0;
  tweens[1]->OnUpdate([&] { ++updates; });
  Frame(0.1);
  Frame(0.1);
  EXPECT_EQ(updates, 2);

  // Made independent of the game's time scale while it runs.
  tweens[2]->SetUpdate(true);
  engine::Time::SetTimeScale(0);
  Frame(0.1);
  EXPECT_FLOAT_EQ(values[2], 9);
  EXPECT_FLOAT_EQ(values[3], 8);
  EXPECT_FLOAT_EQ(values[0], 8);
  engine::Time::SetTimeScale(1);

  // Ends on time with its completion callback.
  int completed = 0;
  t.OnComplete([&] { ++completed; });
  Frame(0.2);
  EXPECT_FLOAT_EQ(values[0], 10);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.isActive());
}

TEST_F(TweenRunnerTest, ATargetDestroyedWhileItsTweenRunsEndsIt) {
  auto target = engine::GameObject::Create("Target");
  float v = 0;
  int killed = 0;
  auto tween = Tweens::To<float>([&] { return v; }, [&](float x) { v = x; }, 10, 1, target);
  tween->OnKill([&] { ++killed; });
  Frame(0.1);
  Frame(0.1);
  EXPECT_FLOAT_EQ(v, 2);
  EXPECT_TRUE(Tweens::IsTweening(target.get()));
  engine::GameObject::Destroy(target);
  Frame(0.1);
  EXPECT_FLOAT_EQ(v, 2);
  EXPECT_FALSE(tween->isActive());
  EXPECT_EQ(killed, 1);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
