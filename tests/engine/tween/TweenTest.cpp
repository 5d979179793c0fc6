// Tweens driven by the frame loop on the manual clock: text reveals, eases, completion and killing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

using engine::Ease;
using engine::TextTween;
using engine::Tweens;

namespace {

// Checks text tweens from the exact string of a single reveal step up to whole runs through the
// frame loop, and the ease curves on their own. The fixture's Start makes a tween whose setter
// appends to writes, so a test steps time with Frame and looks at the last entry for the text on
// show, or at the number of entries to see whether a tween still runs. The tweens live in one
// global list, which is why the fixture clears it after each test.
struct RevealCase {
  const char* name;
  std::string from, to;
  bool richText;
  // How many visible characters are typed; with richText on, tags do not count towards it.
  int revealed;
  std::string expected;
};

class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    target = engine::GameObject::Create("Target");
    Frame(0);  // the clock's first frame has no length
  }
  void TearDown() override {
    // The setters capture the fixture, so none may be left to run after it is gone.
    Tweens::Clear();
    EngineTest::TearDown();
  }

  // A text tween on `target` that records what it writes.
  std::shared_ptr<TextTween> Start(const std::string& to, float duration,
                                   const std::shared_ptr<engine::Object>& on = nullptr) {
    // A null `on` means the fixture's target, so a tween without a target has to be made through
    // Tweens::Text directly.
    return Tweens::Text(
        on ? on : target, [this](const std::string& s) { writes.push_back(s); }, "", to, duration);
  }

  std::shared_ptr<engine::GameObject> target;
  std::vector<std::string> writes;
};

// TextAt is asked directly, without a setter, a target or a frame. In red the visible characters
// are a, b and c: a count of 2 gives "ab" and also the closing tag, so that the markup is
// balanced. With a start text, the typed part covers it from the left: "wxyz" with one character
// of "ab" typed shows "axyz", and once the end is reached the rest of the start text goes.
TEST_F(TweenTest, TextRevealNeverSplitsMarkupOrCharacters) {
  const std::string red = "<color=#FF0000FF>ab</color>c";
  const RevealCase cases[] = {
      {"plain start", "", "abc", true, 0, ""},
      {"plain middle", "", "abc", true, 2, "ab"},
      {"plain end", "", "abc", true, 3, "abc"},
      {"markup waits for its first character", "", red, true, 0, ""},
      {"opening tag comes with the first character", "", red, true, 1, "<color=#FF0000FF>a"},
      {"closing tag follows the last character before it", "", red, true, 2, "<color=#FF0000FF>ab</color>"},
      {"rich end text exactly", "", red, true, 3, red},
      {"without rich text a tag is typed", "", "<b>x", false, 2, "<b"},
      {"a lone angle bracket is text", "", "a<b", true, 2, "a<"},
      {"multi-byte characters stay whole", "", "你好吗", true, 1, "你"},
      {"the start text shows beyond the typed part", "wxyz", "ab", true, 1, "axyz"},
      {"the end text replaces a longer start text", "wxyz", "ab", true, 2, "ab"},
  };
  for (const auto& c : cases) {
    TextTween tween(nullptr, nullptr, c.from, c.to, 1, c.richText);
    EXPECT_EQ(tween.TextAt(c.revealed), c.expected) << c.name;
  }
}

TEST_F(TweenTest, LinearRevealFollowsGameTimeAndCompletesOnce) {
  int completions = 0;
  auto tween = Start("abcdefghij", 1.0f);
  tween->OnComplete([&] { ++completions; });
  EXPECT_TRUE(writes.empty()) << "a tween first moves on the frame after it starts";
  // Ten characters over one second make one more character per 0.1 s frame; the tenth frame is
  // taken apart from the loop because it also completes the tween.
  for (int frame = 1; frame <= 9; ++frame) {
    Frame(0.1);
    ASSERT_EQ(writes.back(), std::string("abcdefghij").substr(0, frame)) << "frame " << frame;
  }
  EXPECT_EQ(completions, 0);
  Frame(0.1);
  EXPECT_EQ(writes.back(), "abcdefghij");
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween->isActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Time going on past the end must not call the callback again.
  Frame(0.5);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TimeScaleSlowsTweens) {
  engine::Time::SetTimeScale(0.5);
  Start("abcd", 1.0f);
  // Half a second at half speed is 0.25 s of game time, a quarter of "abcd".
  Frame(0.5);
  EXPECT_EQ(writes.back(), "a");
}

