// The bot's firing rule and its report line.
#include "game/flow/autoplay.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// One situation: where the target is and how it moves, where the shell starts and how fast it
// flies.
struct FireCase {
  const char* what;
  engine::Vector2 target, velocity, muzzle;
  float shellSpeed;
  bool fire;
};

class ShouldFireTest : public ::testing::TestWithParam<FireCase> {};

TEST_P(ShouldFireTest, FiresWhenThePinataWillStillBeThereWhenTheShellArrives) {
  const FireCase& c = GetParam();
  EXPECT_EQ(AutoplayBot::ShouldFire(c.target, c.velocity, c.muzzle, c.shellSpeed, 0.3f), c.fire) << c.what;
}

// The distance is 8 in each row. At speed 10 the flight takes 0.8 seconds, in which a target at
// speed 2 drifts 1.6, more than the 0.3 passed in, and one at 0.2 drifts only 0.16. At speed 2 the
// flight takes 4 seconds and the same slow target drifts 0.8.
INSTANTIATE_TEST_SUITE_P(
    Table, ShouldFireTest,
    ::testing::Values(FireCase{"at rest", {0, 3}, {0, 0}, {0, -5}, 10, true},
                      FireCase{"swinging fast, 0.8 s of flight", {0, 3}, {2, 0}, {0, -5}, 10, false},
                      FireCase{"near a turning point", {0, 3}, {0.2f, 0}, {0, -5}, 10, true},
                      FireCase{"slow shell, slow swing", {0, 3}, {0.2f, 0}, {0, -5}, 2, false},
                      FireCase{"no speed at all never arrives", {0, 3}, {0.1f, 0}, {0, -5}, 0, false}));

TEST(RoundReportTest, OneLinePerRound) {
  RoundReport r;
  r.Round = 3;
  r.Level = 2;
  r.Win = false;
  r.Coins = 41;
  r.Payout = 43;
  EXPECT_EQ(r.ToLine(), "round 3: level 2 lost, coins 41, payout 43");
  // Only Win changes, so the rest of the line must stay the same.
  r.Win = true;
  EXPECT_EQ(r.ToLine(), "round 3: level 2 won, coins 41, payout 43");
}

}  // namespace
}  // namespace game
