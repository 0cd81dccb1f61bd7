// The rewards in the real session, headless: a fresh start shows the daily gift before the
// first round and, after two hours away with the clock moved, the offline reward before
// the next menu; the bot collects both and the stored record holds exactly the coins
// earned. The doubled offline collect pays after a stand-in video watched to the end and
// nothing after one closed early. A second start on the same day shows no gift, but the
// bank that filled since the first run's quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "desktop/ad_overlay.h"
#include "desktop/desktop_stand_ins.h"
#include "engine/core/headless_host.h"
#include "engine/core/prefab.h"
#include "engine/prefs/preference_storage.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "game/arena/arena.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/progress/daily_gifts.h"
#include "game/progress/offline_reward.h"
#include "game/progress/player.h"
#include "game/screens/menu/ui_daily_gift.h"
#include "game/screens/menu/ui_offline_reward.h"
#include "game/screens/menu/ui_player_menu.h"
#include "testing/runtime_fixture.h"

namespace game::e2e {
namespace {

// One start of the game on `rt`: stand-ins, a headless host and the game scene.
struct Session {
  explicit Session(engine::Runtime& rt, bool autoCloseAds = true) {
    RegisterAllTypes();
    engine::UseNullRendering(rt, 1080, 1920);
    engine::Screen::SetSize(1080, 1920);
    desktop::PublisherOptions ads;
    ads.autoClose = autoCloseAds;
    ads.rewardedSeconds = 1.0f;
    ads.interstitialSeconds = 0.5f;
    standIns = desktop::InstallDesktopStandIns(ads);
    host = std::make_unique<engine::HeadlessHost>(rt);
    host->Start();
    engine::LoadScene("scenes/game.json");
    game = Game::Current();
    Game::OnPopupPaid().Subscribe([this](const PaidPopup& p) { popups.push_back(p); });
    Game::OnRoundPaid().Subscribe([this](const PaidRound& p) { roundsPaid += p.payout; });
  }
  ~Session() { engine::Screen::ClearSize(); }
  // Frames outrun the publisher's thread on a busy machine: after each frame its answers
  // are delivered before the next one runs, so they arrive on the same frame every run.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      if (done()) return true;
      host->RunFrames(1);
      EXPECT_TRUE(standIns.publisher->WaitForAnswers(30000)) << "the publisher's thread is stuck";
    }
    return done();
  }
  [[nodiscard]] Arena* GetArena() const { return game->GetSceneArena()->GetArena(); }
  [[nodiscard]] UIDailyGift* Gift() const { return game->GetDailyGiftPopUp(); }
  [[nodiscard]] UIOfflineReward* Offline() const { return game->GetOfflineRewardPopUp(); }

  desktop::DesktopStandIns standIns;
  std::unique_ptr<engine::HeadlessHost> host;
  Game* game = nullptr;
  std::vector<PaidPopup> popups;
  std::uint32_t roundsPaid = 0;
};

class RewardsSessionTest : public pinata_testing::RuntimeTest {};

TEST_F(RewardsSessionTest, GiftFirstThenTheBankAfterTwoHoursAwayAndTheStoredCoinsMatch) {
  Session s(Rt());
  s.host->RunFrames(1);
  EXPECT_EQ(s.game->CurrentPhase(), Game::Phase::Popups);
  EXPECT_TRUE(s.Gift()->GetGameObject()->ActiveSelf()) << "the first gift is due on a fresh start";
  EXPECT_EQ(s.GetArena()->RoundsStarted(), 0) << "no round before the gift";

  AutoplayBot* bot = StartAutoplay(nullptr);
  ASSERT_TRUE(s.RunUntil([&] { return s.GetArena()->RoundsStarted() == 1; }, 10));
  EXPECT_EQ(DailyGifts::DailyGiftDay(), 1);
  ASSERT_EQ(s.popups.size(), 1u);
  EXPECT_EQ(s.popups[0].what, "daily gift");
  EXPECT_EQ(s.popups[0].coins, DailyGifts::GetConfigsByDay(0).reward);

  // Two hours away in the middle of the round.
  s.host->SetFocus(false);
  Clock().AdvanceSeconds(2 * 3600);
  std::uint32_t expectedBank = Player::GetOfflineReward(120.0f);
  ASSERT_GT(expectedBank, 0u);
  s.host->SetFocus(true);
  EXPECT_EQ(OfflineReward::OfflineCoinsBank(), expectedBank);

  ASSERT_TRUE(s.RunUntil([&] { return s.popups.size() == 2 && s.game->CurrentPhase() == Game::Phase::Menu; }, 120));
  EXPECT_EQ(s.popups[1].what, "offline reward");
  EXPECT_EQ(s.popups[1].coins, expectedBank);
  EXPECT_EQ(OfflineReward::OfflineCoinsBank(), 0u);
  EXPECT_GE(bot->PopupsAnswered(), 2);

  std::uint32_t expected = s.popups[0].coins + s.popups[1].coins + s.roundsPaid;
  EXPECT_EQ(Player::Coins(), expected);
  auto stored = foundation::CustomPlayerPrefs::GetObjectValue<Player::Data>(Player::DATA_KEY);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->Coins, expected);
}

