/*
 * Tests the timing and callback rules of the tween base through a subclass that records samples
 * instead of changing anything visible. Playing enables the tween; each runtime step then moves
 * its factor by frame time over duration, eases the factor, applies the response curve if one is
 * on, and hands the result to the probe with a finished flag. A run that does not repeat finishes
 * when the factor goes past 0 or 1, not when it lands there, so frame counts here include one
 * finishing frame. Finish callbacks come after the tween has disabled itself.
 */
#include "tween/tweener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "testing/runtime_fixture.h"
#include "tween/ignore_time_scale.h"

namespace {

using engine::GameObject;
using tween::ITweener;
using tween::Method;
using tween::Style;
using tween::TweenCallback;
using tween::Tweener;

// Records every sample the base hands to its subclass.
class Probe : public Tweener {
  // The first half of a pair is the value after easing and response curve, which can differ from
  // the raw factor; the second half is the finished flag.
  PINATA_TYPE(Probe)
 public:
  std::vector<std::pair<float, bool>> samples;
  std::vector<float> Values() const {
    std::vector<float> v;
    for (auto& s : samples) v.push_back(s.first);
    return v;
  }

 protected:
  void TweenUpdateRuntime(float f, bool finished) override { samples.emplace_back(f, finished); }
};

class TweenerTest : public pinata_testing::RuntimeTest {
 protected:
  // The tween comes back idle, since it disables itself when created. The default of 2 seconds
  // makes a half-second frame worth 0.25. The object is kept in the fixture so that a test can
  // deactivate it.
  Probe* Make(float duration = 2.0f) {
    go = GameObject::Create("Probe");
    Probe* p = go->AddComponent<Probe>();
    p->duration = duration;
    return p;
  }
  GameObject* go = nullptr;
};

using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::Pair;

// Checks both the flag and its effect: a frame that passes before anything is played must not
// produce a sample.
TEST_F(TweenerTest, DisablesItselfWhenCreated) {
  Probe* p = Make();
  EXPECT_FALSE(p->Enabled());
  Step(0.5f);
  EXPECT_TRUE(p->samples.empty());
}

// Four frames of 0.5 / 2 = 0.25 land exactly on 1, which does not finish the run. The fifth goes
// past 1, is clamped back to it and carries the finished flag. The delegates run before the finish
// call, and they already see the tween stopped. A sixth frame adds nothing.
TEST_F(TweenerTest, TwoSecondRunInHalfSecondFramesFinishesOnTheFifthFrame) {
  Probe* p = Make(2.0f);
  std::vector<std::string> order;
  p->AddOnFinishedDelegate([&](ITweener& t) { order.push_back(t.IsRun() ? "finished while running" : "finished"); });
  p->invokeWhenFinished.toDo = [&] { order.push_back("invoke"); };
  p->Play(true);
  StepFrames(4, 0.5f);
  EXPECT_THAT(p->samples, ElementsAre(Pair(FloatEq(0.25f), false), Pair(FloatEq(0.5f), false),
                                      Pair(FloatEq(0.75f), false), Pair(FloatEq(1.0f), false)));
  EXPECT_TRUE(p->IsRun());
  EXPECT_FALSE(p->IsEndStateSet());  // still enabled at factor 1
  EXPECT_TRUE(order.empty());

  Step(0.5f);
  ASSERT_EQ(p->samples.size(), 5u);
  EXPECT_THAT(p->samples.back(), Pair(FloatEq(1.0f), true));
  EXPECT_FALSE(p->IsRun());
  EXPECT_TRUE(p->IsEndStateSet());
  EXPECT_THAT(order, ElementsAre("finished", "invoke"));
  Step(0.5f);
  EXPECT_EQ(p->samples.size(), 5u);
}

TEST_F(TweenerTest, DelaySamplesNothingUntilItHasPassedThenAdvancesAWholeFrame) {
  Probe* p = Make(2.0f);
  p->SetDelay(1.0f);
  p->Play(true);
  StepFrames(2, 0.5f);  // the first frame fixes the start at 0.5 + 1
  EXPECT_TRUE(p->samples.empty());
  Step(0.5f);
  EXPECT_THAT(p->Values(), ElementsAre(FloatEq(0.25f)));
}

// A delay is used up by the run it was set for: the second run samples 0.5 on its first frame.
// Setting the delay again holds back even a tween that is already running, from the next frame on.
TEST_F(TweenerTest, PlayAfterADelayedRunStartsAtOnceUntilTheDelayIsSetAgain) {
  Probe* p = Make(1.0f);
  p->SetDelay(1.0f);
  p->Play(true);
  StepFrames(6, 0.5f);
  ASSERT_FALSE(p->IsRun());

  p->ResetTween();
  p->samples.clear();
  p->Play(true);
  Step(0.5f);
  EXPECT_THAT(p->Values(), ElementsAre(FloatEq(0.5f)));

  p->ResetTween();
  p->samples.clear();
  p->SetDelay(1.0f);
  StepFrames(2, 0.5f);
  EXPECT_TRUE(p->samples.empty());
  Step(0.5f);
  EXPECT_THAT(p->Values(), ElementsAre(FloatEq(0.5f)));
}

// Half a second at time scale 0.5 counts as 0.25 seconds, and 0.25 / 2 = 0.125. On the unscaled
// clock the sample would be 0.25.
TEST_F(TweenerTest, ScaledClockFollowsTheTimeScale) {
  Probe* p = Make(2.0f);
  p->ignoreTimeScale = false;
  engine::Time::SetTimeScale(0.5f);
  p->Play(true);
  Step(0.5f);
  EXPECT_THAT(p->Values(), ElementsAre(FloatEq(0.125f)));
}

// No reset comes between the runs, so the way back starts at the 1 that was reached. Delegates
// stay registered after a run, which is why the count goes to 2. As on the way up, landing on 0
// takes one more frame to finish.
TEST_F(TweenerTest, PlayBackwardAfterAFinishedRunReturnsToZeroAndCallsBackAgain) {
  Probe* p = Make(1.0f);
  int finished = 0;
  p->AddOnFinishedDelegate([&](ITweener&) { ++finished; });
  p->Play(true);
  StepFrames(3, 0.5f);
  ASSERT_EQ(finished, 1);
  ASSERT_FLOAT_EQ(p->Factor(), 1.0f);
  p->samples.clear();
  p->Play(false);
  StepFrames(3, 0.5f);
  EXPECT_THAT(p->samples,
              ElementsAre(Pair(FloatEq(0.5f), false), Pair(FloatEq(0.0f), false), Pair(FloatEq(0.0f), true)));
  EXPECT_EQ(finished, 2);
  EXPECT_TRUE(p->IsBeginStateSet());
}

// Even a short frame goes past 1 when there is no duration, so the first sample is also the last
// and the callback comes once.
TEST_F(TweenerTest, ZeroDurationEndsOnTheFirstAdvancingFrame) {
  Probe* p = Make(0.0f);
  int finished = 0;
  p->AddOnFinishedDelegate([&](ITweener&) { ++finished; });
  p->Play(true);
  Step(1.0f / 60.0f);
  EXPECT_THAT(p->samples, ElementsAre(Pair(FloatEq(1.0f), true)));
  EXPECT_EQ(finished, 1);
}

// The tween must disable itself before it calls the delegates; disabling afterwards would undo the
// restart made in the callback. Each run takes two frames, one to reach 1 and one to finish, so
// three runs need six of the ten frames.
TEST_F(TweenerTest, EndCallbackCanRestartTheTween) {
  Probe* p = Make(0.5f);
  int runs = 0;
  p->AddOnFinishedDelegate([&](ITweener&) {
    if (++runs < 3) {
      p->ResetTween();
      p->Play(true);
    }
  });
  p->Play(true);
  StepFrames(10, 0.5f);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(p->IsRun());
}

// One callback position, with the frame length and direction that decide whether and when it is
// passed.
struct TimedCase {
  const char* name;
  float at;
  float frame;  // seconds per frame; the duration is 2
  bool forward;
  int firesOnFrame;  // 1-based; 0 = never
};

class TimedCallbackTest : public TweenerTest, public ::testing::WithParamInterface<TimedCase> {};

// The callback captures the frame counter by reference, so it records the frame being stepped.
// Twelve frames are enough for the slowest case to finish, which the assertion after the loop
// confirms.
TEST_P(TimedCallbackTest, FiresOnlyWhenTheFactorPassesItRising) {
  const TimedCase& c = GetParam();
  Probe* p = Make(2.0f);
  std::vector<int> firedOn;
  int frame = 0;
  p->AddTimedCallback("mark", c.at, [&](ITweener&) { firedOn.push_back(frame); });
  p->Play(c.forward);
  p->ResetTween();
  for (frame = 1; frame <= 12; ++frame) Step(c.frame);
  ASSERT_FALSE(p->IsRun());
  if (c.firesOnFrame == 0)
    EXPECT_TRUE(firedOn.empty());
  else
    EXPECT_THAT(firedOn, ElementsAre(c.firesOnFrame));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimedCallbackTest,
                         ::testing::Values(TimedCase{"PassingHalf", 0.5f, 0.4f, true, 3},
                                           TimedCase{"LandingExactlyOnHalf", 0.5f, 0.5f, true, 0},
                                           TimedCase{"RunningBackward", 0.5f, 0.4f, false, 0},
                                           TimedCase{"AtZero", 0.0f, 0.4f, true, 0},
                                           // Compared with the unclamped 1.2 of the finishing frame.
                                           TimedCase{"AtOne", 1.0f, 0.6f, true, 4}),
                         [](const ::testing::TestParamInfo<TimedCase>& i) { return std::string(i.param.name); });

// The list of callbacks may grow while it is being worked through. The second mark, 0.4, also lies
// between 0.25 and 0.5, so it must not be lost for having been added during the pass.
TEST_F(TweenerTest, TimedCallbackAddedByACallbackRunsInTheSamePass) {
  Probe* p = Make(2.0f);
  std::vector<std::string> fired;
  p->AddTimedCallback("first", 0.3f, [&](ITweener&) {
    fired.push_back("first");
    p->AddTimedCallback("second", 0.4f, [&](ITweener&) { fired.push_back("second"); });
  });
  p->Play(true);
  StepFrames(2, 0.5f);  // 0.25 -> 0.5 passes both
  EXPECT_THAT(fired, ElementsAre("first", "second"));
}

// A key in use keeps its first callback, and an empty key or a null callback is refused without an
// error, which leaves one entry of the four.
TEST_F(TweenerTest, FirstRegistrationOfATimedKeyWinsAndRemovalTakesIt) {
  Probe* p = Make(2.0f);
  std::vector<std::string> fired;
  p->AddTimedCallback("k", 0.3f, [&](ITweener&) { fired.push_back("a"); });
  p->AddTimedCallback("k", 0.3f, [&](ITweener&) { fired.push_back("b"); });
  p->AddTimedCallback("", 0.3f, [&](ITweener&) { fired.push_back("empty key"); });
  p->AddTimedCallback("none", 0.3f, nullptr);
  EXPECT_EQ(p->TimedCallbacks().size(), 1u);
  p->Play(true);
  StepFrames(2, 0.5f);
  EXPECT_THAT(fired, ElementsAre("a"));
  p->RemoveTimedCallback("k");
  EXPECT_TRUE(p->TimedCallbacks().empty());
}

// A repeating style with its start, and the sample expected on each frame; the length of the list
// also sets how many frames are run.
struct WrapCase {
  const char* name;
  Style style;
  bool forward;
  float startFactor;
  std::vector<float> expected;  // samples of 0.25 s frames on a 1 s tween
};

class WrapTest : public TweenerTest, public ::testing::WithParamInterface<WrapCase> {};

// The start factor is set before playing, and playing keeps it. A repeating tween must stay
// enabled, and no sample may carry the finished flag, not even those at 0 or 1.
TEST_P(WrapTest, WrapsByStyleAndNeverFinishes) {
  const WrapCase& c = GetParam();
  Probe* p = Make(1.0f);
  p->style = c.style;
  p->SetFactor(c.startFactor);
  p->Play(c.forward);
  StepFrames(static_cast<int>(c.expected.size()), 0.25f);
  std::vector<float> got = p->Values();
  ASSERT_EQ(got.size(), c.expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6f) << "frame " << i + 1;
  EXPECT_TRUE(p->IsRun());
  for (auto& s : p->samples) EXPECT_FALSE(s.second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"PingPongForwardTurnsAtOneAndZero",
                 Style::PingPong,
                 true,
                 0.0f,
                 {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f}},
        WrapCase{
            "PingPongBackwardTurnsAtZeroAndOne", Style::PingPong, false, 0.0f, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f}},
        WrapCase{"LoopForward", Style::Loop, true, 0.5f, {0.75f, 1.0f, 0.25f, 0.5f}},
        WrapCase{"LoopBackward", Style::Loop, false, 0.5f, {0.25f, 0.0f, 0.75f, 0.5f}}),
    [](const ::testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.name); });

