// Awaiters, awaitables, pipelines and the co_await adapter of the async result model.
#include <coroutine>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/AsyncApi.h"
#include "services/AsyncBoxed.h"
#include "services/AsyncExtension.h"
#include "services/AsyncTasker.h"

using namespace Orlix::Base::Api;
using Orlix::Base::Boxed::CrossBool;

namespace {

// Exercises the async result model from its smallest part upwards. An awaitable holds a start
// function that runs on Await and is handed an awaiter, which then receives success, error or
// subscription. Tasker chains awaitables into pipelines, and MyTaskAwaiter lets a coroutine
// co_await one. Everything runs on the calling thread, so results can be checked right after the
// call that produces them. Where a delayed answer is needed, a test stores the awaiter it is given
// and completes it by hand.
std::string MessageOf(const Error& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  }
}

// Records what an awaiter receives.
struct Recorder {
  std::vector<std::string> events;
  // The callbacks capture this, so a Recorder has to outlive the awaiters it makes.
  std::shared_ptr<IAwaiter<int>> Make(Awaiter::AwaiterFlags flags) {
    return Awaiter::Create<int>([this](int v) { events.push_back("ok " + std::to_string(v)); },
                                [this](Error e) { events.push_back("err " + MessageOf(e)); },
                                [this](std::shared_ptr<IDisposable>) { events.push_back("sub"); }, flags);
  }
};

Error ErrorOf(const char* text) {
  return std::make_exception_ptr(std::runtime_error(text));
}

// One chance means that the first result, good or bad, closes the awaiter to later results: for
// {"ok", "err"} only "ok 1" is recorded and error e2 is dropped. Subscription is not a result and
// still gets through afterwards. Base delivers everything it is given.
TEST(AwaiterTest, DeliversAccordingToItsFlag) {
  struct Case {
    Awaiter::AwaiterFlags flags;
    std::vector<std::string> calls;
    std::vector<std::string> expected;
  };
  auto oneChance = Awaiter::AwaiterFlags::OneChance;
  auto base = Awaiter::AwaiterFlags::Base;
  // A value outside the two flags used here must behave like OneChance, as its row expects only
  // "ok 1" from two successes.
  auto unknown = static_cast<Awaiter::AwaiterFlags>(7);
  std::vector<Case> cases = {
      {oneChance, {"ok", "err"}, {"ok 1"}},        {oneChance, {"err", "err"}, {"err e1"}},
      {oneChance, {"ok", "sub"}, {"ok 1", "sub"}}, {base, {"ok", "ok"}, {"ok 1", "ok 2"}},
      {base, {"err", "ok"}, {"err e1", "ok 2"}},   {unknown, {"ok", "ok"}, {"ok 1"}},
  };
  for (const auto& c : cases) {
    Recorder r;
    auto a = r.Make(c.flags);
    int n = 0;
    for (const auto& call : c.calls) {
      // Numbering the calls shows which of them got through: "ok 2" can only come from the second
      // call.
      ++n;
      if (call == "ok") a->OnSuccess(n);
      if (call == "err") a->OnError(ErrorOf(("e" + std::to_string(n)).c_str()));
      if (call == "sub") a->OnSubscribe(nullptr);
    }
    EXPECT_EQ(r.events, c.expected) << "flag " << static_cast<int>(c.flags);
  }
}

// The success callback throws inside Await, and the TryCaught guard passes that exception on to
// the same awaiter's OnError. This works only if a one-chance awaiter counts its chance as used
// after the success callback has returned. Were it closed beforehand, the error would be dropped
// and the caller would never hear of the failure.
TEST(AwaiterTest, ThrowingSuccessLeavesOneChanceAwaiterOpenForTheGuardedError) {
  std::vector<std::string> events;
  auto awaiter = Awaiter::Create<int>(
      [&](int) {
        events.push_back("ok");
        throw std::runtime_error("callback failed");
      },
      [&](Error e) { events.push_back("err " + MessageOf(e)); });
  auto awaitable =
      Awaitable::Create<int>(std::function<int()>([] { return 1; }), Awaitable::AwaitableFlags::TryCaught);
  awaitable->Await(awaiter);
  EXPECT_EQ(events, (std::vector<std::string>{"ok", "err callback failed"}));
}

