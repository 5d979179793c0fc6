// Paths, transform and layout-rectangle shortcuts, punches, shakes and scrambled texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/Tweens.h"

using engine::PathType;
using engine::TransformTweens;
using engine::TweenPath;
using engine::Tweens;
using engine::Vector3;

namespace {

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance. A tolerance
// of 0 asks for equal values.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Progress is a share of the path's length, not of its number of points, so the expected positions
// can be worked out by measuring along the path.
TEST(TweenPathTest, PositionsFollowTheDistanceAlongThePath) {
  const std::vector<Vector3> corner = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<Vector3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  struct Case {
    const char* name;
    TweenPath path;
    double progress;
    Vector3 expected;
    float tolerance;
  };
  const float diagonal = 10 * std::sqrt(2.0f);
  // The open corner is 20 long, so a quarter is 5 along the first leg. Closing it adds the
  // diagonal, about 14.142: half of 34.142 is 17.071, which leaves 7.071 up the second leg. The
  // closed square's four curved sides are equally long by symmetry, so each quarter lands on a
  // point. On the line, 0.4 of 3 is 1.2, with a wider tolerance for the curve's measured length.
  const Case cases[] = {
      {"open corner, a quarter", TweenPath(corner, PathType::Linear, false), 0.25, {5, 0, 0}, 1e-5f},
      {"open corner, the corner", TweenPath(corner, PathType::Linear, false), 0.5, {10, 0, 0}, 1e-5f},
      {"open corner, three quarters", TweenPath(corner, PathType::Linear, false), 0.75, {10, 5, 0}, 1e-5f},
      {"open corner, the end", TweenPath(corner, PathType::Linear, false), 1, {10, 10, 0}, 1e-5f},
      {"closed corner, half way",
       TweenPath(corner, PathType::Linear, true),
       0.5,
       {10, (20 + diagonal) / 2 - 10, 0},
       1e-4f},
      {"closed corner, back at the start", TweenPath(corner, PathType::Linear, true), 1, {0, 0, 0}, 1e-5f},
      {"curve through a square, a quarter",
       TweenPath(square, PathType::CatmullRom, true),
       0.25,
       {1, 0, 0},
       1e-4f},
      {"curve through a square, half way",
       TweenPath(square, PathType::CatmullRom, true),
       0.5,
       {1, 1, 0},
       1e-4f},
      {"curve along a line keeps a constant speed",
       TweenPath(line, PathType::CatmullRom, false),
       0.4,
       {1.2f, 0, 0},
       2e-2f},
      {"one point stays there", TweenPath({{3, 4, 5}}, PathType::CatmullRom, false), 0.5, {3, 4, 5}, 0},
  };
  for (const auto& c : cases)
    ExpectNear(c.path.PointAt(c.progress), c.expected, c.tolerance, c.name);
  EXPECT_NEAR(TweenPath(corner, PathType::Linear, true).length(), 20 + diagonal, 1e-4);
  // A closed curve through a square bulges outwards between the points.
  Vector3 between = TweenPath(square, PathType::CatmullRom, true).PointAt(0.125);
  // Progress 0.125 is the middle of the first of four equal sides, so x is 0.5 by symmetry. The
  // square lies above that side, which makes a negative y the outward direction.
  EXPECT_NEAR(between.x, 0.5f, 1e-3f);
  EXPECT_LT(between.y, 0);
}

class ShortcutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object = engine::GameObject::Create("Object");
    t = object->transform();
    Frame(0);
  }
  // Tweens go before the engine is torn down, while the object they move is still there.
  void TearDown() override {
    Tweens::Clear();
    EngineTest::TearDown();
  }
  std::shared_ptr<engine::GameObject> object;
  std::shared_ptr<engine::Transform> t;
};

