// Sequences on the manual clock: appends, joins, inserts, callbacks, yoyo and restart loops, nesting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/Errors.h"
#include "engine/tween/Tweens.h"

using engine::LoopType;
using engine::Tweens;

namespace {

class SequenceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame(0);
  }
  // The tweens' getters and setters hold references to the fixture's floats, so they are cleared
  // while those floats still exist.
  void TearDown() override {
    Tweens::Clear();
    EngineTest::TearDown();
  }
  // A linear tween of `value` to `end` over `duration`.
  std::shared_ptr<engine::FloatTween> To(float& value, float end, float duration) {
    // Both lambdas capture the float by reference, so it must outlive the tween. The start value
    // is read when the tween begins, not here, which lets two appended tweens of x follow on from
    // each other.
    return Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  }
  // Moves the clock to `time` seconds after the sequence was made, in frames of 0.25 s.
  void RunTo(double time) {
    // Times are absolute: a second call goes on from where the last one stopped, and a time
    // already passed does nothing. The small margin keeps rounding from adding a frame. A time off
    // the 0.25 grid is overrun, so 0.6 would stop at 0.75.
    while (elapsed + 1e-9 < time) {
      Frame(0.25);
      elapsed += 0.25;
    }
  }
  // Counts the frames run by RunTo; a direct call of Frame does not move it.
  double elapsed = 0;
  float x = 0, y = 0, z = 0;
};

TEST_F(SequenceTest, JoinsInsertsAndYoyoLoopsReachKnownValues) {
  int passes = 0, steps = 0, completions = 0;
  auto s = Tweens::NewSequence();
  s->Append(To(x, 10, 1))         // x over [0, 1]
      .Join(To(y, 5, 1))          // y with it
      .Append(To(x, 20, 1))       // x again over [1, 2], from where the first left it
      .Insert(0.5f, To(z, 4, 1))  // z over [0.5, 1.5]
      .InsertCallback(1, [&] { ++passes; });
  s->SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completions; });
  // The lower-case call gives the length of one loop, the other one the length of both loops
  // together.
  EXPECT_FLOAT_EQ(s->duration(), 2);
  EXPECT_DOUBLE_EQ(s->Duration(), 4);

  struct Step {
    double time;
    float x, y, z;
  };
  // On the way back the sequence's time is 4 minus the clock. At 3.25 that is 0.75, so x is 7.5, y
  // is 3.75 and z, a quarter into its second, is 1.
  const Step steps_[] = {
      {0.25, 2.5f, 1.25f, 0},                                        // z has not begun
      {0.75, 7.5f, 3.75f, 1}, {1.25, 12.5f, 5, 3}, {2.0, 20, 5, 4},  // the end of the first loop
      {2.5, 15, 5, 4},                                               // backwards: the sequence's time is 1.5
      {3.25, 7.5f, 3.75f, 1}, {4.0, 0, 0, 0},                        // back at the start, and complete
  };
  for (const Step& step : steps_) {
    RunTo(step.time);
    EXPECT_FLOAT_EQ(x, step.x) << "at " << step.time;
    EXPECT_FLOAT_EQ(y, step.y) << "at " << step.time;
    EXPECT_FLOAT_EQ(z, step.z) << "at " << step.time;
  }
  // The callback sits at 1, which the yoyo crosses at 1 s going out and at 3 s coming back.
  EXPECT_EQ(passes, 2) << "the callback runs on the way out and on the way back";
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(s->isActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0) << "the items went with their sequence";
}

TEST_F(SequenceTest, RestartLoopsStartOverAndRunCallbacksEachLoop) {
  std::vector<std::string> journal;
  auto s = Tweens::NewSequence();
  // The interval prepended last pushes the earlier items back by 0.5: "start" moves to 0.5, x runs
  // over [0.5, 1.5] and "end" lands at 2, the very end of the loop.
  s->AppendCallback([&] { journal.push_back("start"); })
      .Append(To(x, 10, 1))
      .AppendInterval(0.5f)
      .AppendCallback([&] { journal.push_back("end"); })
      .PrependInterval(0.5f);
  s->SetLoops(2);
  EXPECT_FLOAT_EQ(s->duration(), 2);
  RunTo(1.0);
  EXPECT_FLOAT_EQ(x, 5);
  // This is 0.25 into the second loop, so x must have been put back to 0 even though its own tween
  // has not begun again.
  RunTo(2.25);
  EXPECT_FLOAT_EQ(x, 0) << "the second loop starts over (still in the prepended interval)";
  RunTo(3.0);
  EXPECT_FLOAT_EQ(x, 5);
  RunTo(4.0);
  EXPECT_FLOAT_EQ(x, 10);
  // The final "end" shows that a callback placed exactly at the sequence's end still runs when the
  // last loop finishes.
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "end", "start", "end"}));
}

