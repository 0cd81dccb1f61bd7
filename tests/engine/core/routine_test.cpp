/*
 * Runs coroutines on a Host behaviour and checks in which frame each part of them executes. The
 * routines append frame numbers or markers to a vector, and the tests compare the whole vector, so
 * both order and timing count. StartCoroutine runs a routine up to its first wait, and Step or
 * StepFrames then moves the clock on.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

class Host : public Behaviour {
  PINATA_TYPE(Host)
};

class RoutineTest : public pinata_testing::RuntimeTest {
 protected:
  Host* MakeHost() { return GameObject::Create("Host")->AddComponent<Host>(); }
  std::vector<long long> frames;
};

// The coroutine keeps a reference to out across frames, so the vector has to outlive it. The
// closing -1 tells a routine that ran to its end from one that was stopped.
Routine Ticks(std::vector<long long>& out, int n) {
  for (int i = 0; i < n; ++i) {
    out.push_back(Time::FrameCount());
    co_await NextFrame();
  }
  out.push_back(-1);
}

TEST_F(RoutineTest, RunsItsFirstStepAtOnceThenOncePerFrame) {
  Host* h = MakeHost();
  Step();  // frame 1
  auto handle = StartCoroutine(h, Ticks(frames, 3));
  EXPECT_EQ(frames, (std::vector<long long>{1}));
  // Frames 2 and 3 each add their number; in frame 4 the loop is over, so -1 is added and the
  // routine ends.
  StepFrames(3);
  EXPECT_EQ(frames, (std::vector<long long>{1, 2, 3, -1}));
  EXPECT_FALSE(handle.Running());
}

Routine WaitScaled(std::vector<long long>& out, double s) {
  co_await WaitForSeconds(s);
  out.push_back(Time::FrameCount());
}

Routine WaitUnscaled(std::vector<long long>& out, double s) {
  co_await WaitForSecondsRealtime(s);
  out.push_back(Time::FrameCount());
}

TEST_F(RoutineTest, SecondWaitsEndInTheFirstFrameThatReachesThem) {
  Host* h = MakeHost();
  StartCoroutine(h, WaitScaled(frames, 0.5));
  // Four frames make 0.4 s, short of 0.5; the fifth reaches it.
  StepFrames(4, 0.1f);
  EXPECT_TRUE(frames.empty());
  Step(0.1f);
  EXPECT_EQ(frames, (std::vector<long long>{5}));
}

TEST_F(RoutineTest, ScaledWaitsStopWithTheClockAndUnscaledOnesDoNot) {
  Host* h = MakeHost();
  std::vector<long long> unscaled;
  StartCoroutine(h, WaitScaled(frames, 0.2));
  StartCoroutine(h, WaitUnscaled(unscaled, 0.2));
  Time::SetTimeScale(0.0f);
  StepFrames(10, 0.1f);
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(unscaled, (std::vector<long long>{2}));
  Time::SetTimeScale(1.0f);
  StepFrames(2, 0.1f);
  // The scaled wait gained nothing in frames 1 to 10. With the clock running again, frames 11 and
  // 12 add 0.1 s each and complete the 0.2 s.
  EXPECT_EQ(frames, (std::vector<long long>{12}));
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDeactivatedOrDestroyedButNotWhenDisabled) {
  Host* h = MakeHost();
  auto a = StartCoroutine(h, Ticks(frames, 100));
  h->SetEnabled(false);
  Step();
  EXPECT_TRUE(a.Running());
  h->GetGameObject()->SetActive(false);
  EXPECT_FALSE(a.Running());
  std::size_t seen = frames.size();
  h->GetGameObject()->SetActive(true);
  Step();
  EXPECT_EQ(frames.size(), seen) << "a stopped routine does not come back";

  auto b = StartCoroutine(h, Ticks(frames, 100));
  Destroy(h->GetGameObject());
  Step();
  EXPECT_FALSE(b.Running());
}

// Stopping the routine from inside does not cut it off at that line: it runs on to its next
// co_await and is not resumed after that. Hence 2 is recorded and 3 is not.
Routine DeactivatesOwner(Host* h, std::vector<long long>& out) {
  out.push_back(1);
  h->GetGameObject()->SetActive(false);  // ends this routine while it runs
  out.push_back(2);
  co_await NextFrame();
  out.push_back(3);
}

TEST_F(RoutineTest, DeactivatingItsOwnObjectFromInsideIsSafe) {
  Host* h = MakeHost();
  auto r = StartCoroutine(h, DeactivatesOwner(h, frames));
  StepFrames(2);
  EXPECT_EQ(frames, (std::vector<long long>{1, 2}));
  EXPECT_FALSE(r.Running());
}

Routine Child(std::vector<long long>& out) {
  out.push_back(10);
  co_await NextFrame();
  out.push_back(11);
}

// Awaiting a routine costs no frame of its own. Child starts at once, so 1 and 10 share a frame,
// and Parent goes on in the frame where Child ends, so 11 and 2 share the next.
Routine Parent(std::vector<long long>& out) {
  out.push_back(1);
  co_await Child(out);
  out.push_back(2);
  co_await NextFrame();
  out.push_back(3);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItNested) {
  Host* h = MakeHost();
  StartCoroutine(h, Parent(frames));
  EXPECT_EQ(frames, (std::vector<long long>{1, 10}));
  Step();
  EXPECT_EQ(frames, (std::vector<long long>{1, 10, 11, 2}));
  Step();
  EXPECT_EQ(frames, (std::vector<long long>{1, 10, 11, 2, 3}));
}

Routine Throws() {
  // Waiting first makes the exception surface during Step, not inside StartCoroutine.
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineWithALogLine) {
  Host* h = MakeHost();
  auto r = StartCoroutine(h, Throws());
  Step();
  EXPECT_FALSE(r.Running());
  EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(RoutineTest, StartingOnAnInactiveOwnerDoesNothing) {
  Host* h = MakeHost();
  h->GetGameObject()->SetActive(false);
  // Ticks would record a frame at once if it were started, so an empty vector shows that not even
  // the first step ran.
  auto r = StartCoroutine(h, Ticks(frames, 1));
  EXPECT_FALSE(r.Running());
  EXPECT_TRUE(frames.empty());
}

}  // namespace