// The factor goes from 0.95 to 1.05 and then wraps to 0.05. The mark at 1 is compared with 1.05;
// after the wrap it would be missed.
TEST_F(TweenerTest, LoopComparesTimedCallbacksBeforeWrapping) {
  Probe* p = Make(1.0f);
  p->style = Style::Loop;
  int fired = 0;
  p->AddTimedCallback("end", 1.0f, [&](ITweener&) { ++fired; });
  p->SetFactor(0.95f);
  p->Play(true);
  Step(0.1f);
  EXPECT_NEAR(p->Factor(), 0.05f, 1e-5f);
  EXPECT_NEAR(p->samples.back().first, 0.05f, 1e-5f);
  EXPECT_EQ(fired, 1);
}

// The turn at 1 made the rate negative, but the tween was played forward. A new duration makes the
// rate be worked out afresh as +0.5, so 0.1 seconds lead from 0.75 to 0.8 and not to 0.7.
TEST_F(TweenerTest, ChangingDurationOnAPingPongsWayBackSendsItForward) {
  Probe* p = Make(1.0f);
  p->style = Style::PingPong;
  p->Play(true);
  StepFrames(5, 0.25f);  // turned at 1, now at 0.75 on the way back
  ASSERT_FLOAT_EQ(p->Factor(), 0.75f);
  EXPECT_LT(p->AmountPerDelta(), 0.0f);
  p->duration = 2.0f;
  Step(0.1f);
  EXPECT_NEAR(p->Factor(), 0.8f, 1e-6f);
}