TEST_F(ShortcutTest, PathTweenMovesAtConstantSpeedAndLooksAhead) {
  // The path passed below does not name its start; the tween sets out from the position given
  // here. That makes two legs of 10, covered in 2 s at 10 units a second.
  t->SetPosition({0, 0, 0});
  auto tween = TransformTweens::Path(t, {{10, 0, 0}, {10, 0, 10}}, 2, PathType::Linear, false, 0.01f,
                                     engine::PathMode::TopDown2D);
  // Half a second covers 5 units, the middle of the first leg.
  Frame(0.5);
  ExpectNear(t->position(), {5, 0, 0}, 1e-4f, "half of the first leg");
  EXPECT_NEAR(t->eulerAngles().y, 90, 1e-3) << "facing along +x";
  // The clock is now at 1.5 s, 15 units along: the first leg is done and 5 of the second. The
  // heading has to have turned from +x to +z by then.
  Frame(1);
  ExpectNear(t->position(), {10, 0, 5}, 1e-4f, "half of the second leg");
  EXPECT_NEAR(t->eulerAngles().y, 0, 1e-3) << "facing along +z";
  Frame(0.5);
  ExpectNear(t->position(), {10, 0, 10}, 1e-5f, "the end");
}

TEST_F(ShortcutTest, MovesRotationsAndScalesReachTheirEnds) {
  t->SetLocalEulerAngles({0, 350, 0});
  // The two moves run together on one transform, so each may write its own axis only; writing the
  // whole position would undo the other's work.
  TransformTweens::MoveY(t, 4, 1);
  TransformTweens::MoveX(t, 2, 1);
  TransformTweens::LocalRotate(t, {0, 10, 0}, 1);
  TransformTweens::Scale(t, 3.0f, 1);
  Frame(0.5);
  ExpectNear(t->position(), {1, 2, 0}, 1e-5f, "each axis by its own tween");
  // From 350 to 10 the short way is 20 degrees, so half way is 360, read as 0. The long way would
  // pass 180.
  EXPECT_NEAR(t->localEulerAngles().y, 0, 1e-3) << "the short way, through 360";
  ExpectNear(t->localScale(), {2, 2, 2}, 1e-5f, "scale");
  Frame(0.5);
  EXPECT_NEAR(t->localEulerAngles().y, 10, 1e-3);

  auto spun = engine::GameObject::Create("Spun")->transform();
  // FastBeyond360 keeps the full 450 degrees: 225 at half time, and at the end 450, which reads as
  // 90.
  TransformTweens::Rotate(spun, {0, 450, 0}, 1, engine::RotateMode::FastBeyond360);
  // The delay equals the first rotation's length, so this one begins from the finished turn of 90
  // about y and adds its own 90 about the turned z axis.
  TransformTweens::LocalRotate(spun, {0, 0, 90}, 1, engine::RotateMode::LocalAxisAdd)->SetDelay(1);
  Frame(0.5);
  EXPECT_NEAR(spun->eulerAngles().y, 225, 1e-3) << "more than a full turn, the long way";
  Frame(0.5);
  Frame(1);
  EXPECT_NEAR(spun->localEulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(spun->localEulerAngles().z, 90, 1e-3) << "added about the local axis";
}

TEST_F(ShortcutTest, LayoutRectanglesTweenTheirPositionAndSize) {
  auto panel = engine::GameObject::Create("Panel");
  auto rect = panel->AddComponent<engine::RectTransform>();
  // An assertion and not an expectation, because the lines below use the component.
  ASSERT_TRUE(rect);
  TransformTweens::AnchorPos(rect, {100, 50}, 1);
  TransformTweens::SizeDelta(rect, {300, 100}, 1);
  Frame(0.5);
  // Exact comparison works since the half-way values are whole numbers. The size goes from 100 by
  // 100 to 300 by 100, so its width is 200 here.
  EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(50, 25));
  EXPECT_EQ(rect->sizeDelta(), engine::Vector2(200, 100));
}

