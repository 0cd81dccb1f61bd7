/*
 * Drives the scheduler through simulated frames and records the frame number of each call, so a
 * test can check both whether a task fired and when. The fixture supplies a live Owner, an Action
 * bound to it and the scheduler singleton; tests schedule work, step the runtime, then compare the
 * recorded calls or the task counts. A new task first waits and becomes active on a later frame,
 * which the delay expectations depend on. The last tests post work from a second thread and look
 * for its effect after a step.
 */
#include "foundation/scheduler.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/time.h"
#include "foundation/main_thread.h"
#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

class Owner : public engine::Behaviour {
  PINATA_TYPE(Owner)
 public:
  std::vector<long long> calls;  // frame of each call
  void Tick() { calls.push_back(engine::Time::FrameCount()); }
};

// Frame times below are binary fractions (0.25, 0.5) so that sums are exact.
class SchedulerTest : public pinata_testing::RuntimeTest {
 protected:
  SchedulerTest() {
    Rt().SetDebugBuild(true);
    owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
  }
  Scheduler& S() { return *Scheduler::Instance(); }
  // Builds a new Action per call, so unscheduling, unpausing or rescheduling with Tick() relies on
  // the scheduler matching equal target and method, not the same Action object.
  Action<> Tick() { return {owner, &Owner::Tick, "Owner.Tick"}; }
  Owner* owner;
};

TEST_F(SchedulerTest, HalfSecondUnscaledAtTenFramesASecondFiresOnTheFifthFrameAndLeavesOnTheSixth) {
  (void)Scheduler::Instance();
  Step(0.1f);
  engine::Time::SetTimeScale(0.0f);  // scaled time would never get there
  // Each later frame counts in full: 5 x 0.1 s reaches 0.5 s on frame added + 5. The fired task
  // stays active until the frame after, hence a count of 1 and then 0.
  auto task = S().CallMethodWithDelay(owner, Tick(), 0.5f, true);
  long long added = engine::Time::FrameCount();
  StepFrames(5, 0.1f);
  ASSERT_EQ(owner->calls.size(), 1u);
  EXPECT_EQ(owner->calls[0], added + 5);
  EXPECT_EQ(S().ActiveTaskCount(), 1u);
  Step(0.1f);
  EXPECT_EQ(S().ActiveTaskCount(), 0u);
  StepFrames(10, 0.1f);
  EXPECT_EQ(owner->calls.size(), 1u);
}

// Schedules from its Update, which runs before the scheduler's in the same frame.
class EarlyCaller : public engine::Behaviour {
  PINATA_TYPE(EarlyCaller)
 public:
  Owner* target = nullptr;
  long long scheduledIn = -1;
  void Update() override {
    // Lets only the first Update schedule, so scheduledIn keeps the frame to compare with.
    if (scheduledIn >= 0) return;
    scheduledIn = engine::Time::FrameCount();
    Scheduler::Instance()->CallMethodWithDelay(target, {target, &Owner::Tick}, 0.0f);
  }
};

TEST_F(SchedulerTest, ADelayOfZeroFiresOnTheNextFrameWhateverTheUpdateOrder) {
  // Created before the scheduler so that it updates first. If the task could join within that same
  // frame, it would fire at scheduledIn and not at scheduledIn + 1.
  auto* caller = engine::GameObject::Create("Caller")->AddComponent<EarlyCaller>();
  caller->target = owner;
  (void)Scheduler::Instance();  // updates after the caller
  StepFrames(3);
  ASSERT_EQ(owner->calls.size(), 1u);
  EXPECT_EQ(owner->calls[0], caller->scheduledIn + 1);
}

TEST_F(SchedulerTest, ScheduleMethodTwiceKeepsOneTaskAndChangesItsInterval) {
  S().ScheduleMethod(owner, Tick(), 1.0f, false);
  S().ScheduleMethod(owner, Tick(), 0.5f, false);
  EXPECT_EQ(S().WaitingTaskCount(), 1u);
  EXPECT_TRUE(log.Contains("Scheduler: update interval for method Owner.Tick from: 1 to: 0.5"));
  // One second at the new 0.5 s interval gives 2 calls; the old 1 s interval would give 1, and
  // both tasks together 3.
  StepFrames(4, 0.25f);
  EXPECT_EQ(owner->calls.size(), 2u);
}

TEST_F(SchedulerTest, ARepeatingTaskFiresAtMostOncePerFrame) {
  S().ScheduleMethod(owner, Tick(), 0.125f, false);
  // Four intervals of 0.125 s fit in each 0.5 s frame, yet missed ones are not made up: 3 frames
  // give 3 calls.
  StepFrames(3, 0.5f);
  EXPECT_EQ(owner->calls, (std::vector<long long>{1, 2, 3}));
}

