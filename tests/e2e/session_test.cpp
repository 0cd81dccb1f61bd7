// The session loop with the desktop ad stand-ins, for a player who has had today's gift
// and has an empty offline bank: play starts straight in a round, a lost round still pays its coins with the bonus and replays the level, the
// doubled collect pays exactly twice the plain amount after a watched video, and closing
// the player menu starts the next round at once.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/desktop_stand_ins.h"
#include "engine/core/headless_host.h"
#include "engine/core/prefab.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "game/arena/arena.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/progress/daily_gifts.h"
#include "game/progress/player.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/ui_level_result.h"
#include "game/screens/uint_extension.h"
#include "e2e/game_fixture.h"
#include "testing/runtime_fixture.h"

namespace game::e2e {
namespace {

class SessionTest : public pinata_testing::RuntimeTest {
 protected:
  SessionTest() {
    RegisterAllTypes();
    engine::UseNullRendering(Rt(), 1080, 1920);
    engine::Screen::SetSize(1080, 1920);
    desktop::PublisherOptions ads;
    ads.autoClose = true;  // a video left to run counts as watched
    ads.rewardedSeconds = 1.0f;
    ads.interstitialSeconds = 0.5f;
    standIns = desktop::InstallDesktopStandIns(ads);
    host = std::make_unique<engine::HeadlessHost>(Rt());
    host->Start();
    DailyGifts::SetLastDateGet(engine::DateTime::Now());  // the gift flow has its own tests
    engine::LoadScene("scenes/game.json");
    game = Game::Current();
    Game::OnRoundPaid().Subscribe([this](const PaidRound& p) { paid.push_back(p); });
  }
  ~SessionTest() override { engine::Screen::ClearSize(); }

  // Frames outrun the publisher's thread on a busy machine: after each frame its answers
  // are delivered before the next one runs, so they arrive on the same frame every run.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      if (done()) return true;
      Step();
      EXPECT_TRUE(standIns.publisher->WaitForAnswers(30000)) << "the publisher's thread is stuck";
    }
    return done();
  }
  Arena* GetArena() const { return game->GetSceneArena()->GetArena(); }
  UILevelResult* Result() const { return game->GetSceneArena()->GetUILevelResult(); }
  UIPlayerMenu* Menu() const { return game->GetScenePlayer()->GetUIPlayerMenu(); }
  // Plays until the result screen takes input, then takes the bot away so the test decides
  // how to collect.
  void PlayToTheResultScreen() {
    AutoplayBot* bot = StartAutoplay(nullptr, [] {});
    ASSERT_TRUE(RunUntil([&] { return GetArena()->RoundsFinished() == 1 && Result()->InputEnabled(); }, 90));
    bot->SetEnabled(false);
  }

  desktop::DesktopStandIns standIns;
  std::unique_ptr<engine::HeadlessHost> host;
  Game* game = nullptr;
  std::vector<PaidRound> paid;
};

TEST_F(SessionTest, WithNothingToCollectPlayStartsStraightInARoundAndClosingTheMenuStartsTheNext) {
  Step();
  EXPECT_EQ(game->CurrentPhase(), Game::Phase::Round);
  EXPECT_FALSE(Menu()->GetGameObject()->ActiveSelf()) << "no screen comes before the first round";
  EXPECT_EQ(Player::Level(), 0u);

  PlayToTheResultScreen();
  Result()->Collect();
  ASSERT_TRUE(RunUntil([&] { return Menu()->InputEnabled(); }, 10));
  EXPECT_EQ(game->CurrentPhase(), Game::Phase::Menu);
  Menu()->OnClickClose();
  ASSERT_TRUE(RunUntil([&] { return !Menu()->GetGameObject()->ActiveSelf(); }, 5));
  EXPECT_EQ(game->CurrentPhase(), Game::Phase::Round) << "the next round starts as the menu goes";
}

TEST_F(SessionTest, TheDoubledCollectPaysTwiceThePlainAmountWithTheBonusAfterAWatchedVideo) {
  Player::SetBonusCoinsLevel(4);  // the bonus is counted before doubling
  PlayToTheResultScreen();
  std::uint32_t coins = GetArena()->LastResult().Coins;
  std::uint32_t plain = Player::GetResultCoins(coins);
  ASSERT_GT(plain, coins) << "the bonus upgrade adds coins";
  EXPECT_EQ(Result()->TextButtonCollect()->GetText(), UintExtension::ToShortFormat(plain));

  Result()->CollectX2();
  ASSERT_TRUE(RunUntil([&] { return !paid.empty(); }, 10)) << "the stand-in video ends and pays";
  EXPECT_TRUE(paid[0].doubled);
  EXPECT_EQ(paid[0].payout, 2 * plain);
  EXPECT_EQ(Player::Coins(), 2 * plain);
}

TEST_F(SessionTest, ALostRoundPaysItsCoinsWithTheBonusAndReplaysTheLevel) {
  // Far up the health curve the free weapon cannot break the pinata, but every hit pays.
  Player::SetLevel(LevelBeyondTheFreeWeapon());
  Player::SetBonusCoinsLevel(2);
  StartAutoplay(nullptr, [] {});
  ASSERT_TRUE(RunUntil([&] { return !paid.empty(); }, 120));
  EXPECT_FALSE(paid[0].won);
  EXPECT_GT(paid[0].coins, 0u) << "hit coins caught during the round";
  EXPECT_EQ(paid[0].payout, Player::GetResultCoins(paid[0].coins));
  EXPECT_GT(paid[0].payout, paid[0].coins);
  EXPECT_EQ(Player::Coins(), paid[0].payout);
  EXPECT_EQ(Player::Level(), LevelBeyondTheFreeWeapon()) << "a lost round replays its level";
}

}  // namespace
}  // namespace game::e2e