// The rate is 1 / (4 * 0.5) = 0.5 per second. A negative scale leaves no usable duration, and the
// rate becomes the fixed 10000 with the sign of the direction kept.
TEST_F(TweenerTest, RateIsNegativeWhileReversedAndFallsBackForNoDuration) {
  Probe* p = Make(4.0f);
  p->scaleDuration = 0.5f;
  EXPECT_FLOAT_EQ(p->AmountPerDelta(), 0.5f);
  p->SetIsReversed(true);
  EXPECT_FLOAT_EQ(p->AmountPerDelta(), -0.5f);
  p->scaleDuration = -1.0f;
  EXPECT_FLOAT_EQ(p->AmountPerDelta(), -10000.0f);
  EXPECT_FALSE(p->IsRun());  // setting the direction does not enable
}

// An easing method, its steeper variant or not, and the output expected for one input factor.
struct EaseCase {
  Method method;
  bool steeper;
  float in;
  float out;
};

class EaseTest : public TweenerTest, public ::testing::WithParamInterface<EaseCase> {};

// Sampling works on an idle tween and calls the subclass at once, so neither playing nor stepping
// is needed to read the eased value.
TEST_P(EaseTest, MatchesTheTable) {
  const EaseCase& c = GetParam();
  Probe* p = Make();
  p->method = c.method;
  p->steeperCurves = c.steeper;
  p->Sample(c.in, false);
  ASSERT_EQ(p->samples.size(), 1u);
  EXPECT_NEAR(p->samples[0].first, c.out, 1e-5f);
}

