// The economy formulas, as tables of cases worked out by hand in single precision.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/progress/economy_math.h"
#include "progress_fixture.h"

namespace game {
namespace {

using testing::ProgressTest;

// ---- rounding and saturation ---------------------------------------------------------

struct RoundCase {
  float x;
  float rounded;
};

// The comparison is exact, with no tolerance, because a rounded float of these sizes is a whole
// number that single precision holds precisely.
class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(economy::RoundHalfEven(GetParam().x), GetParam().rounded);
}

// Several inputs are ones on which adding 0.5 and flooring goes astray: 0.49999997 + 0.5 rounds up
// to 1.0 in single precision, and 8388609 + 0.5 becomes 8388610 because floats of that size are
// one apart. The halves tell half-even from half-up: 22.5 gives 22, while 337.5 gives 338.
INSTANTIATE_TEST_SUITE_P(Table, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{0.5f, 0.0f}, RoundCase{1.5f, 2.0f}, RoundCase{2.5f, 2.0f},
                                           RoundCase{22.5f, 22.0f}, RoundCase{337.5f, 338.0f},
                                           RoundCase{0.49999997f, 0.0f}, RoundCase{1049.7598f, 1050.0f},
                                           RoundCase{8388609.0f, 8388609.0f}, RoundCase{0.0f, 0.0f}));

// Each limit is tested on both sides: adding 5 to kMax - 5 just reaches the maximum, and adding 6
// would wrap to 0 in plain unsigned arithmetic. Doubling 2147483648 would wrap to 0 as well.
TEST(EconomyMath, SumsAndConversionsStopAtTheMaximum) {
  constexpr std::uint32_t kMax = 4294967295u;
  EXPECT_EQ(economy::SaturatingAdd(kMax - 5, 5), kMax);
  EXPECT_EQ(economy::SaturatingAdd(kMax - 5, 6), kMax);
  EXPECT_EQ(economy::SaturatingAdd(kMax, kMax), kMax);
  EXPECT_EQ(economy::SaturatingDouble(7), 14u);
  EXPECT_EQ(economy::SaturatingDouble(2147483647u), 4294967294u);
  EXPECT_EQ(economy::SaturatingDouble(2147483648u), kMax);
  // Casting a float outside the target's range, or a NaN, to an unsigned integer is undefined in
  // C++, so the function has to settle both cases before it converts.
  EXPECT_EQ(economy::TruncateToUint(5e9f), kMax);
  EXPECT_EQ(economy::TruncateToUint(9.99f), 9u);
  EXPECT_EQ(economy::TruncateToUint(std::nanf("")), 0u);
}

// ---- per-weapon upgrade prices -------------------------------------------------------

struct LinearPriceCase {
  std::uint32_t basePrice;
  // Indexed by level without a bounds check, so every row needs five entries.
  std::vector<std::uint32_t> pricesForLevels0To4;
};

class UpgradePriceTest : public ProgressTest, public ::testing::WithParamInterface<LinearPriceCase> {};

