// Whole sessions with the desktop play-services stand-in: the social hooks report what the
// rounds did, and the rounds play exactly as they do with social services switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/desktop_stand_ins.h"
#include "engine/core/headless_host.h"
#include "engine/core/prefab.h"
#include "engine/render/render_system.h"
#include "engine/social/social.h"
#include "engine/ui/ui.h"
#include "game/flow/autoplay.h"
#include "game/flow/register_all.h"
#include "game/flow/social_hooks.h"
#include "game/progress/player.h"
#include "platform/social/gk_saved_games_gpgs.h"
#include "testing/runtime_fixture.h"

namespace game::e2e {
namespace {

struct Session {
  std::vector<std::string> rounds;  // the bot's report lines, with the taps
  std::uint32_t level = 0;
  std::vector<std::string> unlocked;
  std::int64_t bestLevel = 0;
  std::string mirrored;
};

// Plays `count` rounds with the bot in a fresh process-like runtime (seed 7).
Session Play(bool socialOn, int count) {
  engine::Runtime rt(pinata_testing::TestOptions(7));
  RegisterAllTypes();
  engine::UseNullRendering(rt, 1080, 1920);
  engine::Screen::SetSize(1080, 1920);
  desktop::PublisherOptions ads;
  ads.autoClose = true;
  ads.rewardedSeconds = 1.0f;
  ads.interstitialSeconds = 0.5f;
  auto standIns = desktop::InstallDesktopStandIns(ads);
  standIns.playServices->SetSignInAllowed(socialOn);
  engine::HeadlessHost host(rt);
  host.Start();
  engine::LoadScene("scenes/game.json");
  Session s;
  StartAutoplay([&](const RoundReport& r) { s.rounds.push_back(r.ToLine() + ", taps " + std::to_string(r.Taps)); });
  host.RunUntil([&] { return static_cast<int>(s.rounds.size()) >= count; }, 60 * 60 * 10);
  s.level = Player::Level();

  // What the stand-in holds, read through the game side.
  bool answered = false;
  engine::Social::LoadAchievements([&](auto list) {
    answered = true;
    if (!list) return;
    for (const auto& a : *list)
      if (a->completed()) s.unlocked.push_back(a->id());
  });
  engine::Social::LoadScores("best_level", [&](auto list) {
    if (list && !list->empty()) s.bestLevel = list->front()->value();
  });
  for (int i = 0; i < 20 && !answered; ++i) {
    EXPECT_TRUE(standIns.playServices->WaitForIdle(10000));
    host.RunFrames(1);
  }
  s.mirrored = platform::GkSavedGamesGPGS::GetString("PlayerData");
  engine::Screen::ClearSize();
  return s;
}

TEST(SocialSessionTest, HooksReportTheRoundsWithoutChangingThem) {
  Session on = Play(true, 3);
  Session off = Play(false, 3);
  ASSERT_EQ(on.rounds.size(), 3u);
  EXPECT_EQ(on.rounds, off.rounds) << "the same seed plays the same rounds whether or not anyone listens";
  EXPECT_EQ(on.level, off.level);

  ASSERT_GE(on.level, 1u) << "the bot wins at least one of the first rounds";
  EXPECT_EQ(on.bestLevel, static_cast<std::int64_t>(on.level) + 1);
  EXPECT_NE(std::find(on.unlocked.begin(), on.unlocked.end(), "first_break"), on.unlocked.end());
  EXPECT_NE(on.mirrored.find("\"Level\":" + std::to_string(on.level)), std::string::npos) << on.mirrored;

  EXPECT_TRUE(off.unlocked.empty());
  EXPECT_EQ(off.bestLevel, 0);
  EXPECT_TRUE(off.mirrored.empty());
}

}  // namespace
}  // namespace game::e2e
