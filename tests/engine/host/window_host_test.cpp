// The window host: frame-time clamping and pacing, window events turned into focus, quit
// and input, and (where SDL can open a window, e.g. SDL_VIDEODRIVER=offscreen) a few real
// frames through the window backend.
#include "engine/host/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

// Times are in seconds: elapsed is what the frame has used so far, delay what is still to be
// waited.
struct PacingCase {
  double elapsed;
  int targetFrameRate, vSyncCount;
  double delay;
};

class PacingTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(PacingTest, WaitsOutTheRestOfTheFrame) {
  const PacingCase& c = GetParam();
  // For the first case a frame at 60 per second lasts 0.01667 s and 0.004 s are gone, which leaves
  // 0.01267 s to wait.
  EXPECT_NEAR(WindowHost::PacingDelay(c.elapsed, c.targetFrameRate, c.vSyncCount), c.delay, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, PacingTest,
                         ::testing::Values(PacingCase{0.004, 60, 0, 1.0 / 60 - 0.004},
                                           PacingCase{0.004, 30, 0, 1.0 / 30 - 0.004},
                                           PacingCase{0.020, 60, 0, 0.0},               // late: no wait
                                           PacingCase{0.004, -1, 0, 1.0 / 60 - 0.004},  // unset: 60
                                           PacingCase{0.004, 60, 1, 0.0}));             // the display paces

TEST(WindowHostDelta, IsClampedToAThirdOfASecond) {
  // An ordinary frame time passes unchanged; a five-second stall becomes a third of a second, and
  // a clock that ran backwards gives zero, not a negative step.
  EXPECT_FLOAT_EQ(WindowHost::ClampDelta(1.0 / 60), 1.0f / 60);
  EXPECT_FLOAT_EQ(WindowHost::ClampDelta(5.0), 1.0f / 3);
  EXPECT_FLOAT_EQ(WindowHost::ClampDelta(-1.0), 0.0f);
}

// Feeds hand-made SDL events straight to the host. No window is opened, so the output size set in
// the constructor is what positions are scaled and flipped against.
class WindowHostEventTest : public pinata_testing::RuntimeTest {
 protected:
  WindowHostEventTest() : host(Rt()) { RenderSystem::Get().SetOutputSize(540, 960); }
  void Send(const SDL_Event& e) { host.HandleEvent(&e); }
  static SDL_Event WindowEvent(Uint8 which) {
    // Zeroed, so fields a test does not set have a known value.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
  }
  WindowHost host;
};

TEST_F(WindowHostEventTest, FocusChangesAreRaisedOncePerChange) {
  std::vector<bool> seen;
  Rt().OnApplicationFocus.Subscribe([&](bool f) { seen.push_back(f); });
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // still unfocused: no second event
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  // Three events but two callbacks: the host compares with the focus it already has and raises
  // only a change.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(WindowHostEventTest, QuitIsRaisedOnceAndEndsTheLoop) {
  int quits = 0;
  Rt().OnApplicationQuit.Subscribe([&] { ++quits; });
  SDL_Event q{};
  q.type = SDL_QUIT;
  Send(q);
  // Closing the window asks for the same quit a second time and must not raise it again.
  Send(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_FALSE(host.RunFrame());
  // Run without a frame count has to return at once after a quit; otherwise this test would hang.
  host.Run();
  Rt().NotifyQuitOnce();  // what the app does when its loop ends
  EXPECT_EQ(quits, 1);
}

TEST_F(WindowHostEventTest, MouseArrivesInScreenPixelsFromTheBottomLeft) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 160;
  Send(down);
  SDL_Event fromTouch = down;  // SDL's copy of a touch: dropped, the touch itself counts
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  // Made a right click so that, if it got through, it would show up as button 1 instead of hiding
  // behind the real left click.
  fromTouch.button.button = SDL_BUTTON_RIGHT;
  Send(fromTouch);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  // SDL counts y from the top: 960 - 160 = 800 from the bottom.
  EXPECT_EQ(Input::MousePosition(), (Vector3{100, 800, 0}));
}

TEST_F(WindowHostEventTest, FingersAndKeysReachTheInputSystem) {
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  // SDL gives finger positions as fractions of the window with y down: 0.5 x 540 = 270 and (1 -
  // 0.25) x 960 = 720. The large SDL finger id comes out as the small id 0.
  f.tfinger.touchId = 7;
  f.tfinger.fingerId = 123456789;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  Send(f);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_SPACE;
  Send(k);
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).Position, (Vector2{270, 720}));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(WindowHostEventTest, LosingFocusReleasesHeldInput) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_a;
  Send(k);
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  // No key-up event is sent; the loss of focus alone has to let go of the key.
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST(WindowHostWindow, RunsStartupHooksThenFramesInAWindow) {
  // Builds its own runtime instead of using the fixture. It is declared outside the inner block,
  // so it outlives the host that refers to it.
  engine::Runtime rt(pinata_testing::TestOptions());
  RegisterRenderTypes();
  int hooks = 0;
  // Starts from an empty hook list, so the count below comes from this test's hook alone.
  Application::ClearStartupHooks();
  Application::AddStartupHook([&] { ++hooks; });
  {
    WindowHost host(rt);
    if (!host.Open()) GTEST_SKIP() << "no video driver can open a window here";
    ASSERT_NE(RenderSystem::Get().Backend(), nullptr);
    EXPECT_EQ(RenderSystem::Get().Backend()->GetKind(), RenderBackend::Kind::Window);
    EXPECT_NE(RenderSystem::Get().Backend()->NativeRenderer(), nullptr);
    // Without vertical sync the host paces itself; at 240 frames per second it waits at most about
    // 4 ms a frame, which keeps the test short.
    Time::SetTargetFrameRate(240);
    Time::SetVSyncCount(0);
    host.Start();
    ASSERT_TRUE(host.RunFrame());
    EXPECT_EQ(RenderSystem::Get().LastFrameStats().presents, 1);  // the first frame is shown
    // Three is the total to reach, with the frame already run included: two more run here, and
    // both counters below end at 3.
    host.Run(3);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(host.FramesRun(), 3);
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_EQ(RenderSystem::Get().LastFrameStats().presents, 0);  // an unchanged frame is not drawn again
  }
  EXPECT_EQ(RenderSystem::Get().Backend(), nullptr);  // closed with its window
  Application::ClearStartupHooks();
}

}  // namespace
