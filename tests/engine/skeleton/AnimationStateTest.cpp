// Tracks on synthetic time steps: completions once per play through, events once each, queued entries
// starting where the previous one ends, and what an ended animation posed going back to setup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonFixture.h"

using engine::skeleton::AnimationState;
using engine::skeleton::Event;
using engine::skeleton::Skeleton;
using engine::skeleton::TrackEntry;

namespace {

// Puts completions, events and ends into one log, so that the tests check their order across kinds
// and not only their number. The callbacks hold a pointer to this object, so it must stay in place
// as long as the state is updated.
struct Recorder {
  std::vector<std::string> log;
  void Attach(AnimationState& state) {
    state.onComplete = [this](TrackEntry& e) { log.push_back("complete " + e.GetAnimation().Name()); };
    state.onEvent = [this](TrackEntry&, const Event& ev) { log.push_back("event " + ev.data->name); };
    state.onEnd = [this](TrackEntry& e) { log.push_back("end " + e.GetAnimation().Name()); };
  }
};

// Many small steps, as frames would make them, in contrast to the tests that cover the same time
// with one large Update.
void Steps(AnimationState& state, int count, float delta) {
  for (int i = 0; i < count; ++i)
    state.Update(delta);
}

TEST(SkeletonAnimationState, LoopingTrackCompletesOncePerLoopAndFiresEachEventOncePerLoop) {
  auto data = skeleton_test::Arm();
  AnimationState state(data);
  Recorder recorder;
  recorder.Attach(state);
  state.SetAnimation(0, "swing", true);
  Steps(state, 20, 0.1f);  // two whole loops of a 1 s animation, in steps that never land on 0.5 exactly
  // The seventh entry belongs to the third loop: "step" sits at the very start of the animation,
  // so arriving at about 2 s is enough to fire it, while "wave" at 0.5 is still ahead.
  EXPECT_EQ(recorder.log,
            (std::vector<std::string>{"event step", "event wave", "complete swing", "event step",
                                      "event wave", "complete swing", "event step"}));
}

TEST(SkeletonAnimationState, OneUpdateAcrossSeveralLoopsReportsEachLoop) {
  auto data = skeleton_test::Arm();
  AnimationState state(data);
  Recorder recorder;
  recorder.Attach(state);
  state.SetAnimation(0, "swing", true);
  // Two whole loops and a quarter in one call. The log must equal that of the small steps, with
  // nothing merged or dropped.
  state.Update(2.25f);
  EXPECT_EQ(recorder.log,
            (std::vector<std::string>{"event step", "event wave", "complete swing", "event step",
                                      "event wave", "complete swing", "event step"}));
}

TEST(SkeletonAnimationState, NonLoopingTrackCompletesOnceAndHoldsItsLastPose) {
  auto data = skeleton_test::Arm();
  AnimationState state(data);
  Recorder recorder;
  recorder.Attach(state);
  int entryCompletions = 0;
  // Listens on the entry itself while the recorder listens on the state; one completion has to
  // reach both.
  state.SetAnimation(0, "swing", false).onComplete = [&](TrackEntry&) { ++entryCompletions; };
  // Three seconds for an animation of one, so a track that went on looping would complete more
  // than once.
  Steps(state, 30, 0.1f);
  EXPECT_EQ(entryCompletions, 1);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"event step", "event wave", "complete swing"}));
  Skeleton skeleton(data);
  state.Apply(skeleton);
  EXPECT_FLOAT_EQ(skeleton.FindBone("upper")->rotation, 0);  // setup 90, keyed -90 at the end
  // The root's x is 10 in setup, so the last key has moved it by 4, and that offset is held after
  // the end.
  EXPECT_FLOAT_EQ(skeleton.FindBone("root")->x, 14);
}

TEST(SkeletonAnimationState, QueuedEntryStartsWhenThePreviousEnds) {
  auto data = skeleton_test::Arm();
  AnimationState state(data);
  Recorder recorder;
  recorder.Attach(state);
  state.SetAnimation(0, "swing", false);
  state.AddAnimation(0, "rest", true);
  state.Update(0.75f);
  EXPECT_EQ(state.Current(0)->GetAnimation().Name(), "swing");
  // The total is now 1.25 s. The swing ended at 1 s, and the 0.25 s left over is given to the next
  // entry, as its track time shows below.
  state.Update(0.5f);
  ASSERT_EQ(state.Current(0)->GetAnimation().Name(), "rest");
  EXPECT_NEAR(state.Current(0)->TrackTime(), 0.25f, 1e-5);
  // Completion is reported before the end, and "rest" adds nothing yet.
  EXPECT_EQ(recorder.log,
            (std::vector<std::string>{"event step", "event wave", "complete swing", "end swing"}));

  // The swing moved the root and scaled the forearm; once it ends they go back to setup.
  Skeleton skeleton(data);
  // Values that neither animation nor setup would give, so the checks below pass only if Apply
  // really writes these fields.
  skeleton.FindBone("root")->x = 99;
  skeleton.FindBone("fore")->scaleX = 7;
  state.Apply(skeleton);
  EXPECT_FLOAT_EQ(skeleton.FindBone("root")->x, 10);
  EXPECT_FLOAT_EQ(skeleton.FindBone("fore")->scaleX, 1);
}

TEST(SkeletonAnimationState, SetAnimationFromACallbackStopsTheReplacedEntry) {
  auto data = skeleton_test::Arm();
  AnimationState state(data);
  std::vector<std::string> events;
  state.onEvent = [&](TrackEntry&, const Event& ev) {
    events.push_back(ev.data->name);
    // Replaces the current entry while Update is still going through that entry's events.
    if (ev.data->name == "step") state.SetAnimation(0, "rest", true);
  };
  state.SetAnimation(0, "swing", true);
  state.Update(0.75f);  // "wave" at 0.5 belongs to the replaced entry and must not fire
  EXPECT_EQ(events, std::vector<std::string>{"step"});
  EXPECT_EQ(state.Current(0)->GetAnimation().Name(), "rest");
}

TEST(SkeletonAnimationState, EventsCarryKeyedValuesOverTheirKinds) {
  auto data = skeleton_test::Arm();
  AnimationState state(data);
  std::vector<std::pair<int, std::string>> seen;
  state.onEvent = [&](TrackEntry&, const Event& ev) { seen.emplace_back(ev.intValue, ev.stringValue); };
  state.SetAnimation(0, "swing", false);
  // One step over the whole animation fires both events, in the order of their keys.
  state.Update(1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{1, ""}, {0, "bye"}}));
}

TEST(SkeletonAnimationState, UnknownAnimationIsRefused) {
  AnimationState state(skeleton_test::Arm());
  EXPECT_THROW(state.SetAnimation(0, "dance", true), std::invalid_argument);
  EXPECT_THROW(state.AddAnimation(1, "dance", true), std::invalid_argument);
  // A refused name leaves no entry behind on the track.
  EXPECT_EQ(state.Current(0), nullptr);
}

}  // namespace