TEST_F(SchedulerTest, AnEveryFrameTaskRunsEachFrameUntilUnscheduled) {
  S().ScheduleMethod(owner, Tick());
  StepFrames(3);
  EXPECT_EQ(owner->calls.size(), 3u);
  S().UnscheduleMethod(owner, Tick());
  StepFrames(3);
  EXPECT_EQ(owner->calls.size(), 3u);
}

TEST_F(SchedulerTest, PausedTasksGatherNoTime) {
  auto task = S().CallMethodWithDelay(owner, Tick(), 0.5f, true);
  Step(0.25f);
  S().PauseAllMethodForTarget(owner);
  // 2.5 s pass while paused. The task keeps the 0.25 s it had gathered, so one further step of
  // 0.25 s completes the 0.5 s.
  StepFrames(10, 0.25f);
  EXPECT_TRUE(owner->calls.empty());
  EXPECT_FLOAT_EQ(task->GetRemainingTime(), 0.25f);
  S().UnpauseMethod(owner, Tick());
  Step(0.25f);
  EXPECT_EQ(owner->calls.size(), 1u);
}

TEST_F(SchedulerTest, ATaskWhoseOwnerIsGoneNeverFiresAndStays) {
  int calls = 0;
  // The lambda does not use the owner, so only the scheduler's own check of the owner can hold it
  // back.
  S().CallMethodWithDelay(owner, Action<>([&] { ++calls; }), 0.0f);
  engine::DestroyImmediate(owner->GetGameObject());
  StepFrames(5);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(S().ActiveTaskCount(), 1u);
}

TEST_F(SchedulerTest, UnscheduleBeforeJoiningMeansNeverFiring) {
  Step();
  auto task = S().CallMethodWithDelay(owner, Tick(), 0.0f);
  S().UnscheduleTask(task);
  StepFrames(3);
  EXPECT_TRUE(owner->calls.empty());
  EXPECT_EQ(S().ActiveTaskCount() + S().WaitingTaskCount(), 0u);
}

TEST_F(SchedulerTest, UnscheduleAllForATargetLeavesOtherTargetsAlone) {
  auto* other = engine::GameObject::Create("Other")->AddComponent<Owner>();
  S().ScheduleMethod(owner, Tick());
  S().ScheduleMethod(other, {other, &Owner::Tick});
  S().UnscheduleAllMethodForTarget(owner);
  StepFrames(3);
  EXPECT_TRUE(owner->calls.empty());
  EXPECT_EQ(other->calls.size(), 3u);
}

struct RemainingCase {
  float interval, elapsed, remaining;
};
class RemainingTime : public ::testing::TestWithParam<RemainingCase> {};
TEST_P(RemainingTime, IsClampedToTheInterval) {
  SchedulerTask t;
  t.Interval = GetParam().interval;
  t.Elapsed = GetParam().elapsed;
  EXPECT_FLOAT_EQ(t.GetRemainingTime(), GetParam().remaining);
}
// 1 - 1.5 falls below zero and gives 0; 1 - (-0.5) = 1.5 exceeds the interval and gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, RemainingTime,
                         ::testing::Values(RemainingCase{1.0f, 0.25f, 0.75f}, RemainingCase{1.0f, 1.5f, 0.0f},
                                           RemainingCase{1.0f, -0.5f, 1.0f}, RemainingCase{0.0f, 0.0f, 0.0f}));

// ---- hand-off from other threads ---------------------------------------------------

TEST_F(SchedulerTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadNextFrame) {
  MainThread queue = MainThread::Current();
  std::thread::id ranOn;
  std::thread worker([&] { queue.Post([&] { ranOn = std::this_thread::get_id(); }); });
  worker.join();
  // After join() the Post is complete, so a still empty id shows the work was queued and not run
  // on the worker.
  EXPECT_EQ(ranOn, std::thread::id());
  Step();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(SchedulerTest, DelayedPostsWaitTheirDelayOnTheScheduler) {
  Step(0.25f);
  int calls = 0;
  // The init-capture calls Current() on this thread while the closure is built, not inside the
  // worker.
  std::thread worker([&, queue = MainThread::Current()] { queue.PostDelayed(0.5f, [&] { ++calls; }); });
  worker.join();
  StepFrames(2, 0.25f);  // arrives and waits; joins with 0.25 s
  EXPECT_EQ(calls, 0);
  Step(0.25f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace foundation