// At 0.5, plain ease-in is 1 - sin(45 degrees) = 0.29289, and the steeper form squares it to
// 0.08579. Ease-out mirrors this: 0.70711, and steeper 1 - 0.29289 * 0.29289 = 0.91421.
// Ease-in-out at 0.25 is 0.25 - 1 / (2 * pi) = 0.09085. Linear ignores the steeper flag. The
// expected values are rounded to five places, which the test's tolerance allows for.
INSTANTIATE_TEST_SUITE_P(
    Table, EaseTest,
    ::testing::Values(
        EaseCase{Method::EaseIn, false, 0.25f, 0.07612f}, EaseCase{Method::EaseIn, false, 0.5f, 0.29289f},
        EaseCase{Method::EaseIn, false, 0.75f, 0.61732f}, EaseCase{Method::EaseIn, true, 0.25f, 0.00579f},
        EaseCase{Method::EaseIn, true, 0.5f, 0.08579f}, EaseCase{Method::EaseIn, true, 0.75f, 0.38108f},
        EaseCase{Method::EaseOut, false, 0.25f, 0.38268f}, EaseCase{Method::EaseOut, false, 0.5f, 0.70711f},
        EaseCase{Method::EaseOut, false, 0.75f, 0.92388f}, EaseCase{Method::EaseOut, true, 0.25f, 0.61892f},
        EaseCase{Method::EaseOut, true, 0.5f, 0.91421f}, EaseCase{Method::EaseOut, true, 0.75f, 0.99421f},
        EaseCase{Method::EaseInOut, false, 0.25f, 0.09085f}, EaseCase{Method::EaseInOut, false, 0.5f, 0.5f},
        EaseCase{Method::EaseInOut, false, 0.75f, 0.90915f}, EaseCase{Method::EaseInOut, true, 0.25f, 0.01651f},
        EaseCase{Method::EaseInOut, true, 0.5f, 0.5f}, EaseCase{Method::EaseInOut, true, 0.75f, 0.98349f},
        EaseCase{Method::Linear, true, 0.75f, 0.75f},
        // The input is clamped before easing.
        EaseCase{Method::EaseOut, true, 1.5f, 1.0f}, EaseCase{Method::Linear, false, -2.0f, 0.0f}));

