/*
 * Checks how an animation curve is evaluated, how it keeps its keys in time order, and how it is
 * read from and written to JSON. A table of cases covers evaluation between, on and outside the
 * keys, and a longer curve checks the search for the right segment. The JSON tests use the curve's
 * one Fields method for both directions, with the visitor's mode deciding which.
 */
#include "engine/core/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/fields.h"

namespace {

using engine::AnimationCurve;
using engine::FieldVisitor;
using engine::Json;
using engine::Keyframe;

// One curve, a time and the value expected there; the name becomes the last part of the test's
// name.
struct EvalCase {
  const char* name;
  AnimationCurve curve;
  float time;
  float expected;
};

class CurveEvaluate : public ::testing::TestWithParam<EvalCase> {};

TEST_P(CurveEvaluate, GivesTheHermiteValue) {
  const EvalCase& c = GetParam();
  EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6f);
}

// As an out tangent this makes the curve hold the key's value until the next key.
const float kInf = std::numeric_limits<float>::infinity();

// Keys are written as time, value, in tangent, out tangent. In TangentsScaleWithSegmentLength,
// time 3 is halfway between 2 and 4: the values blend to 1, and each tangent adds 0.125 * 1 * 2 =
// 0.25, because the in tangent of -1 has a weight of -0.125. That makes 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveEvaluate,
    ::testing::Values(EvalCase{"LineQuarter", AnimationCurve::Linear01(), 0.25f, 0.25f},
                      EvalCase{"LineThreeQuarters", AnimationCurve::Linear01(), 0.75f, 0.75f},
                      EvalCase{"ClampedBeforeFirstKey", AnimationCurve::Linear01(), -3.0f, 0.0f},
                      EvalCase{"ClampedAfterLastKey", AnimationCurve::Linear01(), 7.0f, 1.0f},
                      // Flat tangents: 3u^2 - 2u^3.
                      EvalCase{"FlatEnds", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
                      // Out tangent 2 into a flat key of the same value: h10(0.5) * 2 = 0.25.
                      EvalCase{"OutTangentBulges", AnimationCurve{{0, 0, 0, 2}, {1, 0, 0, 0}}, 0.5f, 0.25f},
                      // Tangents are slopes per unit of time, so a segment of length 2 scales them.
                      EvalCase{"TangentsScaleWithSegmentLength", AnimationCurve{{2, 1, 0, 1}, {4, 1, -1, 0}}, 3.0f,
                               1.5f},
                      EvalCase{"OnAnInnerKey", AnimationCurve{{0, 0, 0, 0}, {0.5f, 3, 0, 0}, {1, 1, 0, 0}}, 0.5f, 3.0f},
                      // Two keys at one time make a jump, never a division by zero.
                      EvalCase{"JumpBeforeSharedTime",
                               AnimationCurve{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}}, 0.999f, 0.0f},
                      EvalCase{"JumpAtSharedTime",
                               AnimationCurve{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}}, 1.0f, 5.0f},
                      EvalCase{"InfiniteTangentSteps", AnimationCurve{{0, 2, 0, kInf}, {1, 9, 0, 0}}, 0.9f, 2.0f},
                      EvalCase{"NoKeys", AnimationCurve{}, 0.5f, 0.0f},
                      EvalCase{"SingleKey", AnimationCurve{{0.3f, 4, 0, 0}}, 0.9f, 4.0f},
                      EvalCase{"KeysGivenOutOfOrder", AnimationCurve{{1, 1, 1, 1}, {0, 0, 1, 1}}, 0.4f, 0.4f}),
    [](const ::testing::TestParamInfo<EvalCase>& info) { return std::string(info.param.name); });

TEST(AnimationCurve, LongCurvesFindTheirSegment) {
  // More keys than the short linear scan handles: a zig-zag of straight pieces.
  AnimationCurve c;
  for (int i = 0; i <= 20; ++i) {
    float slope = (i % 2 == 0) ? 1.0f : -1.0f;
    // The in tangent is the opposite of the out tangent because the pieces alternate. Key 1 has
    // value 1, is reached with slope 1 and left with slope -1, so both pieces beside it are
    // straight.
    c.AddKey({static_cast<float>(i), (i % 2 == 0) ? 0.0f : 1.0f, -slope, slope});
  }
  for (float t : {0.5f, 7.25f, 12.75f, 19.5f}) {
    float local = t - std::floor(t);
    // Pieces that start at an even time rise and the others fall: at 7.25 the curve is a quarter
    // of the way down, at 0.75.
    float expected = (static_cast<int>(t) % 2 == 0) ? local : 1.0f - local;
    EXPECT_NEAR(c.Evaluate(t), expected, 1e-5f) << "t = " << t;
  }
}

TEST(AnimationCurve, AddKeyKeepsTimeOrder) {
  AnimationCurve c = AnimationCurve::Linear01();
  // AddKey returns the index where the key landed, here between the keys at 0 and 1.
  EXPECT_EQ(c.AddKey({0.5f, 2, 0, 0}), 1);
  EXPECT_EQ(c.AddKey({1.0f, 3, 0, 0}), 3);  // after the existing key at the same time
  ASSERT_EQ(c.Length(), 4);
  EXPECT_FLOAT_EQ(c.Keys()[1].value, 2.0f);
  EXPECT_FLOAT_EQ(c.Keys()[3].value, 3.0f);
}

// The visitor takes its JSON by non-const reference even for reading, so it is given a copy. The
// last argument is the file name that load errors mention.
AnimationCurve Load(const Json& json) {
  Json copy = json;
  FieldVisitor v(FieldVisitor::Mode::Read, copy, nullptr, "curve.json");
  AnimationCurve c;
  c.Fields(v);
  return c;
}

TEST(AnimationCurve, LoadsFromJsonAndSortsKeys) {
  AnimationCurve c = Load(Json::parse(R"({"keys": [
      {"time": 1, "value": 1, "inTangent": 1, "outTangent": 0},
      {"time": 0, "value": 0, "inTangent": 0, "outTangent": 1}]})"));
  // The keys are listed last first, so equality holds only if loading sorts them.
  EXPECT_EQ(c, AnimationCurve::Linear01());
}

TEST(AnimationCurve, WrittenCurveReadsBackEqual) {
  // Tangents differ between the two sides of a key, so swapping or dropping one of them would show
  // up.
  AnimationCurve original{{0, 0, 0, 2}, {0.7f, 1.1f, 0, 0}, {1, 1, -0.5f, 0}};
  Json out = Json::object();
  FieldVisitor w(FieldVisitor::Mode::Write, out, nullptr, "curve.json");
  original.Fields(w);
  EXPECT_EQ(Load(out), original);
}

// The message must name both the file and the field, so that someone editing the data can find the
// bad value.
TEST(AnimationCurve, BadKeyIsALoadErrorNamingTheField) {
  try {
    (void)Load(Json::parse(R"({"keys": [{"time": "soon", "value": 0}]})"));
    FAIL() << "expected a LoadError";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("curve.json"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("time"), std::string::npos);
  }
}

}  // namespace
