// The whole game, headless: every type registered, the start-up hooks run, the game scene
// loaded, real physics, and a bot that taps like a player. Screens draw into an off-screen
// surface when a test asks for pixels, otherwise into a null backend of the same size.
// With `ads`, the desktop stand-ins of the Java sides are installed before the scene loads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "desktop/desktop_stand_ins.h"
#include "engine/core/headless_host.h"
#include "engine/core/prefab.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "game/arena/arena.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/progress/configs.h"
#include "game/progress/daily_gifts.h"
#include "game/screens/ui_level.h"
#include "game/screens/ui_level_result.h"
#include "testing/runtime_fixture.h"

namespace game::e2e {

// The first level whose pinata outlasts twice the free weapon's whole ammunition with full
// damage on up to eight shells a magazine: a round there is lost whatever the aim.
inline std::uint32_t LevelBeyondTheFreeWeapon() {
  std::uint32_t most = 0;
  for (const WeaponConfig& w : Arsenal::GetAll())
    if (w.Price == 0) most = std::max(most, 2 * w.AmmoBase * w.DamageBase * 8);
  std::uint32_t level = 0;
  while (Levels::GetHealth(level) <= most) ++level;
  return level;
}

class GameTest : public pinata_testing::RuntimeTest {
 protected:
  explicit GameTest(bool pixels = false, int width = 1080, int height = 1920,
                    std::optional<desktop::PublisherOptions> ads = std::nullopt) {
    RegisterAllTypes();
    if (pixels) {
      EXPECT_TRUE(engine::UseOffscreenRendering(Rt(), width, height));
    } else {
      engine::UseNullRendering(Rt(), width, height);
    }
    engine::RenderSystem::Get().SetOutputSize(width, height);
    engine::Screen::SetSize(width, height);
    if (ads) standIns = desktop::InstallDesktopStandIns(*ads);
    host = std::make_unique<engine::HeadlessHost>(Rt());
    host->Start();
    // A player who has had today's gift: play starts with a round.
    DailyGifts::SetLastDateGet(engine::DateTime::Now());
    engine::LoadScene("scenes/game.json");
    game = Game::Current();
  }
  ~GameTest() override { engine::Screen::ClearSize(); }

  [[nodiscard]] SceneArena* Half() const { return game ? game->GetSceneArena() : nullptr; }
  [[nodiscard]] Arena* GetArena() const { return Half() ? Half()->GetArena() : nullptr; }
  [[nodiscard]] UILevelResult* Result() const { return Half() ? Half()->GetUILevelResult() : nullptr; }

  // A bot that plays and collects; between rounds it starts the next one from the player
  // menu, unless `closeMenu` is false.
  AutoplayBot* StartBot(bool closeMenu = true) {
    bot = closeMenu ? StartAutoplay(nullptr) : StartAutoplay(nullptr, [] {});
    return bot;
  }
  // Steps frames of 1/60 s until `done` or `seconds` of game time have passed. Frames
  // outrun the stand-ins' own threads on a busy machine, so after each frame what they were
  // given is delivered before the next one runs: it arrives on the same frame every run.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
      SettleStandIns();
    }
    return done();
  }
  void SettleStandIns() {
    if (!standIns.publisher) return;
    constexpr int kStuckMs = 30000;
    EXPECT_TRUE(standIns.publisher->WaitForAnswers(kStuckMs)) << "the publisher's thread is stuck";
    EXPECT_TRUE(standIns.ironSource->WaitForCallbacks(kStuckMs)) << "the ironSource stand-in's thread is stuck";
    EXPECT_TRUE(standIns.admob->WaitForCallbacks(kStuckMs)) << "the AdMob stand-in's thread is stuck";
  }

  desktop::DesktopStandIns standIns;
  std::unique_ptr<engine::HeadlessHost> host;
  Game* game = nullptr;
  AutoplayBot* bot = nullptr;
};

}  // namespace game::e2e
