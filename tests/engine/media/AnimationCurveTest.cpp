// Curves against known values: straight lines, steps, eased and tangent-shaped segments, weighted
// sides, and the three ways of reading times outside the keys.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/AnimationCurve.h"

using namespace engine;

namespace {

// Takes the curve by value, so the shared line in the table below keeps its own wrap modes while
// each case gets a changed copy.
AnimationCurve Wrapped(AnimationCurve curve, WrapMode pre, WrapMode post) {
  curve.SetPreWrapMode(pre);
  curve.SetPostWrapMode(post);
  return curve;
}

// One row of the table; what is printed when the row fails, since all rows run through the same
// expectation.
struct Case {
  const char* what;
  AnimationCurve curve;
  float time;
  float expected;
};

TEST(AnimationCurve, EvaluatesKnownValues) {
  const float third = 1.0f / 3.0f;
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  // 0 → 1 leaving at slope 3, arriving flat: 3(s³ - 2s² + s) + (3s² - 2s³) at s = 0.5.
  const AnimationCurve shaped({{0, 0, 0, 3}, {1, 1, 0, 0}});
  // Outside its keys the line spans 2 seconds and has the value 2t. Looping takes 3 to 1 (value 2)
  // and -1.5 to 0.5 (value 1). Ping-pong mirrors every second span: 2.5 reads as 1.5 (value 3), 5
  // as 1 (value 2), and -0.5 as 0.5 (value 1). Key fields come in the order time, value, in
  // tangent, out tangent, in weight, out weight.
  const Case cases[] = {
      {"line inside", line, 0.5f, 1.0f},
      {"line on a key", line, 2.0f, 4.0f},
      {"line clamped before", line, -1.0f, 0.0f},
      {"line clamped after", line, 3.0f, 4.0f},
      {"constant", AnimationCurve::Constant(0, 1, 5), 0.3f, 5.0f},
      {"ease in-out halfway", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease in-out a quarter in: 3s² - 2s³", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"tangents shape the segment", shaped, 0.5f, 0.875f},
      {"weights of a third are the unweighted curve",
       AnimationCurve({{0, 0, 0, 3, third, third}, {1, 1, 0, 0, third, third}}), 0.5f, 0.875f},
      {"heavy weights pull towards the handles", AnimationCurve({{0, 0, 0, 0, 1, 1}, {1, 1, 0, 0, 1, 1}}),
       0.25f, 0.0297f},
      {"an infinite tangent is a step", AnimationCurve({{0, 2, 0, INFINITY}, {1, 6, 0, 0}}), 0.99f, 2.0f},
      {"a single key everywhere", AnimationCurve({{1, 7}}), -5.0f, 7.0f},
      {"no keys", AnimationCurve(), 1.0f, 0.0f},
      {"loop after", Wrapped(line, WrapMode::Clamp, WrapMode::Loop), 3.0f, 2.0f},
      {"loop before", Wrapped(line, WrapMode::Loop, WrapMode::Clamp), -1.5f, 1.0f},
      {"ping-pong coming back", Wrapped(line, WrapMode::Clamp, WrapMode::PingPong), 2.5f, 3.0f},
      {"ping-pong going out again", Wrapped(line, WrapMode::Clamp, WrapMode::PingPong), 5.0f, 2.0f},
      {"ping-pong before", Wrapped(line, WrapMode::PingPong, WrapMode::Clamp), -0.5f, 1.0f},
      {"clamp-forever holds", Wrapped(line, WrapMode::ClampForever, WrapMode::ClampForever), 9.0f, 4.0f},
  };
  // The tolerance has to cover 0.0297, which is a rounded figure for the heavily weighted segment.
  // Without weights the same time would give 0.15625, so the two cannot be confused.
  for (const Case& c : cases)
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-3) << c.what;
}

TEST(AnimationCurve, KeysStaySortedAndUniqueInTime) {
  // The keys are given out of order. They are sorted by time, and of the two at t=1 the one listed
  // first, with value 10, stays.
  AnimationCurve curve({{2, 20}, {0, 0}, {1, 10}, {1, 99}});
  ASSERT_EQ(curve.length(), 3) << "the second key at t=1 is dropped";
  EXPECT_EQ(curve.GetKey(1).value, 10);

  // AddKey returns the index of the new key: among the times 0, 1, 1.5 and 2 it is at 2.
  EXPECT_EQ(curve.AddKey(Keyframe(1.5f, 15)), 2);
  EXPECT_EQ(curve.AddKey(Keyframe(1.5f, 0)), -1) << "a key already has that time";
  // Moving a key can change its index and those of its neighbours. Key 0 goes from t=0 to t=3,
  // which leaves 1, 1.5, 2, 3, so callers must go on with the returned index.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 3) << "the moved key sits at its new place";
  EXPECT_EQ(curve.GetKey(0).time, 1);
  EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 0)), -1) << "another key has t=2";
  EXPECT_EQ(curve.GetKey(0).time, 1) << "a refused move leaves the curve as it was";
  curve.RemoveKey(0);
  EXPECT_EQ(curve.length(), 3);
  // Three keys are left, at 1.5, 2 and 3, so 3 is the first index past the end.
  EXPECT_THROW(curve.RemoveKey(3), std::out_of_range);
  EXPECT_THROW(curve.GetKey(-1), std::out_of_range);
}