// Null callbacks are legal with either flag; an error without a handler is dropped silently,
// neither thrown nor stored for later.
TEST(AwaiterTest, AbsentActionsAreNotCalled) {
  auto a = Awaiter::Create<int>(nullptr, nullptr, nullptr, Awaiter::AwaiterFlags::Base);
  a->OnSuccess(1);
  a->OnError(ErrorOf("x"));
  a->OnSubscribe(nullptr);
  auto b = Awaiter::Create<int>(nullptr, nullptr);
  b->OnError(ErrorOf("x"));
}

// With TryCaught an exception from the start function becomes an OnError call. With Base it leaves
// Await itself and the awaiter hears nothing, so the caller has to catch it. The unlisted flag
// value 5 is treated as guarded.
TEST(AwaitableTest, StartErrorsFollowTheFlag) {
  auto failing = [](std::shared_ptr<IAwaiter<int>>) { throw std::runtime_error("start failed"); };
  Recorder r;
  Awaitable::Create<int>(failing, Awaitable::AwaitableFlags::TryCaught)
      ->Await(r.Make(Awaiter::AwaiterFlags::Base));
  EXPECT_EQ(r.events, (std::vector<std::string>{"err start failed"}));

  Recorder other;
  auto unguarded = Awaitable::Create<int>(failing, Awaitable::AwaitableFlags::Base);
  EXPECT_THROW(unguarded->Await(other.Make(Awaiter::AwaiterFlags::Base)), std::runtime_error);
  EXPECT_TRUE(other.events.empty());

  Recorder third;
  Awaitable::Create<int>(failing, static_cast<Awaitable::AwaitableFlags>(5))
      ->Await(third.Make(Awaiter::AwaiterFlags::Base));
  EXPECT_EQ(third.events, (std::vector<std::string>{"err start failed"}));
}

// Building a pipeline runs none of its steps; mapped stays 0 until Await.
TEST(TaskerTest, JustThenMapStartsOnlyOnAwait) {
  int mapped = 0;
  auto pipeline = Tasker<>::Just(5).Map([&](int v) {
    ++mapped;
    return v + 1;
  });
  EXPECT_EQ(mapped, 0);
  int got = 0;
  pipeline.Await([&](int v) { got = v; }, nullptr);
  EXPECT_EQ(mapped, 1);
  EXPECT_EQ(got, 6);
  // Awaiting again re-subscribes and starts it again.
  pipeline.Await([&](int v) { got = v * 10; }, nullptr);
  EXPECT_EQ(got, 60);
}

// An exception thrown inside a step does not escape Await but becomes the pipeline's error.
// DoOnError replaces a failed source with another awaitable, so "boom" ends as the value 42. If
// the recovery function itself throws, its exception takes the place of the original error.
TEST(TaskerTest, MapErrorAndRecoveryBecomeThePipelineResult) {
  std::string result;
  Tasker<>::Just(1)
      .Map([](int) -> int { throw std::runtime_error("map failed"); })
      .Await([&](int) { result = "ok"; }, [&](Error e) { result = MessageOf(e); });
  EXPECT_EQ(result, "map failed");

  int recovered = 0;
  Tasker<>::Create(Tasker<>::Error<int>(ErrorOf("boom")))
      .DoOnError([](Error) { return Tasker<>::Success<int>(42); })
      .Await([&](int v) { recovered = v; }, [&](Error) { recovered = -1; });
  EXPECT_EQ(recovered, 42);

  std::string second;
  Tasker<>::Create(Tasker<>::Error<int>(ErrorOf("boom")))
      .DoOnError(
          [](Error) -> std::shared_ptr<IAwaitable<int>> { throw std::runtime_error("recovery failed"); })
      .Await([&](int) { second = "ok"; }, [&](Error e) { second = MessageOf(e); });
  EXPECT_EQ(second, "recovery failed");
}

