/*
 * Drives the persistent runner object in a headless runtime and checks when its static start,
 * focus and quit events reach their subscribers. The runner appears either when the host starts
 * and runs the startup hooks, or when a test calls Init by hand. Events are then triggered through
 * the host or the runtime's Notify calls, and the handlers count or record what arrived. Routines
 * handed to the runner must not depend on other objects staying alive.
 */
#include "game/flow/sheduler.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/headless_host.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"
#include "testing/runtime_fixture.h"

namespace game {
namespace {

class ShedulerTest : public pinata_testing::RuntimeTest {
 protected:
  ShedulerTest() {
    // Startup hooks are shared by the whole process, so hooks left by another test would run here
    // too. They are cleared before registering and again in the destructor.
    engine::Application::ClearStartupHooks();
    RegisterSheduler();
  }
  ~ShedulerTest() override { engine::Application::ClearStartupHooks(); }
};

TEST_F(ShedulerTest, GameStartIsRaisedOncePerRunBeforeTheSceneLoads) {
  int starts = 0;
  bool sceneWasEmpty = false;
  Sheduler::OnGameStart().Subscribe([&] {
    // Sampled inside the handler: once Arena is loaded, the root count no longer tells which came
    // first.
    ++starts;
    sceneWasEmpty = Rt().GetScene().Roots().size() == 1;  // only the runner itself
  });
  EXPECT_FALSE(Sheduler::IsGameStarted());
  engine::HeadlessHost host(Rt());
  host.Start();
  engine::LoadSceneJson(engine::Json::parse(R"({"objects": [{"name": "Arena"}]})"), "test scene");
  host.RunFrames(3);
  engine::Application::RunStartupHooks();  // a second run of the hooks makes nothing new
  Sheduler::Init();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(sceneWasEmpty);
  EXPECT_TRUE(Sheduler::IsGameStarted());
  ASSERT_NE(Sheduler::Instance(), nullptr);
  EXPECT_TRUE(Sheduler::Instance()->GetGameObject()->IsDontDestroyOnLoad());
  EXPECT_NE(Sheduler::Instance()->GetGameObject()->GetScene(), nullptr);
}

TEST_F(ShedulerTest, FocusLossThenGainReachesEveryHandlerInSubscriptionOrder) {
  engine::HeadlessHost host(Rt());
  host.Start();
  std::vector<std::string> seen;
  Sheduler::OnGameFocus().Subscribe([&](bool f) { seen.push_back(std::string("a") + (f ? "+" : "-")); });
  Sheduler::OnGameFocus().Subscribe([&](bool f) { seen.push_back(std::string("b") + (f ? "+" : "-")); });
  host.SetFocus(false);
  host.SetFocus(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"a-", "b-", "a+", "b+"}));
}

TEST_F(ShedulerTest, AHandlerAddedDuringARaiseWaitsForTheNextOne) {
  Sheduler::Init();
  int late = 0;
  // Each raise adds one more handler. The first raise leaves late at 0; the second runs the one
  // added before and adds another that waits, so late is 1, not 2.
  Sheduler::OnGameQuit().Subscribe([&] { Sheduler::OnGameQuit().Subscribe([&] { ++late; }); });
  Rt().NotifyQuit();
  EXPECT_EQ(late, 0);
  Rt().NotifyQuit();
  EXPECT_EQ(late, 1);
}

TEST_F(ShedulerTest, SubscriptionsMadeBeforeInitAreKept) {
  int quits = 0;
  Sheduler::OnGameQuit().Subscribe([&] { ++quits; });
  Rt().NotifyQuit();  // no runner yet: nobody forwards
  Sheduler::Init();
  Rt().NotifyQuit();
  EXPECT_EQ(quits, 1);
}

class Caller : public engine::Behaviour {
  PINATA_TYPE(Caller)
};

// Holds done by reference, so the caller's counter must outlive the routine. It rises only after
// the last wait.
engine::Routine CountFrames(int frames, int& done) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  ++done;
}

TEST_F(ShedulerTest, ARoutineStartedByAnObjectDestroyedInTheSameFrameRunsToItsEnd) {
  Sheduler::Init();
  auto* caller = engine::GameObject::Create("Pinata")->AddComponent<Caller>();
  int done = 0;
  auto handle = Sheduler::PlayRoutine(CountFrames(4, done));
  engine::Destroy(caller->GetGameObject());
  StepFrames(6);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(handle.Running());
}

TEST_F(ShedulerTest, ASecondRunnerDoesNotRaiseEventsTwice) {
  Sheduler::Init();
  engine::GameObject::Create("Stray")->AddComponent<Sheduler>();
  int focusEvents = 0;
  Sheduler::OnGameFocus().Subscribe([&](bool) { ++focusEvents; });
  Rt().NotifyFocus(false);
  // If both components forwarded the focus change, the count would be 2.
  EXPECT_EQ(focusEvents, 1);
}

}  // namespace
}  // namespace game