// The same factor is sampled three times: with the curve assigned but off, with it on, and with it
// on but empty. Only the second sample goes through the curve, and its 1.1 must not be clamped to
// 1.
TEST_F(TweenerTest, ResponseCurveIsAppliedAfterEasingAndMayOvershoot) {
  Probe* p = Make();
  p->method = Method::EaseOut;
  p->steeperCurves = false;
  p->animationCurve = engine::AnimationCurve{{0, 0, 0, 0}, {0.70711f, 1.1f, 0, 0}, {1, 1, 0, 0}};
  p->Sample(0.5f, false);  // EaseOut(0.5) = 0.70711, the overshooting key
  p->SwitchOnCurve();
  p->Sample(0.5f, false);
  p->animationCurve.Clear();  // a curve without keys counts as none
  p->Sample(0.5f, false);
  EXPECT_THAT(p->Values(), ElementsAre(FloatEq(0.70710677f), ::testing::FloatNear(1.1f, 1e-5f), FloatEq(0.70710677f)));
}

// The tween is first put at factor 1 without running, so there is a way down. The callback passed
// with the delayed call replaces the registered ones, so the old counter stays at 0. After the
// waiting frame the factor goes 0.5, 0, and a last frame finishes.
TEST_F(TweenerTest, SetBeginStateRunsDownThenCallsOnlyTheGivenCallback) {
  Probe* p = Make(1.0f);
  int old = 0, given = 0;
  p->AddOnFinishedDelegate([&](ITweener&) { ++old; });
  p->SetEndStateImmediately();
  EXPECT_FALSE(p->IsRun());
  p->SetBeginState(0.5f, [&](ITweener&) { ++given; });
  EXPECT_TRUE(p->IsRun());
  EXPECT_TRUE(p->IsReversed());
  Step(0.5f);  // fixes the start half a second ahead
  EXPECT_FLOAT_EQ(p->Factor(), 1.0f);
  StepFrames(2, 0.5f);
  EXPECT_FLOAT_EQ(p->Factor(), 0.0f);
  EXPECT_FALSE(p->IsBeginStateSet());  // still enabled at 0
  Step(0.5f);
  EXPECT_TRUE(p->IsBeginStateSet());
  EXPECT_EQ(given, 1);
  EXPECT_EQ(old, 0);
}

