/*
 * Checks that broken configuration content fails with a clear load error, and that the shipped
 * balance keeps its rules. The error tests put small JSON assets in place through the fixture and
 * then use the config, because loading and validation happen on that use. The balance tests put
 * nothing in place and read the real assets, so an edit to the game's content can make them fail.
 */
#include "game/progress/configs.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "progress_fixture.h"

namespace game {
namespace {

using testing::ProgressTest;

// ---- content errors ------------------------------------------------------------------

TEST_F(ProgressTest, MissingAssetIsALoadErrorAndTheNextUseTriesAgain) {
  engine::RuntimeOptions o = pinata_testing::TestOptions();
  o.assetsDir = "/nonexistent-assets";
  // A runtime whose asset folder does not exist makes the first load fail. That failure must not
  // be remembered: once PutLevels supplies the asset, the same lookup succeeds and level 0 has
  // HealthFirstLevel, 3.
  engine::Runtime empty(std::move(o));
  EXPECT_THROW((void)Levels::Instance(), engine::LoadError);
  EXPECT_TRUE(log.Contains("Game/Levels: no such asset"));
  PutLevels(R"({"configs":[{}],"HealthFirstLevel":3})");
  EXPECT_EQ(Levels::GetHealth(0), 3u);
}

TEST_F(ProgressTest, AssetOfAnotherTypeIsALoadError) {
  // The JSON is valid for Levels but stored under the path Arsenal loads from, so the type is the
  // one thing wrong.
  PutAsset<Levels>("Game/Arsenal", R"({"configs":[{}]})");
  EXPECT_THROW((void)Arsenal::Instance(), engine::LoadError);
  EXPECT_TRUE(log.Contains("is a Levels, not a Arsenal"));
}

// One piece of broken content: put installs it, use triggers the load, and message is a part of
// the error text that must appear. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct BadContentCase {
  const char* name;
  std::function<void(ProgressTest&)> put;
  std::function<void()> use;
  const char* message;
};

class BadContent : public ProgressTest, public ::testing::WithParamInterface<BadContentCase> {};

TEST_P(BadContent, IsALoadErrorNamingTheField) {
  GetParam().put(*this);
  // Caught by hand because the text matters as well as the type. An exception of another type is
  // not caught here and fails the test too.
  try {
    GetParam().use();
    FAIL() << "no error";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// The bad record need not be the one asked for: UnknownWeapon looks up the valid Uzi at index 0
// and still fails on index 1, because the whole list is checked. ZeroSpeed reaches its config
// indirectly, through Player.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadContentCase{"NoLevelLooks", [](ProgressTest& t) { t.PutLevels(R"({"configs":[],"HealthFirstLevel":3})"); },
                       [] { (void)Levels::Get(7); }, "field 'configs': needs at least one level look"},
        BadContentCase{"UnknownWeapon", [](ProgressTest& t) { t.PutArsenal(R"([{"Type":"Uzi"},{"Type":42}])"); },
                       [] { (void)Arsenal::Get(TypeWeapon::Uzi); }, "weapons[1].Type': Unknow weapon type 42"},
        BadContentCase{"SpeedMaxBelowSpeed", [](ProgressTest& t) { t.PutPlayerConfig(R"({"Speed":5,"SpeedMax":4})"); },
                       [] { (void)PlayerConfig::Instance(); }, "field 'SpeedMax'"},
        BadContentCase{"ZeroSpeed", [](ProgressTest& t) { t.PutPlayerConfig(R"({"Speed":0,"SpeedMax":4})"); },
                       [] { (void)Player::GetTextSpeed(); }, "field 'Speed'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, WeaponLookupTakesTheFirstRecordAndGivesAnEmptyOneForNone) {
  PutArsenal(R"([{"Type":"Saw","Price":1},{"Type":"Saw","Price":2},{"Type":"Ak","Price":3}])");
  // Duplicates are not an error: the first Saw, with price 1, hides the second.
  EXPECT_EQ(Arsenal::Get(TypeWeapon::Saw).Price, 1u);
  WeaponConfig none = Arsenal::Get(TypeWeapon::Uzi);
  EXPECT_EQ(none.Price, 0u);
  EXPECT_TRUE(none.Template.empty());
  EXPECT_EQ(none.LoadTemplate(), nullptr);
  // Equal addresses show that GetAll returns one stored list and does not build a new one for each
  // call.
  EXPECT_EQ(&Arsenal::GetAll(), &Arsenal::GetAll());
}

TEST_F(ProgressTest, AMissingTemplateReadsAsAbsentAndIsLogged) {
  PutLevels(R"({"configs":[{"BackTemplate":"prefabs/levels/none.json"}]})");
  // Unlike a missing config, a missing template does not throw, so callers must be ready for null.
  EXPECT_EQ(Levels::Get(0).LoadBackTemplate(), nullptr);
  EXPECT_TRUE(log.Contains("Progress: background template 'prefabs/levels/none.json' is missing"));
}

// ---- the shipped balance -------------------------------------------------------------

class ShippedBalance : public ProgressTest {};

TEST_F(ShippedBalance, ListsEveryWeaponOnceWithOnlyThePistolFree) {
  std::set<TypeWeapon> seen;
  for (const WeaponConfig& w : Arsenal::GetAll()) {
    EXPECT_TRUE(seen.insert(w.Type).second) << TypeWeaponName(w.Type) << " twice";
    // Works in both directions: the Pistol must be free, and no other weapon may be.
    EXPECT_EQ(w.Price == 0, w.Type == TypeWeapon::Pistol) << TypeWeaponName(w.Type);
    EXPECT_FALSE(w.Template.empty()) << TypeWeaponName(w.Type);
    EXPECT_TRUE(engine::AssetDatabase::Exists(w.Sprite)) << w.Sprite;
    EXPECT_GT(w.AmmoBase, 0u);
    EXPECT_GT(w.DamageBase, 0u);
  }
  // With repeats ruled out above, an equal count means no weapon type is missing.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kTypeWeaponCount));
}

TEST_F(ShippedBalance, HasFiveLevelLooksWhoseTemplatesExist) {
  const auto& looks = Levels::Instance().Configs();
  EXPECT_GE(looks.size(), 5u);
  for (const LevelConfig& look : looks) {
    EXPECT_TRUE(engine::AssetDatabase::Exists(look.BackTemplate)) << look.BackTemplate;
    EXPECT_TRUE(engine::AssetDatabase::Exists(look.PinataTemplate)) << look.PinataTemplate;
  }
}

TEST_F(ShippedBalance, TheFreeWeaponWinsLevelZeroWithAmmunitionToSpare) {
  // Even at one shell per magazine and every second shell missing.
  WeaponConfig pistol = Arsenal::Get(TypeWeapon::Pistol);
  // The full ammunition must do twice the level's damage, so half of the shells may miss. A health
  // of 3, for example, would need a product of at least 6.
  EXPECT_GE(pistol.AmmoBase * pistol.DamageBase, 2 * Levels::GetHealth(0));
}

TEST_F(ShippedBalance, EachNextWeaponCostsMoreAndIsNeededLater) {
  // The shop is a ladder: every weapon on sale costs more than the one before it, and the
  // health curve reaches the power of the last one only after a long stretch of levels
  // (measured playing time is in the balance notes, from `pinata-pop simulate`).
  std::uint32_t previous = 0;
  for (const WeaponConfig& w : Arsenal::GetAll()) {
    // The free weapon takes no part in the ladder. The others are compared in list order, so the
    // order of the records matters.
    if (w.Price == 0) continue;
    EXPECT_GT(w.Price, previous) << TypeWeaponName(w.Type);
    previous = w.Price;
  }
  WeaponConfig last = Arsenal::GetAll().back();
  std::uint32_t lastPower = last.AmmoBase * last.DamageBase;
  // Finds the first level whose health reaches the last weapon's full power. Levels 0 to 149 must
  // all stay below it, and the search ends only if the health curve grows that far.
  std::uint32_t level = 0;
  while (Levels::GetHealth(level) < lastPower) ++level;
  EXPECT_GE(level, 150u) << "the last weapon would be needed within the first hour";
}

TEST_F(ShippedBalance, PlayerUpgradesAreSane) {
  const PlayerConfig& c = PlayerConfig::Instance();
  // Strictly below, so there is room for at least some upgrade. The prices must be above zero, or
  // upgrades would cost nothing.
  EXPECT_LT(c.Speed, c.SpeedMax);
  EXPECT_GT(c.SpeedUpgradePrice, 0u);
  EXPECT_GT(c.OfflineRewardUpgradePrice, 0u);
  EXPECT_GT(c.BonusCoinsUpgradePrice, 0u);
}

}  // namespace
}  // namespace game
