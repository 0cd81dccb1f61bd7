#include "game/arena/play_pools.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct ShotsCase {
  FireCadence cadence;
  float seconds;
  std::uint32_t shots;
};

class ShotsWithinTest : public ::testing::TestWithParam<ShotsCase> {};

TEST_P(ShotsWithinTest, CountsEveryMagazineThatCanStartWithinTheStretch) {
  const ShotsCase& c = GetParam();
  EXPECT_EQ(c.cadence.ShotsWithin(c.seconds), c.shots);
}

INSTANTIATE_TEST_SUITE_P(
    Cadences, ShotsWithinTest,
    ::testing::Values(
        // Pistol: 2 shells 0.15 s apart, then 0.35 s: a magazine every 0.5 s.
        ShotsCase{{2, 0.15f, 0.35f}, 0.0f, 2}, ShotsCase{{2, 0.15f, 0.35f}, 0.49f, 2},
        ShotsCase{{2, 0.15f, 0.35f}, 0.51f, 4}, ShotsCase{{2, 0.15f, 0.35f}, 3.2f, 14},
        // Thrown weapons: one shell, then the reload.
        ShotsCase{{1, 0.1f, 0.5f}, 3.0f, 7},
        // No rate, no reload (the shotgun's pellets): each wait still takes a frame.
        ShotsCase{{5, 0.0f, 0.0f}, 1.01f, 5 * 49},
        // A magazine of none fires one shell; negative times count as none.
        ShotsCase{{0, 0.1f, 0.5f}, 1.2f, 3}, ShotsCase{{2, 0.15f, 0.35f}, -1.0f, 2}));

struct FlightCase {
  float distance, speed, acceleration, seconds;
};

class FlightTimeTest : public ::testing::TestWithParam<FlightCase> {};

TEST_P(FlightTimeTest, CoversTheDistanceOrFallsBack) {
  const FlightCase& c = GetParam();
  EXPECT_NEAR(FlightTime(c.distance, c.speed, c.acceleration, 5.0f), c.seconds, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Flights, FlightTimeTest,
                         ::testing::Values(FlightCase{26.0f, 13.0f, 0.0f, 2.0f},  // steady speed
                                           FlightCase{16.0f, 0.0f, 2.0f, 4.0f},   // from rest: d = a t^2 / 2
                                           FlightCase{20.0f, 8.0f, 4.0f, 1.7417f},  // 20 = 8 t + 2 t^2
                                           FlightCase{10.0f, 0.0f, 0.0f, 5.0f},  // never gets there
                                           FlightCase{10.0f, -3.0f, 0.0f, 5.0f},
                                           FlightCase{0.0f, 0.0f, 0.0f, 0.0f}));

// The level-0 round of the free pistol, as the templates give it.
PlayRules PistolRound() {
  PlayRules r;
  r.weapon = {2, 0.15f, 0.35f};
  r.flight = 1.0f;
  r.perHit = 2;
  r.streamRate = 30.0f;
  r.burst = 20;
  r.coinLife = 3.0f;
  r.shootLife = 0.1f;
  r.landLife = 0.3f;
  r.hitLife = 0.25f;
  r.coinEffectLife = 0.4f;
  return r;
}

TEST(PlayPoolBoundsTest, EachPoolCoversWhatItsRuleLetsOutAtOnce) {
  const PlayPoolSizes s = PlayPoolBounds(PistolRound());
  // Within 1.1 s of flight three magazines can start.
  EXPECT_EQ(s.shells, 6);
  EXPECT_EQ(s.shootEffects, 2);
  EXPECT_EQ(s.landEffects, 6);
  EXPECT_EQ(s.hitEffects, 6);
  EXPECT_EQ(s.breakEffects, 1);
  // The burst, and the hits of shells fired within 3 s of life + 1/15 s of stream + 1 s
  // of flight + 0.1 s: nine magazines.
  EXPECT_EQ(s.coins, 20 + 18 * 2);
  // Collected coins within another 0.4 s of sparkle: ten.
  EXPECT_EQ(s.coinEffects, 20 + 20 * 2);
  PlayRules longer = PistolRound();
  longer.coinEffectLife = 1.0f;
  EXPECT_EQ(PlayPoolBounds(longer).coinEffects, 20 + 22 * 2);
}

TEST(PlayPoolBoundsTest, EffectsOfNoKnownLifeAndRunawayWeaponsStayWithinLimits) {
  PlayRules r = PistolRound();
  r.shootLife = r.landLife = r.hitLife = r.coinEffectLife = 0.0f;
  PlayPoolSizes s = PlayPoolBounds(r);
  EXPECT_EQ(s.shootEffects, 0);
  EXPECT_EQ(s.landEffects, 0);
  EXPECT_EQ(s.hitEffects, 0);
  EXPECT_EQ(s.coinEffects, 0);

  r.weapon = {8, 0.0f, 0.0f};
  r.perHit = 100;
  s = PlayPoolBounds(r);
  EXPECT_EQ(s.shells, kMostCopies);
  EXPECT_EQ(s.coins, kMostCopies);
}

}  // namespace
}  // namespace game
