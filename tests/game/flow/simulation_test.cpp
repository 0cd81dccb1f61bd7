// The balance simulator: whole headless sessions that repeat with their seed, the shopper
// buying through the real menu, and the report's figures on a small hand-made run.
#include "game/flow/simulation.h"

#include <gtest/gtest.h>

#include <set>

#include "e2e/game_fixture.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/screens/menu/player_upgrade.h"
#include "game/screens/menu/tabs.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/view_gun.h"

namespace game {
namespace {

std::string Simulate(std::uint32_t seed) {
  std::vector<SimulatedPlayer> players;
  for (int i = 0; i < 3; ++i) {
    SimulationOptions o;
    o.player = i;
    o.seed = seed;
    o.minutes = 5.0;
    o.strategy = SpendingStrategy::BestValue;
    players.push_back(SimulatePlayer(o));
  }
  return RoundsCsv(players);
}

TEST(SimulationTest, ThreePlayersRepeatWithTheirSeedAndDifferWithAnother) {
  std::string first = Simulate(1);
  EXPECT_EQ(Simulate(1), first);
  EXPECT_NE(Simulate(2), first);

  // Rows parse back to what was written, every player played, and the buyer bought.
  std::vector<SimulatedRound> rows;
  std::istringstream in(first);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, RoundsCsvHeader());
  while (std::getline(in, line)) {
    auto r = ParseRoundCsvRow(line);
    ASSERT_TRUE(r) << line;
    EXPECT_EQ(RoundCsvRow(*r), line);
    rows.push_back(*r);
  }
  bool bought = false;
  for (int p = 0; p < 3; ++p) {
    int count = 0;
    for (const SimulatedRound& r : rows) count += r.player == p;
    EXPECT_GE(count, 5) << "player " << p;
  }
  for (const SimulatedRound& r : rows) bought = bought || !r.purchases.empty();
  EXPECT_TRUE(bought);
}

// The menu of a real session, opened after the first round.
class ShopperTest : public e2e::GameTest {
 protected:
  UIPlayerMenu* OpenMenu() {
    StartBot(false);
    bool open = RunUntil(
        [&] {
          UIPlayerMenu* m = game->GetScenePlayer()->GetUIPlayerMenu();
          return m->GetGameObject()->ActiveInHierarchy() && m->InputEnabled();
        },
        180.0);
    EXPECT_TRUE(open);
    return game->GetScenePlayer()->GetUIPlayerMenu();
  }
};

TEST_F(ShopperTest, SavesForTheNextWeaponAndBuysItThroughTheShop) {
  UIPlayerMenu* menu = OpenMenu();
  Tabs* tabs = menu->GetGameObject()->GetComponentInChildren<Tabs>(true);
  ASSERT_NE(tabs, nullptr);
  tabs->OnClickTabButton(1);  // the player upgrades: the shop's buttons are hidden
  std::uint32_t price = Arsenal::Get(TypeWeapon::Pickaxe).Price;
  Player::SetCoins(price - 1);
  Shopper saver(SpendingStrategy::SaveForNextWeapon);
  EXPECT_FALSE(saver.Choose());
  EXPECT_TRUE(saver.Spend(*menu).empty());

  Player::SetCoins(price + 5);
  EXPECT_EQ(saver.Spend(*menu), std::vector<std::string>{"weapon:Pickaxe"});
  EXPECT_TRUE(Player::GetProgress(TypeWeapon::Pickaxe).Buy);
  EXPECT_EQ(Player::CurrentWeapon(), TypeWeapon::Pickaxe);
  EXPECT_EQ(Player::Coins(), 5u);
}

TEST_F(ShopperTest, NoneBuysNothingAndBestValueBuysSomethingWithAFullPurse) {
  UIPlayerMenu* menu = OpenMenu();
  Player::SetCoins(1000000);
  EXPECT_TRUE(Shopper(SpendingStrategy::None).Spend(*menu).empty());
  EXPECT_EQ(Player::Coins(), 1000000u);
  auto bought = Shopper(SpendingStrategy::BestValue).Spend(*menu);
  EXPECT_FALSE(bought.empty());
  EXPECT_LT(Player::Coins(), 1000000u);
}

// Names of the menu's buttons a press would buy with now: shown in their row, and pressable.
std::set<std::string> PressableInMenu(UIPlayerMenu& menu) {
  std::set<std::string> names;
  auto shown = [](engine::ui::RectTransform* frame) { return frame && frame->GetGameObject()->ActiveSelf(); };
  auto pressable = [](engine::ui::Button* b) { return b && b->Interactable(); };
  for (ViewGun* row : menu.GetGameObject()->GetComponentsInChildren<ViewGun>(true)) {
    std::string w(TypeWeaponName(row->Config().Type));
    if (shown(row->BuyFrame()) && pressable(row->BuyButton())) names.insert("weapon:" + w);
    if (!shown(row->UpgradeFrame())) continue;
    if (pressable(row->UpgradeAmmoButton())) names.insert("ammo:" + w);
    if (pressable(row->UpgradeDamageButton())) names.insert("damage:" + w);
  }
  auto* upgrades = menu.GetGameObject()->GetComponentInChildren<PlayerUpgrade>(true);
  if (pressable(upgrades->ButtonSpeedRef())) names.insert("speed");
  if (pressable(upgrades->ButtonBonusCoinsRef())) names.insert("bonus");
  if (pressable(upgrades->ButtonOfflineRewardRef())) names.insert("offline");
  return names;
}

std::set<std::string> OfferedWithin(std::uint32_t coins) {
  std::set<std::string> names;
  for (const ShopItem& i : OfferedItems())
    if (i.price <= coins) names.insert(i.Name());
  return names;
}

TEST_F(ShopperTest, OfferedItemsAreWhatTheMenuLetsThePlayerBuy) {
  // The simulator's "something affordable" reads OfferedItems, so it must miss nothing the
  // menu sells: also the upgrades of an owned weapon that is not the selected one.
  UIPlayerMenu* menu = OpenMenu();
  // Shown once, the upgrades panel wakes and then follows the balance also while hidden.
  Tabs* tabs = menu->GetGameObject()->GetComponentInChildren<Tabs>(true);
  ASSERT_NE(tabs, nullptr);
  tabs->OnClickTabButton(1);
  tabs->OnClickTabButton(0);
  WeaponConfig pistol = Arsenal::Get(TypeWeapon::Pistol);
  Player::SetCoins(Player::GetAmmoUpgradePrice(pistol, Player::GetProgress(TypeWeapon::Pistol)));
  EXPECT_EQ(OfferedWithin(Player::Coins()), PressableInMenu(*menu));
  EXPECT_TRUE(OfferedWithin(Player::Coins()).contains("ammo:Pistol"));

  Player::BuyWeapon(TypeWeapon::Pickaxe);
  Player::SelectWeapon(TypeWeapon::Pickaxe);
  ASSERT_EQ(Player::CurrentWeapon(), TypeWeapon::Pickaxe);
  for (std::uint32_t coins : {0u, Player::GetAmmoUpgradePrice(pistol, Player::GetProgress(TypeWeapon::Pistol)),
                              Arsenal::Get(TypeWeapon::Uzi).Price}) {
    Player::SetCoins(coins);
    EXPECT_EQ(OfferedWithin(coins), PressableInMenu(*menu)) << coins << " coins";
  }
  EXPECT_TRUE(OfferedWithin(Player::Coins()).contains("ammo:Pistol"));
  EXPECT_TRUE(OfferedWithin(Player::Coins()).contains("weapon:Uzi"));

  // The strategies still upgrade only the weapon in use (the Pistol's first ammunition
  // step is cheaper than the Pickaxe's, so `cheapest` would reach it).
  Player::SetCoins(3000);
  for (const std::string& item : Shopper(SpendingStrategy::Cheapest).Spend(*menu))
    EXPECT_EQ(item.find("Pistol"), std::string::npos) << item;
}

// A hand-made run for the report's figures.
SimulatedPlayer MadeRun(std::vector<std::pair<double, bool>> rounds, std::vector<std::vector<std::string>> buys = {}) {
  SimulatedPlayer p;
  int n = 0;
  for (auto [minute, won] : rounds) {
    SimulatedRound r;
    r.round = ++n;
    r.minute = minute;
    r.level = static_cast<std::uint32_t>(n / 2);
    r.won = won;
    r.payout = 10;
    r.affordable = won;
    if (static_cast<std::size_t>(n - 1) < buys.size()) r.purchases = buys[static_cast<std::size_t>(n - 1)];
    p.rounds.push_back(r);
  }
  p.minutes = rounds.empty() ? 0.0 : rounds.back().first;
  return p;
}

class ReportTest : public pinata_testing::RuntimeTest {};

TEST_F(ReportTest, StreaksWeaponMinutesAndWalls) {
  SimulatedPlayer p = MadeRun({{1, true}, {2, false}, {3, false}, {4, false}, {61, false}, {62, true}},
                          {{}, {"weapon:Uzi"}, {}, {"ammo:Uzi", "weapon:Pickaxe"}});
  EXPECT_EQ(LongestLosingStreak(p), 4);
  EXPECT_EQ(LongestLosingStreak(p, 60.0), 3);
  EXPECT_EQ(LongestUnaffordableRun(p), 4);
  EXPECT_EQ(MinuteOfWeapon(p, TypeWeapon::Uzi), 2.0);
  EXPECT_EQ(MinuteOfWeapon(p, TypeWeapon::Pickaxe), 4.0);
  EXPECT_EQ(MinuteOfWeapon(p, TypeWeapon::Pistol), 0.0);  // free: owned from the start
  EXPECT_FALSE(MinuteOfWeapon(p, TypeWeapon::LightSword));

  // levels: round 1 -> 0, 2-3 -> 1, 4-5 -> 2, 6 -> 3
  std::vector<LevelWinRate> rates = WinRatePerLevel({p});
  ASSERT_EQ(rates.size(), 4u);
  EXPECT_EQ(rates[1].rounds, 2);
  EXPECT_EQ(rates[1].wins, 0);
  std::string report = FormatReport({p});
  EXPECT_NE(report.find("Walls (levels won less than half of the time): 1 (0%, 2 rounds), 2 (0%, 2 rounds)"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Uzi: 2.0 (2.0-2.0), 1 of 1"), std::string::npos) << report;
  EXPECT_NE(report.find("LightSword: never"), std::string::npos) << report;
}

TEST(SimulationCsvTest, RejectsRowsThatAreNotRounds) {
  for (const char* bad : {"", "1,2,3", "0,1,0.5,0,1,10,10,10,NoSuchGun,0,0,0,0,0,1,",
                          "0,1,x,0,1,10,10,10,Pistol,0,0,0,0,0,1,"})
    EXPECT_FALSE(ParseRoundCsvRow(bad)) << bad;
  EXPECT_TRUE(ParseRoundCsvRow("0,1,0.500,0,1,10,10,10,Pistol,0,0,0,0,0,1,"));
}

}  // namespace
}  // namespace game