// Growth is linear: the price is base x 1.3 x (level + 1), so base 10 costs 13 at level 0 and 65
// at level 4. Base 7 gives 9.1 and 45.5 at those levels, and the table expects 9 and 45. Both
// functions work from the config and progress passed in, so no arsenal is set up.
TEST_P(UpgradePriceTest, AmmoAndDamagePricesGrowByThirteenTenthsPerLevel) {
  WeaponConfig config;
  config.AmmoUpgradePrice = GetParam().basePrice;
  config.DamageUpgradePrice = GetParam().basePrice;
  for (std::uint32_t level = 0; level < 5; ++level) {
    WeaponProgress progress;
    progress.AmmoLevel = level;
    progress.DamageLevel = level;
    EXPECT_EQ(Player::GetAmmoUpgradePrice(config, progress), GetParam().pricesForLevels0To4[level]) << level;
    EXPECT_EQ(Player::GetDamageUpgradePrice(config, progress), GetParam().pricesForLevels0To4[level]) << level;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, UpgradePriceTest,
                         ::testing::Values(LinearPriceCase{10, {13, 26, 39, 52, 65}},
                                           LinearPriceCase{7, {9, 18, 27, 36, 45}},
                                           LinearPriceCase{0, {0, 0, 0, 0, 0}}));

// ---- player-wide upgrade prices ------------------------------------------------------

struct GrowingPriceCase {
  // Becomes the suffix of the test's name, so it must be unique within the table and made of
  // letters, digits or underscores.
  const char* name;
  std::function<void(std::uint32_t)> setLevel;
  std::function<std::uint32_t()> price;
};

class PlayerUpgradePriceTest : public ProgressTest, public ::testing::WithParamInterface<GrowingPriceCase> {};

// Unlike the weapon prices these compound: 100 x 1.8 to the power (level + 1), rounded to the
// nearest whole number. Level 2 gives 583.2 and costs 583; level 3 gives 1049.76 and costs 1050.
// The level is set directly, so no coins are needed to reach it.
TEST_P(PlayerUpgradePriceTest, PricesGrowByEighteenTenthsPerLevel) {
  PutSmallArsenal();
  PutPlayerConfig(R"({"Speed":5,"SpeedMax":10,"SpeedUpgradePrice":100,"OfflineRewardUpgradePrice":100,
                      "BonusCoinsUpgradePrice":100})");
  const std::uint32_t expected[] = {180, 324, 583, 1050, 1890};
  for (std::uint32_t level = 0; level < 5; ++level) {
    GetParam().setLevel(level);
    EXPECT_EQ(GetParam().price(), expected[level]) << "level " << level;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Upgrades, PlayerUpgradePriceTest,
    ::testing::Values(GrowingPriceCase{"Speed", Player::SetSpeedLevel, Player::SpeedUpgradePrice},
                      GrowingPriceCase{"OfflineReward", Player::SetOfflineRewardLevel, Player::OfflineRewardUpgradePrice},
                      GrowingPriceCase{"BonusCoins", Player::SetBonusCoinsLevel, Player::BonusCoinsUpgradePrice}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- speed ---------------------------------------------------------------------------

struct SpeedCase {
  std::uint32_t level;
  float bonus;
  std::uint32_t percent;
};

class SpeedTest : public ProgressTest, public ::testing::WithParamInterface<SpeedCase> {};

// The bonus starts at 0 and nears SpeedMax - Speed = 5 without passing it. The listed values agree
// with 5 x 2/pi x atan(level / 10). The percentage is the bonus over 5, rounded to the nearest: at
// level 2, 0.6283 / 5 is 12.57 %, shown as 13.
TEST_P(SpeedTest, BonusApproachesSpeedMaxAndShowsAsPercent) {
  PutSmallArsenal();
  PutPlayerConfig(R"({"Speed":5,"SpeedMax":10})");
  Player::SetSpeedLevel(GetParam().level);
  EXPECT_NEAR(Player::GetBonusSpeed(), GetParam().bonus, 5e-5f);
  // Exact equality holds only while GetSpeed adds the same two floats; the tolerance above is for
  // the hand-worked bonus alone.
  EXPECT_EQ(Player::GetSpeed(), 5.0f + Player::GetBonusSpeed());
  EXPECT_EQ(Player::GetTextSpeed(), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedTest,
                         ::testing::Values(SpeedCase{0, 0.0f, 0}, SpeedCase{1, 0.3173f, 6}, SpeedCase{2, 0.6283f, 13},
                                           SpeedCase{3, 0.9277f, 19}, SpeedCase{1000000, 4.99997f, 100}));

// ---- payout --------------------------------------------------------------------------

struct PayoutCase {
  std::uint32_t bonusPercent;
  std::uint32_t bonusLevel;
  std::uint32_t collected;
  std::uint32_t paid;
};

class PayoutTest : public ProgressTest, public ::testing::WithParamInterface<PayoutCase> {};

// The payout is collected x (1 + percent / 100 x level), with the fraction dropped: 10 % at level
// 3 turns 100 into 130, and 7 into 9.1, paid as 9. At level 0 the round is paid unchanged. In the
// last row 500 % on top of 4000000000 comes to 24000000000, far past 32 bits.
TEST_P(PayoutTest, BonusCoinsAddTheirShareToTheRound) {
  PutSmallArsenal();
  PutPlayerConfig(R"({"Speed":5,"SpeedMax":10,"bonusCoinsUpgrade":)" + std::to_string(GetParam().bonusPercent) + "}");
  Player::SetBonusCoinsLevel(GetParam().bonusLevel);
  EXPECT_EQ(Player::GetResultCoins(GetParam().collected), GetParam().paid);
}

INSTANTIATE_TEST_SUITE_P(Table, PayoutTest,
                         ::testing::Values(PayoutCase{10, 3, 100, 130}, PayoutCase{10, 3, 7, 9},
                                           PayoutCase{10, 0, 100, 100}, PayoutCase{10, 0, 7, 7},
                                           PayoutCase{5, 1, 0, 0},
                                           // Past the range: the maximum, not a wrapped or undefined value.
                                           PayoutCase{50, 10, 4000000000u, 4294967295u}));

// The config states percentages, and its accessors return fractions: 25 is read as 0.25 and 10 as
// 0.1.
TEST_F(ProgressTest, BonusFractionAndRateTexts) {
  PutSmallArsenal();
  PutPlayerConfig(R"({"Speed":5,"SpeedMax":10,"OfflineReward":10,"offlineRewardUpgrade":25,"bonusCoinsUpgrade":10})");
  EXPECT_EQ(PlayerConfig::Instance().OfflineRewardUpgrade(), 0.25f);
  EXPECT_EQ(PlayerConfig::Instance().BonusCoinsUpgrade(), 0.1f);
  EXPECT_EQ(Player::GetBonusCoins(), 0.0f);  // no base term
  Player::SetBonusCoinsLevel(3);
  // 0.1 has no exact binary form, so its product with the level is compared within a few units in
  // the last place.
  EXPECT_FLOAT_EQ(Player::GetBonusCoins(), 0.3f);
  Player::SetOfflineRewardLevel(2);
  EXPECT_EQ(Player::GetTextBonusOfflineReward(), 60.0f);  // 10 + round(0.25 x 2 x 100)
}

// ---- current weapon: ammunition, damage, offline earnings, coins per hit -------------

TEST_F(ProgressTest, CurrentWeaponFiguresFollowItsUpgradeLevels) {
  PutSmallArsenal();
  PutPlayerConfig(R"({"Speed":5,"SpeedMax":10,"OfflineReward":10,"offlineRewardUpgrade":5})");
  ASSERT_EQ(Player::CurrentWeapon(), TypeWeapon::Pistol);
  EXPECT_EQ(Player::GetWeaponMaxAmmo(), 8u);
  EXPECT_EQ(Player::GetWeaponDamage(), 10u);
  // The balance is 0 here and the levels still rise: these calls need no coins, so taking the
  // price is a separate step for the caller.
  Player::BuyAmmoUpgrade(TypeWeapon::Pistol);
  Player::BuyAmmoUpgrade(TypeWeapon::Pistol);
  Player::BuyDamageUpgrade(TypeWeapon::Pistol);
  Player::BuyDamageUpgrade(TypeWeapon::Ak);  // another weapon's level changes nothing here
  EXPECT_EQ(Player::GetWeaponMaxAmmo(), 10u);  // 8 + 1 x 2
  EXPECT_EQ(Player::GetWeaponDamage(), 13u);   // 10 + 3 x 1

  // 10 x 13 = 130 per minute at the rate 0.10 + 0.05 x level.
  EXPECT_EQ(Player::GetOfflineReward(60.0f), 780u);  // 130 x 60 x 0.1 = 780.00001
  // The rate is now 0.10 + 0.05 x 2 = 0.20, which doubles the earnings for the same hour. Half a
  // minute pays 130 x 0.5 x 0.2 = 13, so this formula accepts part minutes.
  Player::SetOfflineRewardLevel(2);
  EXPECT_EQ(Player::GetOfflineReward(60.0f), 1560u);
  EXPECT_EQ(Player::GetOfflineReward(0.5f), 13u);

  // (4 + 1 x 1) coins over the magazine, rounded up.
  EXPECT_EQ(Player::GetWeaponCoins(1), 5u);
  // 5 / 2 = 2.5 is raised to 3, so emptying the magazine never pays less than the weapon's coins.
  // A magazine of 0 pays the full 5, the same as a magazine of 1.
  EXPECT_EQ(Player::GetWeaponCoins(2), 3u);
  EXPECT_EQ(Player::GetWeaponCoins(5), 1u);
  EXPECT_EQ(Player::GetWeaponCoins(0), 5u) << "a broken template must not divide by zero";
}

TEST_F(ProgressTest, CoinsPerHitReadTheMagazineFromTheTemplate) {
  PutArsenal(R"([{"Type":"Pistol","Template":"prefabs/test/pistol.json","CoinsBase":9}])");
  engine::AssetDatabase::Put("prefabs/test/pistol.json", std::make_shared<engine::Prefab>());
  // The reader answers 4 for this one path and 0 for others, so a result of 3 also shows that the
  // weapon's own template was handed to it.
  Player::SetMagazineSizeReader([](const engine::Prefab& p) { return p.Path() == "prefabs/test/pistol.json" ? 4u : 0u; });
  EXPECT_EQ(Player::GetWeaponCoins(), 3u);  // ceil(9 / 4)
  // With no reader the full CoinsBase is paid for the hit, and the log names the weapon.
  Player::SetMagazineSizeReader(nullptr);
  EXPECT_EQ(Player::GetWeaponCoins(), 9u);
  EXPECT_TRUE(log.Contains("Player: no magazine size for Pistol"));
}

// ---- levels --------------------------------------------------------------------------

struct HealthCase {
  std::uint32_t second;
  float factor;
  std::uint32_t level;
  std::uint32_t health;
};

class HealthTest : public ProgressTest, public ::testing::WithParamInterface<HealthCase> {};

// Level 0 uses HealthFirstLevel and level 1 HealthSecondLevel, both without the factor: a factor
// of 9 still gives 10 at level 1. From level 2 on it is HealthSecondLevel x factor to the power of
// the level itself, so level 2 already applies the square: 10 x 2.25 = 22.5, rounded to the even
// 22.
TEST_P(HealthTest, CurveRaisesTheFactorToTheLevelNumber) {
  const auto& c = GetParam();
  // std::to_string writes a float with six decimals, so 1.12 reaches the JSON as 1.120000.
  PutLevels(R"({"configs":[{}],"HealthFirstLevel":7,"HealthSecondLevel":)" + std::to_string(c.second) +
            R"(,"HealthUpgradePowLevel":)" + std::to_string(c.factor) + "}");
  EXPECT_EQ(Levels::GetHealth(c.level), c.health);
}

INSTANTIATE_TEST_SUITE_P(Table, HealthTest,
                         ::testing::Values(HealthCase{10, 1.5f, 0, 7}, HealthCase{10, 1.5f, 1, 10},
                                           HealthCase{10, 9.0f, 1, 10}, HealthCase{10, 1.5f, 2, 22},
                                           HealthCase{100, 1.5f, 3, 338}, HealthCase{70, 1.12f, 10, 217},
                                           HealthCase{1000, 10.0f, 30, 4294967295u}));

// A look is chosen by level modulo the number of configs: 3 wraps to "a", and 4294967295 is
// divisible by 3, so it gives "a" too. The coin count is 20 + 3 x level. The coin value is the
// level's health x finishSpawn, so level 1 gives 70 x 0.5 = 35.
TEST_F(ProgressTest, LevelLooksRepeatAndTheFinalBurstFollowsTheHealth) {
  PutLevels(R"({"configs":[{"BackTemplate":"a"},{"BackTemplate":"b"},{"BackTemplate":"c"}],
                "coinsBase":20,"coinsUpgrate":3,"finishSpawn":0.5,
                "HealthFirstLevel":45,"HealthSecondLevel":70,"HealthUpgradePowLevel":1.5})");
  EXPECT_EQ(Levels::Get(2).BackTemplate, "c");
  EXPECT_EQ(Levels::Get(3).BackTemplate, "a");
  EXPECT_EQ(Levels::Get(4).BackTemplate, "b");
  EXPECT_EQ(Levels::Get(4294967295u).BackTemplate, "a");
  EXPECT_EQ(Levels::GetFinishCoinsCount(4), 32u);
  EXPECT_EQ(Levels::GetFinishCoinsValue(0), 22u);  // 22.5 to the even 22
  EXPECT_EQ(Levels::GetFinishCoinsValue(1), 35u);
}

}  // namespace
}  // namespace game
