/*
 * Checks the curve library's naming, lookup and singleton rules, using a fresh local library per
 * test except for the shared instance in the last one.
 */
#include "tween/tweens_curves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/runtime_fixture.h"

namespace {

using engine::AnimationCurve;
using tween::TweensCurves;

class TweensCurvesTest : public pinata_testing::RuntimeTest {};

TEST_F(TweensCurvesTest, AddCurveNeverReusesAnIdNorTakesTheDefaultOne) {
  TweensCurves lib;
  AnimationCurve bump{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
  // A newly built library already holds "default", so even the first add under that id gets the
  // "_new" suffix.
  EXPECT_EQ(lib.AddCurve("default", bump), "default_new");
  EXPECT_EQ(lib.AddCurve("bump", bump), "bump");
  EXPECT_EQ(lib.AddCurve("bump", bump), "bump_new");
  // ElementsAre also checks order: the built-in entry first, then ids as they were added.
  EXPECT_THAT(lib.IdList(), ::testing::ElementsAre("default", "default_new", "bump", "bump_new"));
  const tween::CurvesData* stored = lib.FindCurve("bump");
  ASSERT_NE(stored, nullptr);
  // begin and end match the first and last keys, at 0 and 1; the 0.5 key is neither.
  EXPECT_FLOAT_EQ(stored->begin.time, 0.0f);
  EXPECT_FLOAT_EQ(stored->end.time, 1.0f);
}

TEST_F(TweensCurvesTest, GetCurveCopiesKnownCurvesAndMissesUnknownOnes) {
  TweensCurves lib;
  AnimationCurve bump{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
  lib.AddCurve("bump", bump);
  auto got = lib.GetCurve("bump");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, bump);
  // FindCurve points into the library, so this empties the stored curve itself.
  lib.FindCurve("bump")->curve.Clear();
  EXPECT_EQ(got->Length(), 3);  // a copy, not a view
  EXPECT_EQ(lib.GetCurve("default"), AnimationCurve::Linear01());
  EXPECT_FALSE(lib.GetCurve("missing").has_value());
  EXPECT_FALSE(lib.IsCurveExists("missing"));
}

TEST_F(TweensCurvesTest, InstanceWithoutAnAssetIsAnEmptyLibrary) {
  // Unlike a locally built library, this one lacks even "default".
  EXPECT_TRUE(TweensCurves::Instance().curves.empty());
  EXPECT_EQ(&TweensCurves::Instance(), &TweensCurves::Instance());
}

}  // namespace