// An inactive object gets no frames, so a delay could never run out. The end state is therefore
// applied within the call, despite its one second delay, and the callback comes at once. The later
// change passes no callback and must not call the earlier one again.
TEST_F(TweenerTest, StateChangesOnAnInactiveObjectApplyAtOnce) {
  Probe* p = Make(1.0f);
  go->SetActive(false);
  int called = 0;
  p->SetEndState(1.0f, [&](ITweener&) { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(p->Enabled());
  EXPECT_THAT(p->samples, ElementsAre(Pair(FloatEq(1.0f), true)));
  p->SetBeginState();
  EXPECT_FLOAT_EQ(p->Factor(), 0.0f);
  EXPECT_EQ(called, 1);
}

// Overrides the two-argument slot: the shorter forms go through it.
class CountingProbe : public Probe {
 public:
  using Probe::SetBeginState;
  // Overriding one overload hides the others of that name, so the using declaration above is
  // needed to keep the shorter forms callable on this class.
  void SetBeginState(float delay, TweenCallback del) override {
    ++calls;
    Probe::SetBeginState(delay, std::move(del));
  }
  int calls = 0;
};

// Each of the three forms must arrive at the override exactly once, so a subclass can change the
// behaviour of them all in one place.
TEST_F(TweenerTest, ShortBeginStateFormsGoThroughTheOverridableSlot) {
  go = GameObject::Create("Counting");
  auto* p = go->AddComponent<CountingProbe>();
  p->SetBeginState();
  p->SetBeginState(0.5f);
  p->SetBeginStateDefault();
  EXPECT_EQ(p->calls, 3);
}

// A plain object with a member function, so that two callbacks bound to the same pair can be
// compared with each other.
struct Receiver {
  int hits = 0;
  void OnDone(ITweener&) { ++hits; }
};

// Adding the same callback twice gives two calls per run, and adding null changes nothing. A newly
// bound callback equals an earlier one with the same object and method, so removal works without
// keeping the original. The hits go from 2 to 3 with one left, and setting null clears the list.
TEST_F(TweenerTest, EndCallbacksStackAndRemovalTakesOneOccurrence) {
  Probe* p = Make(0.5f);
  Receiver r;
  // The reset comes first because a finished run leaves the factor at 1.
  auto run = [&] {
    p->ResetTween();
    p->Play(true);
    StepFrames(2, 0.5f);
  };
  p->AddOnFinishedDelegate(TweenCallback::Bind(&r, &Receiver::OnDone));
  p->AddOnFinishedDelegate(TweenCallback::Bind(&r, &Receiver::OnDone));
  p->AddOnFinishedDelegate(nullptr);
  run();
  EXPECT_EQ(r.hits, 2);
  p->RemoveOnFinishedDelegate(TweenCallback::Bind(&r, &Receiver::OnDone));
  run();
  EXPECT_EQ(r.hits, 3);
  p->SetOnFinishedDelegate(nullptr);
  run();
  EXPECT_EQ(r.hits, 3);
}

// The second call finds the existing component instead of adding another. Without a duration
// argument it keeps the 3 seconds, and the style stays too; a caller that needs another style has
// to set it.
TEST_F(TweenerTest, InitGOReusesTheTweenAndResetsOnlyTheFactor) {
  go = GameObject::Create("Reuse");
  Probe* a = Tweener::InitGO<Probe>(go, 3.0f);
  a->style = Style::Loop;
  a->SetFactor(0.6f);
  Probe* b = Tweener::InitGO<Probe>(go);
  EXPECT_EQ(a, b);
  EXPECT_FLOAT_EQ(b->Factor(), 0.0f);
  EXPECT_FLOAT_EQ(b->duration, 3.0f);
  EXPECT_EQ(b->style, Style::Loop);
}

// On an inactive object the start-up work waits for activation, which leaves time to set the
// fields first. The begin state then replaces the factor of 0.7 and is sampled as finished, and
// the tween still ends up disabled.
TEST_F(TweenerTest, BeginStateAtStartIsAppliedWhenCreated) {
  go = GameObject::Create("Inactive");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  p->shouldSetBeginStateAtStart = true;
  p->SetFactor(0.7f);
  go->SetActive(true);
  EXPECT_THAT(p->samples, ElementsAre(Pair(FloatEq(0.0f), true)));
  EXPECT_FALSE(p->Enabled());
}

// The timers run separately but share one stored action, so the second replaces the first and is
// called when each timer runs out. Both actions return true, and no further call comes in the next
// two seconds.
TEST_F(TweenerTest, WaitTimersCallTheActionStoredLast) {
  Probe* p = Make();
  std::vector<std::string> calls;
  p->RunWaitTimer(1.0f, [&] {
    calls.push_back("first");
    return true;
  });
  p->RunWaitTimer(1.0f, [&] {
    calls.push_back("second");
    return true;
  });
  StepFrames(1, 0.5f);
  EXPECT_TRUE(calls.empty());
  StepFrames(1, 0.5f);
  EXPECT_THAT(calls, ElementsAre("second", "second"));
  StepFrames(4, 0.5f);
  EXPECT_EQ(calls.size(), 2u);
}

// The reset also empties the stored action, not just the pending timer.
TEST_F(TweenerTest, ResetWaitTimerStopsEveryTimer) {
  Probe* p = Make();
  int calls = 0;
  p->RunWaitTimer(0.5f, [&] { return ++calls > 0; });
  p->ResetWaitTimer();
  StepFrames(3, 0.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(p->WaitAndDoCallback);
}

// Callable by name, as a designer's finish call targets it.
class Door : public engine::Behaviour, public tween::IInvokable {
  PINATA_TYPE(Door)
 public:
  // Returning false tells the caller that the name is unknown; the tween turns that into a log
  // message.
  bool InvokeMethod(std::string_view m) override {
    if (m != "Open") return false;
    ++opened;
    return true;
  }
  int opened = 0;
};

// A script with a method name takes precedence over the stored function, which would fail the test
// if called. Named calls run from a later frame even without a delay, and a delay of 1 second
// takes two half-second frames. An unknown name is reported in the log when the call is carried
// out, not when it is requested.
TEST_F(TweenerTest, FinishCallsTheNamedMethodAfterItsDelay) {
  Probe* p = Make(0.5f);
  auto* door = GameObject::Create("Door")->AddComponent<Door>();
  p->invokeWhenFinished.script = door;
  p->invokeWhenFinished.method = "Open";
  p->invokeWhenFinished.toDo = [] { FAIL() << "a by-name call comes first"; };
  p->Play(true);
  StepFrames(2, 0.5f);  // finishes; the call waits for the next frame at least
  EXPECT_EQ(door->opened, 0);
  Step(0.5f);
  EXPECT_EQ(door->opened, 1);

  EXPECT_TRUE(p->invokeWhenFinished.Call(1.0f));
  Step(0.5f);
  EXPECT_EQ(door->opened, 1);
  Step(0.5f);
  EXPECT_EQ(door->opened, 2);

  p->invokeWhenFinished.method = "Slam";
  p->invokeWhenFinished.Call();
  Step(0.5f);
  EXPECT_TRUE(log.Contains("Tween: no method 'Slam'"));
}

// A method name without a script cannot be called, so the call returns false and the trigger
// record drops the name. The same record can then be filled with a function, which runs directly
// within the call and needs no frame.
TEST_F(TweenerTest, TriggerRecordWithNothingToCallClearsItself) {
  tween::InvokeData data;
  data.method = "Open";  // no script: nothing to call
  data.isTrigger = true;
  EXPECT_FALSE(data.Call());
  EXPECT_TRUE(data.method.empty());
  int done = 0;
  data.toDo = [&] { ++done; };
  EXPECT_TRUE(data.Call());
  EXPECT_EQ(done, 1);
}

// Enum fields accept a name or a number, here "EaseInOut" and 2. The curve falls from 1 to 0, so a
// value of 1 at time 0 shows that the keys were read. An unknown method name must throw and not
// fall back to a default.
TEST_F(TweenerTest, LoadsDesignerFieldsFromJson) {
  Probe* p = Make();
  engine::Json j = engine::Json::parse(R"({"method": "EaseInOut", "style": 2, "duration": 0.4,
      "useCurve": true, "animationCurve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}})");
  engine::FieldVisitor v(engine::FieldVisitor::Mode::Read, j, nullptr, "probe.json");
  p->Fields(v);
  EXPECT_EQ(p->method, Method::EaseInOut);
  EXPECT_EQ(p->style, Style::PingPong);
  EXPECT_FLOAT_EQ(p->duration, 0.4f);
  EXPECT_TRUE(p->useCurve);
  EXPECT_FLOAT_EQ(p->animationCurve.Evaluate(0.0f), 1.0f);

  engine::Json bad = engine::Json::parse(R"({"method": "Bouncy"})");
  engine::FieldVisitor badReader(engine::FieldVisitor::Mode::Read, bad, nullptr, "probe.json");
  EXPECT_THROW(p->Fields(badReader), engine::LoadError);
}

// The delta is cut to five decimals, not rounded: 0.123456 gives 0.12345, and the remainder is
// kept for the next reading. A long pause of 3 seconds is reported as 1, so a tween does not leap
// ahead after it.
TEST_F(TweenerTest, RealTimeClockTruncatesCarriesAndCapsItsDelta) {
  go = GameObject::Create("Clock");
  auto* c = go->AddComponent<tween::IgnoreTimeScale>();  // enabling restarts it
  Step(0.123456f);
  EXPECT_NEAR(c->UpdateRealDeltaTime(), 0.12345f, 1e-6f);
  Step(0.000007f);  // with the carried 0.000006: one more 0.00001
  EXPECT_NEAR(c->UpdateRealDeltaTime(), 0.00001f, 1e-6f);
  Step(3.0f);
  EXPECT_FLOAT_EQ(c->UpdateRealDeltaTime(), 1.0f);
}

}  // namespace
