/*
 * Checks what a Runtime keeps to itself and what its frames drive. Modules and random numbers
 * start afresh with each Runtime, while posted work and fixed updates happen as Step advances
 * frames.
 */
#include "engine/core/runtime.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

struct Counter {
  int value = 0;
};

TEST(Runtime, ModuleStateIsFreshInEveryRuntime) {
  {
    // The inner scope destroys this runtime before the next one is built.
    Runtime rt(pinata_testing::TestOptions());
    rt.Module<Counter>().value = 5;
    EXPECT_EQ(rt.Module<Counter>().value, 5);
  }
  Runtime rt(pinata_testing::TestOptions());
  EXPECT_EQ(rt.Module<Counter>().value, 0);
}

TEST(Runtime, TheSameSeedGivesTheSameRandomNumbers) {
  std::vector<int> a, b;
  {
    Runtime rt(pinata_testing::TestOptions(7));
    for (int i = 0; i < 5; ++i) a.push_back(Random::Range(0, 1000));
  }
  {
    Runtime rt(pinata_testing::TestOptions(7));
    for (int i = 0; i < 5; ++i) b.push_back(Random::Range(0, 1000));
  }
  EXPECT_EQ(a, b);
}

class FixedCounter : public Behaviour {
  PINATA_TYPE(FixedCounter)
 public:
  int fixed = 0;
  void FixedUpdate() override { ++fixed; }
};

class RuntimeStep : public pinata_testing::RuntimeTest {};

TEST_F(RuntimeStep, PostedWorkFromAnotherThreadRunsOnTheNextFrame) {
  int ran = 0;
  std::thread t([&] { Rt().Post([&] { ++ran; }); });
  // Joining first makes sure the work is already queued, so ran is still 0 because no frame has
  // passed, not because the thread was late.
  t.join();
  EXPECT_EQ(ran, 0);
  Step();
  EXPECT_EQ(ran, 1);
}

TEST_F(RuntimeStep, FixedStepsFollowScaledTime) {
  auto* f = GameObject::Create("F")->AddComponent<FixedCounter>();
  // A step of zero length gets Start done without adding any time towards a fixed step.
  Step(0.0f);  // Start
  StepFrames(10, 0.05f);  // 0.5 s at the default 0.02 s step
  // 10 frames of 0.05 s are 0.5 s, and 0.5 / 0.02 = 25 fixed steps.
  EXPECT_EQ(f->fixed, 25);
  Time::SetTimeScale(0.0f);
  StepFrames(10, 0.05f);
  EXPECT_EQ(f->fixed, 25);
}

}  // namespace