TEST_F(ShortcutTest, PunchesAndShakesReturnToWhereTheyStarted) {
  t->SetLocalPosition({1, 1, 1});
  auto punch = TransformTweens::PunchPosition(t, {0, 2, 0}, 1, 2, 0.5f);
  Frame(0.125);
  EXPECT_GT(t->localPosition().y, 2) << "the first swing goes towards the punch";
  // Brings the clock to 0.75 s, in the swing back. With an elasticity of 0.5 and a punch of 2 the
  // backswing may reach 1 below the start, so y stays above 0.
  Frame(0.625);
  EXPECT_LT(t->localPosition().y, 1) << "and back past the start";
  EXPECT_GT(t->localPosition().y, 1 - 0.5f * 2) << "by no more than the elasticity allows";
  Frame(0.25);
  ExpectNear(t->localPosition(), {1, 1, 1}, 1e-6f, "punch ends at the start");

  auto first = TransformTweens::ShakeScale(t, 1, {1, 2, 0}, 10);
  first->SetRandomSeed(7);
  // This second tween has no getter, setter or target. It is asked for offsets and not stepped, so
  // the empty callbacks are not needed.
  auto copy = engine::VibrationTween(nullptr, nullptr, nullptr, engine::VibrationTween::Kind::Shake,
                                     {1, 2, 0}, 1, 10);
  copy.SetRandomSeed(7);
  // OffsetAt takes a progress and needs no frame to have run. Equal seeds and settings must give
  // identical offsets, hence the tolerance of 0, and each axis stays within its own strength.
  for (double p : {0.05, 0.33, 0.5, 0.71}) {
    Vector3 offset = first->OffsetAt(p);
    ExpectNear(offset, copy.OffsetAt(p), 0, "the same seed shakes the same way");
    EXPECT_LE(std::fabs(offset.x), 1);
    EXPECT_LE(std::fabs(offset.y), 2);
    EXPECT_EQ(offset.z, 0) << "no strength, no shake";
  }
  Frame(0.5);
  EXPECT_NE(t->localScale(), Vector3(1, 1, 1));
  Frame(0.5);
  ExpectNear(t->localScale(), {1, 1, 1}, 1e-6f, "shake ends at the start");
}

TEST_F(ShortcutTest, ScrambledTextsShowCharactersOfTheirModeForWhatIsNotTyped) {
  struct Case {
    engine::ScrambleMode mode;
    std::string chars;
    // A plain function pointer is enough because the lambdas capture nothing. They cast to
    // unsigned char since the character tests are undefined for negative values.
    bool (*allowed)(char);
  };
  const Case cases[] = {
      {engine::ScrambleMode::Numerals, "",
       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }},
      {engine::ScrambleMode::Uppercase, "",
       [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }},
      {engine::ScrambleMode::Lowercase, "",
       [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }},
      {engine::ScrambleMode::Custom, "#*", [](char c) { return c == '#' || c == '*'; }},
      {engine::ScrambleMode::All, "",
       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The setter writes to a string local to this turn of the loop, so the tween has to finish, as
    // the second half-second frame makes it do, before the string goes.
    auto tween = Tweens::Text(
        object, [&](const std::string& s) { shown = s; }, "old text", "<b>hello</b> you", 1);
    tween->SetScramble(c.mode, c.chars).SetRandomSeed(3);
    Frame(0.5);
    // Tags do not count as typed characters: "hello you" has 9, and half of them rounds down to 4.
    // The opening tag plus "hell" is 7 long, and 5 scrambled characters make 12. It must be an
    // assertion because substr(7) throws on a shorter string.
    ASSERT_EQ(shown.size(), std::string("<b>hell").size() + 5) << "4 typed, 5 to come";
    EXPECT_EQ(shown.substr(0, 7), "<b>hell");
    for (char ch : shown.substr(7))
      EXPECT_TRUE(c.allowed(ch)) << "mode " << static_cast<int>(c.mode) << " shows '" << ch << "'";
    // At the end the scrambled characters are gone and the closing tag is in its place.
    Frame(0.5);
    EXPECT_EQ(shown, "<b>hello</b> you");
  }
}

}  // namespace