TEST_F(SequenceTest, NestedSequencesAndDelaysTakeTheirPlace) {
  auto inner = Tweens::NewSequence();
  inner->Append(To(y, 2, 0.5f)).Append(To(y, 4, 0.5f));
  auto outer = Tweens::NewSequence();
  auto delayed = To(x, 8, 1);
  delayed->SetDelay(0.5f);
  // Prepend comes last in the code but plays first and shifts the rest: z over [0, 0.5], the delay
  // of x over [0.5, 1], x over [1, 2] and the inner sequence over [2, 3].
  outer->Append(delayed).Append(inner).Prepend(To(z, 1, 0.5f));
  EXPECT_FLOAT_EQ(outer->duration(), 3);
  RunTo(0.5);
  EXPECT_FLOAT_EQ(z, 1);
  EXPECT_FLOAT_EQ(x, 0) << "x waits out its delay";
  RunTo(1.5);
  EXPECT_FLOAT_EQ(x, 4);
  // A quarter second into the inner sequence, y is half way through its first tween from 0 to 2.
  RunTo(2.25);
  EXPECT_FLOAT_EQ(y, 1);
  RunTo(3.0);
  EXPECT_FLOAT_EQ(y, 4);
  EXPECT_FALSE(outer->isActive());
}

TEST_F(SequenceTest, GotoAndRewindPassCallbacksSilently) {
  int calls = 0;
  auto s = Tweens::NewSequence();
  s->Append(To(x, 10, 1)).InsertCallback(0.5f, [&] { ++calls; }).SetAutoKill(false);
  // The jump crosses the callback at 0.5 without running it and leaves the sequence paused, which
  // is why Play is needed further down.
  s->Goto(0.75);
  EXPECT_FLOAT_EQ(x, 7.5f);
  EXPECT_FALSE(s->IsPlaying());
  s->Rewind();
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_EQ(calls, 0);
  s->Play();
  RunTo(1.0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(s->IsComplete());
  EXPECT_TRUE(s->isActive()) << "kept without auto-kill";
  // Possible because auto-kill is off; a killed sequence could not be played again. The clock
  // stands at 1.0, so RunTo(1.25) is 0.25 into the second run and 1.5 reaches the callback.
  s->Restart();
  RunTo(1.25);
  EXPECT_FLOAT_EQ(x, 2.5f);
  EXPECT_EQ(calls, 1);
  RunTo(1.5);
  EXPECT_EQ(calls, 2);
}

TEST_F(SequenceTest, ItemsAreRefusedOnceTheyOrTheSequenceHaveStarted) {
  auto s = Tweens::NewSequence();
  auto t = To(x, 1, 1);
  s->Append(t);
  EXPECT_THROW(s->Append(t), engine::InvalidOperationException) << "already in a sequence";
  EXPECT_THROW(s->Append(s), engine::InvalidOperationException) << "itself";
  auto other = Tweens::NewSequence();
  // Makes `other` the holder of `s`, so that appending it to `s` below would close a circle.
  other->Append(s);
  EXPECT_THROW(s->Append(other), engine::InvalidOperationException) << "the sequence holding it";
  auto started = To(y, 1, 1);
  // One frame starts both `other` and the free tween `started`, which sets up the next two
  // refusals.
  Frame(0.25);
  EXPECT_THROW(other->Append(To(z, 1, 1)), engine::InvalidOperationException) << "the sequence has started";
  EXPECT_THROW(Tweens::NewSequence()->Append(started), engine::InvalidOperationException)
      << "the tween has started";
  // The kill must have no effect, since the tween belongs to `s` and a sequence controls its own
  // items.
  t->Kill();
  EXPECT_TRUE(t->isActive()) << "items obey their sequence only";
}

}  // namespace
