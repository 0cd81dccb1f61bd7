/*
 * Checks how a coin burst is split into coins and values, and how those coins are thrown over
 * frames. Each test builds a spawner from a template, steps once, then starts a burst and reads
 * back what the fixture's event subscriptions recorded: a spawn count and the frame number of each
 * spawn. The coins themselves are found by tag to check price, position and velocity. Since the
 * counters come from events and the coins from the scene, the two views can be compared.
 */
#include "game/arena/coins/coin_spawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/debug/debug_gui.h"
#include "engine/physics/physics.h"
#include "foundation/utils/custom_gui.h"
#include "game/arena/coins/coin_fixture.h"
#include "testing/debug_overlay.h"

namespace game {
namespace {

using Type = CoinSpawner::Type;

// One burst and its expected outcome: time goes into the spawner's own field, amount and price
// into the call, while coins is the expected count and value the expected price of each coin.
struct SpawnCase {
  Type type;
  float time;
  std::uint32_t amount;
  std::uint32_t price;
  int coins;
  std::uint32_t value;
};

class CoinSpawnTest : public testing::CoinTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(CoinSpawnTest, CapsTheCountAndGivesEveryCoinTheSameValue) {
  const SpawnCase& c = GetParam();
  CoinSpawner* spawner = MakeSpawner({{"time", c.time}});
  Step();
  bool done = false;
  spawner->SpawnCoins(c.amount, c.price, c.type, [&] { done = true; });
  // The bound of 200 frames turns a callback that does not come into a failed assertion instead of
  // an endless loop. The coins live 10 seconds, so none expires before it is counted.
  for (int i = 0; i < 200 && !done; ++i) Step();
  ASSERT_TRUE(done);
  EXPECT_EQ(spawned, c.coins);
  std::vector<Coin*> coins = LiveCoins();
  ASSERT_EQ(static_cast<int>(coins.size()), c.coins);
  for (Coin* coin : coins) EXPECT_EQ(coin->Price, c.value);
}

// One coin has to carry the largest price unchanged. A detour through float would show, because
// the nearest float is 4294967296.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
// Value is the price divided by the capped count, rounded down but at least 1: 12 over 5 coins
// gives 2 and leaves 2 over, 3 over 5 would give 0 and becomes 1, and 800 over 50 gives 16.
INSTANTIATE_TEST_SUITE_P(Plans, CoinSpawnTest,
                         ::testing::Values(SpawnCase{Type::Speed, 1.0f, 5, 12, 5, 2},  // remainder unpaid
                                           SpawnCase{Type::Speed, 1.0f, 5, 3, 5, 1},   // more coins than value
                                           SpawnCase{Type::Speed, 1.0f, 250, 1000, 100, 10},
                                           SpawnCase{Type::Time, 0.5f, 80, 800, 50, 16},  // 100 per second
                                           SpawnCase{Type::Time, 2.0f, 30, 7, 30, 1},
                                           SpawnCase{Type::Speed, 1.0f, 0, 50, 0, 0},
                                           SpawnCase{Type::Time, 0.0f, 10, 10, 0, 0},  // a burst of no time
                                           SpawnCase{Type::Speed, 1.0f, 1, kMax, 1, kMax}));

class CoinSpawnerTest : public testing::CoinTest {};

TEST_F(CoinSpawnerTest, NothingToSpawnRunsTheCallbackInTheSameFrameWithoutDividing) {
  CoinSpawner* spawner = MakeSpawner();
  Step();
  CoinSpawner::Plan plan = spawner->MakePlan(0, 100, Type::Time);
  EXPECT_EQ(plan.count, 0u);
  EXPECT_EQ(plan.value, 0u);
  bool done = false;
  spawner->SpawnCoins(0, 100, Type::Speed, [&] { done = true; });
  // No frame has been stepped since the call, so the callback must have run inside SpawnCoins.
  EXPECT_TRUE(done);
  EXPECT_EQ(spawned, 0);
  spawner->SpawnCoins(0, 100, Type::Speed, nullptr);  // no callback is fine too
}

// Half a second allows 50 of the 80 coins. A rate of 100 a second is 1.67 coins per 60 Hz frame,
// thrown as two.
TEST_F(CoinSpawnerTest, BurstThrowsTwoCoinsAFrameAt60FpsAndCallsBackTheFrameAfterTheLast) {
  CoinSpawner* spawner = MakeSpawner({{"time", 0.5f}});
  Step();
  const long long start = engine::Time::FrameCount();
  long long doneFrame = -1;
  spawner->SpawnCoins(80, 800, Type::Time, [&] { doneFrame = engine::Time::FrameCount(); });
  StepFrames(40);
  ASSERT_EQ(spawnFrames.size(), 50u);
  // Coins 0 and 1 belong to the frame of the call, coins 48 and 49 to start + 24, so the callback
  // is due at start + 25.
  for (std::size_t i = 0; i < spawnFrames.size(); ++i) EXPECT_EQ(spawnFrames[i], start + static_cast<long long>(i / 2));
  EXPECT_EQ(doneFrame, spawnFrames.back() + 1);
}

// Ten coins a second is only a sixth of a coin per frame, yet the stream must not drop below one
// per frame.
TEST_F(CoinSpawnerTest, SlowStreamStillThrowsOneCoinEveryFrame) {
  CoinSpawner* spawner = MakeSpawner({{"coinsPerSecond", 10}});
  Step();
  const long long start = engine::Time::FrameCount();
  spawner->SpawnCoins(5, 5, Type::Speed, nullptr);
  StepFrames(10);
  EXPECT_EQ(spawnFrames, (std::vector<long long>{start, start + 1, start + 2, start + 3, start + 4}));
}

TEST_F(CoinSpawnerTest, PlacesCoinsInTheRectangleAndLaunchesThemUpwardWithinTheAngles) {
  // At 6000 a second a 60 Hz frame has room for 100 coins, so all 20 fit into the call. The angle
  // limits are given with the larger one as the minimum.
  CoinSpawner* spawner = MakeSpawner({{"coinsPerSecond", 6000},
                                      {"spawnRect", {-1.0f, -0.5f, 2.0f, 1.0f}},
                                      {"spawnImpulse", 2.0f},
                                      {"minSpawnAngle", 30.0f},
                                      {"maxSpawnAngle", -30.0f}});
  spawner->GetTransform()->SetPosition({2, 3, 0});
  Step();
  // A stream throws all of them in the frame of the call; Throw the same way, at once.
  spawner->SpawnCoins(20, 20, Type::Speed, nullptr);
  ASSERT_EQ(LiveCoins().size(), 20u);
  spawner->Throw(15, 1);
  std::vector<Coin*> coins = LiveCoins();
  ASSERT_EQ(coins.size(), 35u);
  float minX = 10, maxX = -10;
  for (Coin* c : coins) {
    EXPECT_EQ(c->Price, 1u);
    engine::Vector3 p = c->GetTransform()->Position();
    // The rectangle is x, y, width and height relative to the spawner: -1 to 1 around x 2 gives 1
    // to 3, and -0.5 to 0.5 around y 3 gives 2.5 to 3.5.
    EXPECT_GE(p.x, 1.0f);
    EXPECT_LE(p.x, 3.0f);
    EXPECT_GE(p.y, 2.5f);
    EXPECT_LE(p.y, 3.5f);
    EXPECT_FLOAT_EQ(p.z, -0.5f);
    // Velocity is read before any further step, so gravity has not changed it yet.
    engine::Vector2 v = c->GetComponent<engine::Rigidbody2D>()->Velocity();
    EXPECT_NEAR(v.Magnitude(), 2.0f / 0.5f, 1e-4f);  // impulse / mass
    // Angle from straight up, positive to the left: (0, 4) gives 0 and (-2, 3.46) gives about 30.
    // minX and maxX collect these angles, not positions.
    const float fromUp = std::atan2(-v.x, v.y) * engine::mathf::Rad2Deg;
    EXPECT_LE(std::fabs(fromUp), 30.0f + 1e-3f);
    minX = std::min(minX, fromUp);
    maxX = std::max(maxX, fromUp);
  }
  EXPECT_GT(maxX - minX, 10.0f);  // spread over the range, not one end of it
}

TEST_F(CoinSpawnerTest, DestroyedSpawnerStopsItsStreamAndNeverCallsBack) {
  CoinSpawner* spawner = MakeSpawner();
  Step();
  bool done = false;
  spawner->SpawnCoins(50, 50, Type::Speed, [&] { done = true; });
  StepFrames(2);
  engine::Destroy(spawner->GetGameObject());
  Step();  // destruction happens at the end of this frame
  const int atDestruction = spawned;
  EXPECT_LE(atDestruction, 4);
  // Even at one coin per frame the remaining coins would have come out within 60 frames, so an
  // unchanged count means the stream has ended.
  StepFrames(60);
  EXPECT_EQ(spawned, atDestruction);
  EXPECT_FALSE(done);
}

TEST_F(CoinSpawnerTest, OverlayButtonSpawnsTheTypedAmountWorthOneEach) {
  Rt().SetDebugBuild(true);
  CoinSpawner* spawner = MakeSpawner();
  foundation::CustomGUI::EnsureCreated();
  Step();
  pinata_testing::ToggleOverlay([&] { Step(); });
  ASSERT_TRUE(foundation::CustomGUI::NeedShowDebugGUI());

  engine::DebugGui::Get().PressButton("+10");
  // The press takes effect during the next step, and the amount goes from 1 to 11.
  Step();
  EXPECT_EQ(spawner->CoinsCount(), "11");
  engine::DebugGui::Get().PressButton("SpawnCoins");
  StepFrames(30);
  EXPECT_EQ(spawned, 11);
  for (Coin* c : LiveCoins()) EXPECT_EQ(c->Price, 1u);

  // Text that is no number must spawn nothing and leave a single log line, so the count stays at
  // 11.
  spawner->SetCoinsCount("eleven");
  engine::DebugGui::Get().PressButton("SpawnCoins");
  StepFrames(5);
  EXPECT_EQ(spawned, 11);
  EXPECT_EQ(log.Count("not an unsigned number"), 1);
}

}  // namespace
}  // namespace game