// Takes today's gift by hand so the offline reward comes next.
void CollectGift(Session& s) {
  ASSERT_TRUE(s.RunUntil([&] { return s.Gift()->InputEnabled(); }, 2));
  s.Gift()->ButtonCollect()->Press();
  ASSERT_TRUE(s.RunUntil([&] { return s.Offline()->InputEnabled(); }, 5));
}

engine::GameObject* Overlay() {
  for (const auto& root : engine::Runtime::Current().GetScene().Roots())
    if (root->ActiveSelf() && root->GetComponent<desktop::AdOverlay>()) return root.get();
  return nullptr;
}

TEST_F(RewardsSessionTest, TheDoubledOfflineCollectPaysTwiceTheBankAfterAWatchedVideo) {
  OfflineReward::SetOfflineCoinsBank(700);
  Session s(Rt());
  CollectGift(s);
  std::uint32_t before = Player::Coins();
  s.Offline()->ButtonCollectX6()->Press();
  ASSERT_TRUE(s.RunUntil([&] { return !s.Offline()->GetGameObject()->ActiveSelf(); }, 10));
  EXPECT_EQ(Player::Coins() - before, 1400u);
  EXPECT_EQ(OfflineReward::OfflineCoinsBank(), 0u);
}

TEST_F(RewardsSessionTest, AVideoClosedEarlyPaysNothingAndThePlainCollectStillWorks) {
  OfflineReward::SetOfflineCoinsBank(700);
  Session s(Rt(), /*autoCloseAds=*/false);
  CollectGift(s);
  std::uint32_t before = Player::Coins();
  s.Offline()->ButtonCollectX6()->Press();
  ASSERT_TRUE(s.RunUntil([] { return Overlay() != nullptr; }, 2));
  s.RunUntil([] { return false; }, 0.3);
  Overlay()->GetComponent<desktop::AdOverlay>()->CloseClicked();
  s.RunUntil([] { return false; }, 1.0);
  EXPECT_EQ(Player::Coins(), before);
  EXPECT_EQ(OfflineReward::OfflineCoinsBank(), 700u);
  ASSERT_TRUE(s.Offline()->InputEnabled());
  s.Offline()->ButtonCollect()->Press();
  ASSERT_TRUE(s.RunUntil([&] { return !s.Offline()->GetGameObject()->ActiveSelf(); }, 5));
  EXPECT_EQ(Player::Coins() - before, 700u);
}

TEST(RewardsRestartTest, ASecondStartOnTheSameDayShowsNoGift) {
  // A folder of this run's own: other checkouts run the same test at the same time.
  std::string made = (std::filesystem::path(::testing::TempDir()) / "rewards_restart-XXXXXX").string();
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  std::filesystem::path dir = made;
  auto start = [&](engine::DateTime utc, const std::function<void(Session&)>& play) {
    engine::RuntimeOptions o = pinata_testing::TestOptions();
    static_cast<engine::FakeClock*>(o.clock.get())->SetUtc(utc);
    o.dataDir = dir;
    engine::Runtime rt(std::move(o));
    Session s(rt);
    play(s);
    rt.NotifyQuitOnce();
  };
  engine::DateTime morning = engine::DateTime::FromYmd(2026, 6, 1, 9, 0, 0, engine::DateTimeKind::Utc);
  start(morning, [](Session& s) {
    StartAutoplay(nullptr);
    ASSERT_TRUE(s.RunUntil([&] { return s.GetArena()->RoundsStarted() == 1; }, 10));
    EXPECT_EQ(DailyGifts::DailyGiftDay(), 1);
  });
  start(morning.AddSeconds(8 * 3600), [](Session& s) {
    s.host->RunFrames(1);
    EXPECT_FALSE(s.Gift()->GetGameObject()->ActiveSelf()) << "no gift again on the same day";
    // Eight hours since the last run's quit: a full bank waits instead, and the bot takes it.
    EXPECT_TRUE(s.Offline()->GetGameObject()->ActiveSelf());
    StartAutoplay(nullptr);
    ASSERT_TRUE(s.RunUntil([&] { return s.GetArena()->RoundsStarted() == 1; }, 10));
    ASSERT_EQ(s.popups.size(), 1u);
    EXPECT_EQ(s.popups[0].what, "offline reward");
    EXPECT_EQ(s.popups[0].coins, Player::GetOfflineReward(180.0f));
    EXPECT_EQ(DailyGifts::DailyGiftDay(), 1);
  });
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game::e2e
