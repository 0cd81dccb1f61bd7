// The game's social hooks and the "Social" debug page against the desktop play-services
// stand-in (in memory): what reaches the leaderboard, the achievements and the saved game.
#include "game/flow/social_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/desktop_java.h"
#include "desktop/play_services.h"
#include "engine/debug/debug_gui.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "foundation/prefs/object_json.h"
#include "foundation/utils/custom_gui.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/flow/social_debug_page.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "platform/social/gk_saved_games_gpgs.h"
#include "platform/social/gk_social_gpgs.h"
#include "testing/runtime_fixture.h"
#include "testing/debug_overlay.h"

namespace game {
namespace {

using platform::GkSavedGamesGPGS;

// The constructor prepares the service, but the hooks exist only after Begin, so a test can first
// set up the player's earlier progress. Requests are answered asynchronously: call Settle after a
// change and before reading its result.
class SocialHooksTest : public pinata_testing::RuntimeTest {
 protected:
  SocialHooksTest() {
    RegisterAllTypes();
    Rt().SetDebugBuild(true);
    auto java = std::make_shared<desktop::DesktopJava>();
    desktop::PlayServicesOptions options;
    options.useMemory = true;
    options.playerName = "Tester";
    services = desktop::PlayServices::Create(options);
    // Attached before the install, so the Java side already has its play services when the game's
    // bridge starts to use it.
    services->Attach(*java);
    platform::JavaBridge::Install(java);
  }
  void Begin(bool signInAllowed = true) {
    // Set before the components are created, because the hooks try to sign in as they start.
    services->SetSignInAllowed(signInAllowed);
    engine::GameObject* go = engine::GameObject::Create("Social");
    hooks = go->AddComponent<SocialHooks>();
    page = go->AddComponent<SocialDebugPage>();
    Settle();
  }
  // Lets the stand-in answer and its answers reach the game.
  void Settle() {
    // One answer can lead to the next request, such as a sign-in followed by loading the saved
    // game, so a single wait is not enough. Each pass waits for the service and then steps a frame
    // in which the game handles the answers. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(services->WaitForIdle(10000));
      Step();
    }
  }
  void WinRound() {
    PaidRound r;
    // Read before UpLevel, so the event carries the level that was played. The event is raised
    // last, so its handlers already see the new coins and level in Player.
    r.level = Player::Level();
    r.won = true;
    Player::AddCoins(10);
    Player::UpLevel();
    Game::OnRoundPaid().Raise(r);
    Settle();
  }
  std::vector<std::string> Unlocked() {
    // The callback fills this local by reference, so Settle must deliver the answer before the
    // function returns. A failed load looks the same as no unlocks: an empty list. Sorting makes
    // the comparison independent of the service's order.
    std::vector<std::string> ids;
    engine::Social::LoadAchievements([&](auto list) {
      if (!list) return;
      for (const auto& a : *list)
        if (a->completed()) ids.push_back(a->id());
    });
    Settle();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::optional<std::int64_t> BestLevel() {
    // Stays empty when the load fails as well as when the player has no score.
    std::optional<std::int64_t> best;
    auto social = platform::GkSocialGPGS::Instance();
    social->LoadScores("best_level", platform::GkLeaderboardType::CurrentPlayer, engine::TimeScope::AllTime, -1,
                       [&](auto list) {
                         if (list && !list->empty()) best = list->front()->value();
                       });
    Settle();
    return best;
  }

  std::shared_ptr<desktop::PlayServices> services;
  SocialHooks* hooks = nullptr;
  SocialDebugPage* page = nullptr;
};

// Player::Level counts from 0 and the leaderboard from 1. A fresh player at 0 is reported as 1,
// and two wins raise the level to 2, reported as 3.
TEST_F(SocialHooksTest, SignsInAtStartAndReportsTheLevelAsThePlayerCountsIt) {
  Begin();
  EXPECT_TRUE(hooks->SignedIn());
  EXPECT_EQ(BestLevel(), 1) << "a fresh player is on level 1";
  EXPECT_TRUE(Unlocked().empty());
  WinRound();
  WinRound();
  EXPECT_EQ(BestLevel(), 3);
  EXPECT_EQ(Unlocked(), std::vector<std::string>{"first_break"});
}

TEST_F(SocialHooksTest, ProgressFromEarlierSessionsIsReportedAtSignIn) {
  Player::SetLevel(9);  // level 10 as the player counts
  // Everything is owned before the hooks exist, so no purchase or paid round reaches them. All
  // four unlocks and the score must come from the stored record as it stands at sign-in.
  for (const WeaponConfig& w : Arsenal::GetAll()) Player::BuyWeapon(w.Type);
  Begin();
  EXPECT_EQ(Unlocked(), (std::vector<std::string>{"all_weapons", "first_break", "first_weapon", "level_10"}));
  EXPECT_EQ(BestLevel(), 10);
}

TEST_F(SocialHooksTest, BuyingAWeaponUnlocksOnceThePurchaseIsComplete) {
  Begin();
  const auto& all = Arsenal::GetAll();
  // Looks for a weapon with a price, since a free one would not show that buying unlocks anything.
  auto priced = std::find_if(all.begin(), all.end(), [](const WeaponConfig& w) { return w.Price > 0; });
  ASSERT_NE(priced, all.end());
  Player::AddCoins(priced->Price);
  ASSERT_TRUE(Player::TryRemoveCoins(priced->Price));  // raises the coin event before the weapon is owned
  Player::BuyWeapon(priced->Type);
  Settle();
  // A check made only at the coin event would find the weapon still unowned and miss the unlock,
  // so the hooks must look again after BuyWeapon.
  EXPECT_EQ(Unlocked(), std::vector<std::string>{"first_weapon"});
}

TEST_F(SocialHooksTest, TheSavedGameMirrorsTheRecordAfterEachChange) {
  Begin();
  ASSERT_TRUE(GkSavedGamesGPGS::IsLoaded());
  // The whole record is compared as JSON, so a single field that was not mirrored fails the test.
  EXPECT_EQ(GkSavedGamesGPGS::GetString("PlayerData"), foundation::ObjectToJson(Player::GetData()));
  WinRound();
  EXPECT_EQ(GkSavedGamesGPGS::GetString("PlayerData"), foundation::ObjectToJson(Player::GetData()));
  EXPECT_FALSE(GkSavedGamesGPGS::HasPendingChanges()) << "the stand-in confirmed the save";

  // The cloud's copy is what a later session loads.
  GkSavedGamesGPGS::LoadGameProgress();
  Settle();
  auto cloud =
      foundation::CustomPlayerPrefs::ParseObject<Player::Data>("PlayerData", GkSavedGamesGPGS::GetString("PlayerData"));
  ASSERT_TRUE(cloud.has_value());
  // Level 1 shows that the copy was taken after the win; the record saved at the start had level
  // 0.
  EXPECT_EQ(cloud->Level, 1u);
  EXPECT_EQ(*cloud, Player::GetData());
}

TEST_F(SocialHooksTest, SignedOutNothingIsReportedAndTheRoundIsUntouched) {
  Begin(false);
  EXPECT_FALSE(hooks->SignedIn());
  // A copy of the record, so the win below does not change the values it is compared with.
  const auto before = Player::GetData();
  WinRound();
  EXPECT_EQ(Player::Level(), before.Level + 1);
  EXPECT_EQ(Player::Coins(), before.Coins + 10);
  EXPECT_FALSE(GkSavedGamesGPGS::IsInitialized());

  // Signing in later catches up.
  services->SetSignInAllowed(true);
  hooks->SignIn();
  Settle();
  // The win made while signed out raised the level from 0 to 1, which is reported as 2.
  EXPECT_EQ(BestLevel(), 2);
  EXPECT_EQ(Unlocked(), std::vector<std::string>{"first_break"});
}

class SocialDebugPageTest : public SocialHooksTest {
 protected:
  void ShowOverlay() {
    foundation::CustomGUI::EnsureCreated();
    Step();
    pinata_testing::ToggleOverlay([&] { Step(); });
    ASSERT_TRUE(foundation::CustomGUI::NeedShowDebugGUI());
  }
  void Press(const char* label) {
    // The press takes effect in the next frame, and Settle then waits for the request it started.
    engine::DebugGui::Get().PressButton(label);
    Step();
    Settle();
  }
};

TEST_F(SocialDebugPageTest, ShowsTheBoardTheAchievementsAndTheSavedGame) {
  Begin();
  ShowOverlay();
  WinRound();
  ASSERT_NE(engine::DebugGui::Get().FindControl("Top 10"), nullptr);
  EXPECT_EQ(page->StatusLine(), "Signed in as Tester (" + services->PlayerId() + ")");

  Press("Top 10");
  // With one player on the board, the first line is that player's row and the second repeats the
  // standing as a summary. One win gives rank 1 with score 2.
  ASSERT_EQ(page->BoardLines().size(), 2u);
  EXPECT_EQ(page->BoardLines()[0], "#1  2  " + services->PlayerId() + "  (you)");
  EXPECT_EQ(page->BoardLines()[1].rfind("You: #1  2", 0), 0u);
  Press("Daily");
  Press("Centred");
  // The same single score must still lead the board after both buttons.
  EXPECT_EQ(page->BoardLines()[0].rfind("#1  2", 0), 0u);

  Press("Load achievements");
  const auto& lines = page->AchievementLines();
  ASSERT_EQ(lines.size(), services->Achievements().size());
  // The one win ticks First break. A hidden achievement that is still locked is listed too, with a
  // mark.
  EXPECT_EQ(lines[0], "[x] First break");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[ ] Arsenal  (hidden)"), lines.end());

  auto saved = page->SavedGameLines();
  ASSERT_GE(saved.size(), 2u);
  EXPECT_EQ(saved[0], "Loaded");
  EXPECT_EQ(saved[1].rfind("PlayerData = {", 0), 0u);

  // What each load brought, before the hooks mirror the record again.
  std::vector<std::size_t> loadedKeys;
  // The size is recorded at the moment of each load; reading it after Press would be too late,
  // because Settle gives the hooks time to write. The two loads see 0 keys after Delete and 1
  // after Save.
  GkSavedGamesGPGS::OnProgressLoad().Subscribe([&](bool) { loadedKeys.push_back(GkSavedGamesGPGS::Table().size()); });
  Press("Delete");
  Press("Load");
  Press("Save");
  Press("Load");
  EXPECT_EQ(loadedKeys, (std::vector<std::size_t>{0, 1})) << "deleted, then saved again";

  Press("Sign out");
  EXPECT_EQ(page->StatusLine(), "Signed out");
  Press("Sign in");
  // The page's button must sign in the hooks as well, not just change its own status line.
  EXPECT_TRUE(hooks->SignedIn());
}

}  // namespace
}  // namespace game
