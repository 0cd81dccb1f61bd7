/*
 * Runs a position slide and an image colour fade frame by frame and compares the values on the
 * way. The fixtures step once before Play, because Play takes its first step itself with the
 * current frame delta. A true flag runs from begin to end, false the other way; the callback fires
 * when the run ends, and a second Play replaces both the run and its callback.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "framework_fixture.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector2;

class SlideTest : public testing::FrameworkTest {
 protected:
  SlideTest() {
    rect = AddRect("Panel", nullptr, {100, 200});
    slide = rect->GetGameObject()->AddComponent<TweenAnchorPosition>();
    // Both ends are offsets from the rect's own position, (100, 200), so the run goes from y -800
    // to 200 and each quarter second covers 250.
    slide->SetBegin({0, -1000});
    slide->SetEnd({0, 0});
    slide->SetDuration(1.0f);
    Step(0.25f);  // the frame delta Play sees
  }
  float Y() const { return rect->AnchoredPosition().y; }
  engine::ui::RectTransform* rect = nullptr;
  TweenAnchorPosition* slide = nullptr;
  int finished = 0;
};

TEST_F(SlideTest, FirstStepIsAtOnceAndTheLastFrameBeforeTheSnapIsBelowTheEnd) {
  slide->Play([this] { ++finished; }, true);
  std::vector<float> ys{Y()};
  for (int i = 0; i < 4; ++i) {
    Step(0.25f);
    ys.push_back(Y());
  }
  // Quarter seconds are exact in binary, so the floats can be compared for equality. The fourth
  // step reaches the duration and lands on the end.
  EXPECT_EQ(ys, (std::vector<float>{-800, -550, -300, -50, 200}));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(rect->AnchoredPosition().x, 100.0f);
  EXPECT_FALSE(slide->IsPlaying());
}

TEST_F(SlideTest, ZeroDurationEndsInsidePlay) {
  slide->SetDuration(0.0f);
  slide->Play([this] { ++finished; }, true);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Y(), 200.0f);
}

TEST_F(SlideTest, BackwardRunGoesFromEndToBegin) {
  slide->Play(nullptr, false);
  EXPECT_EQ(Y(), 200.0f);
  StepFrames(4, 0.25f);
  EXPECT_EQ(Y(), -800.0f);
}

TEST_F(SlideTest, RestartBeginsAgainFromTheStartAndDropsTheOldCallback) {
  int first = 0;
  slide->Play([&] { ++first; }, true);
  StepFrames(2, 0.25f);
  ASSERT_EQ(Y(), -300.0f);
  slide->Play([this] { ++finished; }, true);
  EXPECT_EQ(Y(), -800.0f);
  StepFrames(10, 0.25f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(finished, 1);
}

TEST_F(SlideTest, ConstantZeroCurveHoldsAtTheStartThenSnaps) {
  slide->SetCurve(engine::AnimationCurve{{0, 0, 0, 0}, {1, 0, 0, 0}});
  slide->Play([this] { ++finished; }, true);
  for (int i = 0; i < 3; ++i) {
    Step(0.25f);
    EXPECT_EQ(Y(), -800.0f);
  }
  // The last step goes to the end offset itself and not to the curve's final value of 0, which
  // would leave y at -800.
  Step(0.25f);
  EXPECT_EQ(Y(), 200.0f);
  EXPECT_EQ(finished, 1);
}

TEST_F(SlideTest, OvershootingCurveOvershootsThePath) {
  slide->SetCurve(engine::AnimationCurve{{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
  slide->Play(nullptr, true);
  StepFrames(2, 0.25f);
  // At half time the curve gives 1.5, so y is 700, well past the end at 200: the blend is not
  // clamped.
  EXPECT_FLOAT_EQ(Y(), -800.0f + 1.5f * 1000.0f);
}

TEST_F(SlideTest, IgnoreTimeScaleAdvancesWhileTheGameIsPaused) {
  engine::Time::SetTimeScale(0.0f);
  // Refreshes the frame delta under the zero scale, so Play doesn't start with the quarter second
  // left by the constructor.
  Step(0.25f);
  slide->Play(nullptr, true);
  StepFrames(2, 0.25f);
  EXPECT_EQ(Y(), -800.0f);
  slide->SetIgnoreTimeScale(true);
  slide->Play(nullptr, true);
  StepFrames(2, 0.25f);
  EXPECT_EQ(Y(), -300.0f);
}

class FadeTest : public testing::FrameworkTest {
 protected:
  FadeTest() {
    auto* rt = AddRect("Background", nullptr);
    image = rt->GetGameObject()->AddComponent<engine::ui::Image>();
    fade = rt->GetGameObject()->AddComponent<TweenImageColor>();
    fade->SetDuration(0.5f);
    Step(1.0f / 60.0f);
  }
  engine::ui::Image* image = nullptr;
  TweenImageColor* fade = nullptr;
  int finished = 0;
};

TEST_F(FadeTest, BackwardFadeStartsNearBlackAndEndsExactlyOnWhite) {
  fade->Play([this] { ++finished; }, false);
  // The default ends are white and black, so a backward run starts from black; one frame adds (1 /
  // 60) / 0.5, about 0.033.
  Color first = image->GetColor();
  EXPECT_LT(first.r, 0.05f);
  EXPECT_GT(first.r, 0.0f);  // already one frame's delta into the run
  StepFrames(40);
  EXPECT_EQ(image->GetColor(), Color::White());
  EXPECT_EQ(finished, 1);
}

TEST_F(FadeTest, ForwardFadeAdvancesTimeBeforeBlendingAndEndsOnEnd) {
  fade->SetBegin(Color(1, 0, 0, 0));
  fade->SetEnd(Color(1, 0, 0, 1));
  fade->Play(nullptr, true);
  // The fade moves its clock before it blends, so alpha is about 0.033 when Play returns, while a
  // slide is still at its begin offset then.
  EXPECT_NEAR(image->GetColor().a, (1.0f / 60.0f) / 0.5f, 1e-5f);
  StepFrames(40);
  EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1));
}

TEST_F(FadeTest, ZeroDurationSetsTheEndColourInsidePlay) {
  fade->SetDuration(0.0f);
  fade->Play([this] { ++finished; }, true);
  EXPECT_EQ(image->GetColor(), Color::Black());
  EXPECT_EQ(finished, 1);
}

TEST_F(FadeTest, RestartDropsTheOldCallback) {
  int first = 0;
  fade->Play([&] { ++first; }, true);
  Step();
  fade->Play([this] { ++finished; }, false);
  StepFrames(40);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(image->GetColor(), Color::White());
}

}  // namespace
}  // namespace game