TEST(AnimationCurve, AddedValuesGetSmoothTangentsFromTheirNeighbours) {
  AnimationCurve curve;
  curve.AddKey(0, 0);
  curve.AddKey(2, 4);
  // The middle key is added last so that it has a neighbour on both sides. Its tangent is the
  // slope between them, (4 - 0) / (2 - 0) = 2; its own value of 3 plays no part.
  const int middle = curve.AddKey(1, 3);
  EXPECT_FLOAT_EQ(curve.GetKey(middle).inTangent, 2) << "slope from (0,0) to (2,4)";
  EXPECT_FLOAT_EQ(curve.GetKey(middle).outTangent, 2);
  curve.SmoothTangents(middle, 1);
  EXPECT_FLOAT_EQ(curve.GetKey(middle).outTangent, 0) << "weight 1 flattens";
}

TEST(AnimationCurve, ReadsItsDocumentFormAndWritesItBack) {
  std::string error;
  auto doc = nlohmann::ordered_json::parse(R"({"keys": [[0, 0], [1, 10], [2, 0]], "tangents": "linear",
                                               "postWrapMode": "pingpong"})");
  AnimationCurve curve = AnimationCurve::FromJson(doc, &error);
  EXPECT_EQ(error, "");
  // Time 1.5 is half way down from 10 to 0. Below, 2.5 lies half a second past the end and is
  // mirrored back to the same 1.5, so both read 5.
  EXPECT_NEAR(curve.Evaluate(1.5f), 5, 1e-4) << "linear tangents make straight segments";
  EXPECT_NEAR(curve.Evaluate(2.5f), 5, 1e-4) << "ping-pong after the end";
  EXPECT_EQ(AnimationCurve::FromJson(curve.ToJson()), curve);

  // JSON has no number for infinity, so a step is written as the string "inf". Keys in object form
  // and in short [time, value] form may stand in the same list.
  auto steps =
      nlohmann::ordered_json::parse(R"({"keys": [{"time": 0, "value": 1, "outTangent": "inf"}, [1, 5]]})");
  EXPECT_EQ(AnimationCurve::FromJson(steps).Evaluate(0.9f), 1);
  EXPECT_EQ(AnimationCurve::FromJson(AnimationCurve::FromJson(steps).ToJson()).Evaluate(0.9f), 1)
      << "infinite tangents survive the round trip";

  error.clear();
  // The middle key has text for its time and the wrap mode is unknown. The error reports trouble,
  // but the two sound keys still make a curve.
  auto bad =
      nlohmann::ordered_json::parse(R"({"keys": [[0, 1], ["x", 2], [1, 3]], "preWrapMode": "sideways"})");
  AnimationCurve partial = AnimationCurve::FromJson(bad, &error);
  EXPECT_NE(error, "");
  EXPECT_EQ(partial.length(), 2) << "the readable keys are kept";
}

}  // namespace
