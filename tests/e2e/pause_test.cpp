// Pausing: the window losing focus or Escape stops the round, the sound and the ad card's
// countdown and shows the pause card; focus back, a tap or Escape resumes, and the tap
// that resumes fires nothing.
#include <gtest/gtest.h>

#include "desktop/ad_overlay.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "game/arena/shooter/shooter.h"
#include "game/progress/player.h"
#include "game/screens/ui_pause.h"
#include "game_fixture.h"
#include "testing/pixels.h"

namespace game::e2e {
namespace {

// Finds the pause screen in the scene that the base constructor has loaded, and gives the tests
// one check for the whole paused state.
class PauseTest : public GameTest {
 protected:
  PauseTest() {
    // Looks at the root objects only, not at their children; if none carries the component,
    // `pause` stays null and `ExpectPaused` fails.
    for (const auto& root : Rt().GetScene().Roots())
      if (auto* p = root->GetComponent<UIPause>()) pause = p;
  }
  // The screen's own state, its card, the time scale and the application's flag have to change
  // together, so each call checks all four.
  void ExpectPaused(bool paused) {
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->Paused(), paused);
    EXPECT_EQ(pause->Card()->ActiveSelf(), paused) << "the card";
    EXPECT_EQ(engine::Time::TimeScale(), paused ? 0.0f : 1.0f);
    EXPECT_EQ(engine::Application::IsPaused(), paused);
  }
  UIPause* pause = nullptr;
};

TEST_F(PauseTest, FocusLostStopsTheRoundTheSoundAndTheAdCountdownUntilFocusComesBack) {
  StepFrames(30);
  auto* ad = desktop::AdOverlay::Show(desktop::AdKind::Rewarded, 5.0f, false, nullptr);
  StepFrames(60);
  // About one of the five seconds has run by now, so the countdown is caught midway, neither
  // untouched nor finished.
  float remaining = ad->Model().Remaining();
  Rt().NotifyFocus(false);
  ExpectPaused(true);
  EXPECT_TRUE(engine::AudioListener::Pause());
  double gameTime = engine::Time::TimeSinceStart();
  // Two seconds' worth of frames. At time scale 0 they add nothing, which is why the comparisons
  // below can be exact.
  StepFrames(120);
  EXPECT_EQ(engine::Time::TimeSinceStart(), gameTime) << "the round stands still";
  EXPECT_EQ(ad->Model().Remaining(), remaining) << "the video's countdown holds";

  Rt().NotifyFocus(true);
  ExpectPaused(false);
  EXPECT_FALSE(engine::AudioListener::Pause());
  StepFrames(60);
  EXPECT_LT(ad->Model().Remaining(), remaining);
}

TEST_F(PauseTest, EscapePausesATapResumesWithoutFiringAndTheSoundSettingIsKept) {
  Settings::SetIsSoundEnable(false);
  // Sound is already off before the pause, so resuming must leave the listener paused; simply
  // switching it back on would fail the last check of this part.
  engine::AudioListener::SetPause(true);
  StepFrames(30);
  ShooterBody* body = GetArena()->GetShooter()->Body();
  std::uint32_t ammo = body->Ammo();
  // Press and release get a frame each: the press pauses, and the release must not undo it.
  engine::InputSystem::Get().FeedKey(engine::KeyCode::Escape, true);
  Step();
  engine::InputSystem::Get().FeedKey(engine::KeyCode::Escape, false);
  Step();
  ExpectPaused(true);

  engine::Rect area = engine::Screen::PlayArea();
  // At 1080 x 1920 this is the point (540, 576), outside the middle 520 units that the card's
  // panel takes (700 to 1220), so the tap resumes without touching the button.
  engine::InputSystem::Get().Tap({area.x + area.width * 0.5f, area.y + area.height * 0.3f});
  StepFrames(2);
  ExpectPaused(false);
  EXPECT_EQ(body->Ammo(), ammo) << "the resuming tap went to the card";
  EXPECT_TRUE(engine::AudioListener::Pause()) << "sound stays off as set";

  engine::InputSystem::Get().FeedKey(engine::KeyCode::Escape, true);
  Step();
  ExpectPaused(true);
  // No frame is stepped after the press, so the button has to resume at once.
  pause->ResumeButton()->Press();
  ExpectPaused(false);
}

class PauseCardPictureTest : public GameTest {
 protected:
  PauseCardPictureTest() : GameTest(/*pixels=*/true, 540, 960) {}
};

TEST_F(PauseCardPictureTest, CardWithItsResumeButtonShowsOverTheDimmedRound) {
  StepFrames(30);
  Rt().NotifyFocus(false);
  Step();
  const engine::Image img = pixels::Shown("pause_card.png");
  ASSERT_FALSE(img.Empty());
  auto count = [&](int x0, int y0, int x1, int y1, const char* hex) {
    return pixels::Count(img, x0, y0, x1, y1, hex, 30);
  };
  // The card is 760 x 520 reference units in the middle: 380 x 260 here.
  EXPECT_GT(count(100, 360, 440, 420, "#fff7ec"), 12000) << "the card above its button";
  // The region holds 240 x 70 = 16800 pixels, so about 60% must be the button's yellow, which
  // leaves room for its label and edges.
  EXPECT_GT(count(150, 500, 390, 570, "#ffd23f"), 10000) << "the resume button";
  // In an undimmed round at this size the top bar shows this violet in more than 20000 pixels;
  // here not one may keep it.
  EXPECT_EQ(count(0, 0, 540, 300, "#9b7bff"), 0) << "the HUD is dimmed";
}

}  // namespace
}  // namespace game::e2e