TEST(TaskerTest, TaskMapChainsAwaitablesAndToTaskStartsWhenAwaited) {
  std::shared_ptr<IAwaiter<std::string>> pending;
  // The start function only stores its awaiter, so this awaitable stays open until the test
  // completes it by hand.
  auto later = Awaitable::Create<std::string>([&](std::shared_ptr<IAwaiter<std::string>> a) { pending = a; },
                                              Awaitable::AwaitableFlags::Base);
  auto task = Tasker<>::Just(3)
                  .TaskMap([&](int) { return later; })
                  .Map([](std::string s) { return s + "!"; })
                  .ToTask();
  // ToTask gives an awaitable and starts nothing; the TaskMap function, and with it the start of
  // later, waits for Await below.
  EXPECT_EQ(pending, nullptr);
  std::string got;
  task->Await(Awaiter::Create<std::string>([&](std::string s) { got = s; }, nullptr));
  ASSERT_NE(pending, nullptr);
  // Completing the inner awaitable pushes "done" on through the Map step, which makes it "done!".
  pending->OnSuccess("done");
  EXPECT_EQ(got, "done!");
}

// A coroutine that starts at once and records where it stopped.
struct Detached {
  // Neither end suspends: the body runs inside the call up to its first real wait, and the frame
  // frees itself when the body finishes. Detached therefore holds no handle, and there is nothing
  // to resume or destroy from outside.
  struct promise_type {
    Detached get_return_object() { return {}; }
    std::suspend_never initial_suspend() { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    // There is no caller to hand an exception to, so whatever AwaitInto does not catch ends the
    // process.
    void unhandled_exception() { std::terminate(); }
  };
};

// The awaitable is taken by value so the coroutine frame keeps it alive across the wait. The
// string is only referenced and must outlive the coroutine.
Detached AwaitInto(std::shared_ptr<IAwaitable<int>> awaitable, std::string& out) {
  try {
    int v = co_await awaitable;
    out = "value " + std::to_string(v);
  } catch (const std::runtime_error& e) {
    out = std::string("error ") + e.what();
  }
}

TEST(MyTaskAwaiterTest, CoAwaitResumesWithTheResultOrRethrowsTheError) {
  std::shared_ptr<IAwaiter<int>> producer;
  auto awaitable = Awaitable::Create<int>([&](std::shared_ptr<IAwaiter<int>> a) { producer = a; },
                                          Awaitable::AwaitableFlags::Base);
  std::string out;
  AwaitInto(awaitable, out);
  EXPECT_EQ(out, "");
  // The coroutine resumes inside this call, so out is already filled when it returns.
  producer->OnSuccess(9);
  EXPECT_EQ(out, "value 9");
  producer->OnSuccess(10);  // one chance: the coroutine has already moved on
  EXPECT_EQ(out, "value 9");

  std::string failed;
  // This awaitable fails as soon as it is awaited, so AwaitInto finishes before returning and
  // co_await rethrows the error as its original type.
  AwaitInto(Tasker<>::Error<int>(ErrorOf("nope")), failed);
  EXPECT_EQ(failed, "error nope");
}

// Continuations added through either method are all kept and run in the order they were added,
// from within ReportResult.
TEST(MyTaskAwaiterTest, RunsEveryContinuationInOrderAndGetResultRaisesTheError) {
  MyTaskAwaiter<CrossBool> w;
  std::vector<int> order;
  w.OnCompleted([&] { order.push_back(1); });
  w.UnsafeOnCompleted([&] { order.push_back(2); });
  // A value and an error are reported together, and the error wins: GetResult throws it instead of
  // returning false.
  w.ReportResult(CrossBool(false), ErrorOf("late failure"));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(w.IsCompleted());
  EXPECT_THROW(
      {
        try {
          w.GetResult();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "late failure");
          // Rethrown after its text is checked, because EXPECT_THROW has to see the exception too.
          throw;
        }
      },
      std::runtime_error);
}

TEST(CrossBoolTest, TestsAsItsValue) {
  CrossBool yes = true;
  EXPECT_TRUE(static_cast<bool>(yes));
  EXPECT_FALSE(static_cast<bool>(CrossBool()));
}

}  // namespace