TEST_F(TweenTest, CompleteFinishesEveryTweenOfItsTargetOnly) {
  auto other = engine::GameObject::Create("Other");
  std::vector<std::string> done;
  Start("first", 2)->OnComplete([&] { done.push_back("first"); });
  Start("second", 3)->OnComplete([&] { done.push_back("second"); });
  auto untouched = Start("other", 2, other);
  Frame(0.1);

  EXPECT_EQ(Tweens::Complete(target.get()), 2);
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
  // Counted from the back, because the frame above may have written partial texts already.
  // Completing writes each end text in the order the tweens were started, whatever their
  // durations.
  EXPECT_EQ(writes[writes.size() - 2], "first");
  EXPECT_EQ(writes.back(), "second");
  EXPECT_FALSE(Tweens::IsTweening(target.get()));
  EXPECT_TRUE(untouched->isActive());
  EXPECT_EQ(Tweens::Complete(target.get()), 0) << "nothing left to complete";
}

TEST_F(TweenTest, CallbackThatCompletesItsTargetAgainDoesNotRepeat) {
  int completions = 0;
  Start("ab", 1)->OnComplete([&] {
    ++completions;
    // Runs from inside the outer Complete. The tween must already count as over when its callback
    // is called, or this would call the callback again without end.
    Tweens::Complete(target.get());
  });
  Tweens::Complete(target.get());
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillStopsWithoutEndValueOrCallback) {
  bool completed = false;
  Start("abcd", 1)->OnComplete([&] { completed = true; });
  Frame(0.5);
  EXPECT_EQ(Tweens::Kill(target.get()), 1);
  // Long enough to have finished the tween, had it still been running; the text stays at the half
  // reached before the kill.
  Frame(1);
  EXPECT_EQ(writes.back(), "ab");
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweens) {
  bool completed = false;
  Start("abcd", 1)->OnComplete([&] { completed = true; });
  Frame(0.25);
  size_t before = writes.size();
  engine::GameObject::Destroy(target);
  // Would carry the tween past its end, so an unchanged number of writes shows that it ended with
  // its target.
  Frame(1);
  EXPECT_EQ(writes.size(), before);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ZeroDurationEndsAtTheFirstFrame) {
  bool completed = false;
  Start("abc", 0)->OnComplete([&] { completed = true; });
  Frame(0.01);
  // Comparing the whole list shows a single write: the end text, with no empty start text before
  // it.
  EXPECT_EQ(writes, std::vector<std::string>{"abc"});
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, TweenStartedByACallbackWaitsForTheNextFrame) {
  std::shared_ptr<TextTween> second;
  Start("a", 0.1f)->OnComplete([&] { second = Start("xy", 0.2f); });
  Frame(0.1);
  ASSERT_TRUE(second);
  // The second tween exists by now but has written nothing; the next 0.1 s is half of its 0.2 s
  // and shows one of its two characters.
  EXPECT_EQ(writes.back(), "a");
  Frame(0.1);
  EXPECT_EQ(writes.back(), "x");
}

TEST_F(TweenTest, FailingSetterStopsOnlyItsTween) {
  // Started first, so that its exception comes before the healthy tween's turn in the same frame.
  Tweens::Text(
      target, [](const std::string&) { throw std::runtime_error("widget gone"); }, "", "ab", 1);
  auto healthy = Start("cd", 1);
  Frame(0.5);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  EXPECT_EQ(writes.back(), "c");
  EXPECT_TRUE(healthy->isActive());
}

TEST_F(TweenTest, AResetFrameLoopDropsTheTweensOfTheLastRun) {
  // Without a target nothing else would ever end it.
  Tweens::Text(
      nullptr, [this](const std::string& s) { writes.push_back(s); }, "", "old", 1);
  engine::Engine::ResetForTests();
  // The reset comes after the fixture's SetUp, so the target and the zero-length first frame are
  // set up anew here.
  target = engine::GameObject::Create("Target");
  Frame(0);
  Start("new", 1);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Frame(1);
  EXPECT_EQ(writes.back(), "new");
}

TEST(EaseTest, EasesKeepTheirEndsAndShape) {
  struct Case {
    Ease ease;
    double half;
  };
  // The half-way values tell the curves apart: InQuad is 0.5 * 0.5 = 0.25, and OutQuad mirrors it
  // as 1 - 0.25. Linear and InOutQuad both pass through 0.5.
  for (auto c : {Case{Ease::Linear, 0.5}, Case{Ease::InQuad, 0.25}, Case{Ease::OutQuad, 0.75},
                 Case{Ease::InOutQuad, 0.5}}) {
    EXPECT_DOUBLE_EQ(engine::EaseValue(c.ease, 0), 0);
    EXPECT_DOUBLE_EQ(engine::EaseValue(c.ease, 1), 1);
    EXPECT_DOUBLE_EQ(engine::EaseValue(c.ease, 0.5), c.half);
    EXPECT_DOUBLE_EQ(engine::EaseValue(c.ease, 2), 1) << "progress is clamped";
  }
}

}  // namespace
