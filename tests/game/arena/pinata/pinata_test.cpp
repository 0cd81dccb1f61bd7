/*
 * Takes pinatas through their life, from the drop onto the rope through hits, breaking and payout
 * to leaving, by stepping a scene frame by frame. MakePinata gives one that still needs Init,
 * whereas HangPinata gives one ready to be hit. Many tests call Hit directly with a shell parked
 * far away, so damage and coins are checked without flight or contact; others let a shell really
 * fly. Expected coin totals come from the pinata's own spawner plans, and events are counted
 * through subscriptions that are dropped at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/pinata/actor_fixture.h"
#include "game/arena/pinata/obstacles.h"
#include "game/progress/player.h"

namespace actors_test {
namespace {

using engine::Vector3;

// The anchor sits at y = 6, so hanging here makes the rope 6 - 3.5 = 2.5 units long, the joint
// distance checked below.
constexpr Vector3 kPlace{0.0f, 3.5f, 0.0f};

// Sums the value of every live coin in the scene.
std::uint32_t LiveCoinValue() {
  // Prices are added rather than coins counted, so the total can be compared with a plan's count
  // times value.
  std::uint32_t total = 0;
  for (auto& root : engine::Runtime::Current().GetScene().Roots())
    for (game::Coin* c : root->GetComponentsInChildren<game::Coin>(false))
      if (c->IsLive()) total += c->Price;
  return total;
}

// ---- every shipped pinata ----------------------------------------------------------

class PinataTemplateTest : public ActorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PinataTemplateTest, DropsIntoPlaceHangsOnTheRopeAndSettlesUnderTheAnchor) {
  engine::Rigidbody2D* anchor = MakeAnchor();
  game::Pinata* p = MakePinata(std::string("prefabs/pinatas/pinata_") + GetParam() + ".json");
  ASSERT_TRUE(p);
  // Health is already set from level 0 before Init is called.
  EXPECT_EQ(p->MaxHealth(), game::Levels::GetHealth(0));
  EXPECT_EQ(p->Health(), p->MaxHealth());
  ASSERT_NE(p->Target(), nullptr);

  p->Init(anchor, kPlace, nullptr, nullptr);
  // Starts one unit above the anchor, under it in the hierarchy, off the rope.
  EXPECT_NEAR(p->GetTransform()->Position().y, 7.0f, 1e-4f);
  EXPECT_EQ(p->GetTransform()->Parent(), anchor->GetTransform());
  EXPECT_FALSE(p->Joint()->Enabled());

  // Stops on the very frame the pinata arrives, since the checks that follow are about the moment
  // the joint takes over. The cap of 120 frames turns a pinata that never arrives into a failure
  // instead of an endless loop.
  for (int i = 0; i < 120 && !p->IsHanging(); ++i) Step();
  ASSERT_TRUE(p->IsHanging());
  EXPECT_TRUE(p->Joint()->IsBuilt());
  EXPECT_EQ(p->Joint()->ConnectedBody(), anchor);
  EXPECT_FLOAT_EQ(p->Joint()->Distance(), 2.5f);
  EXPECT_NEAR(p->GetTransform()->Position().y, kPlace.y, 0.02f);

  // Eight seconds let the spring's bounce fade; the position and speed limits below would not hold
  // right after arrival.
  StepFrames(8 * 60);
  Vector3 at = p->GetTransform()->Position();
  EXPECT_NEAR(at.x, 0.0f, 0.02f);
  // The spring sags a little under the pinata's weight, never more than a few tenths.
  EXPECT_LT(at.y, kPlace.y + 0.02f);
  EXPECT_GT(at.y, kPlace.y - 0.3f);
  EXPECT_LT(p->Body()->Velocity().Magnitude(), 0.05f);

  // The rope runs from the anchor to the pinata's hanging loop.
  auto* rope = p->GetGameObject()->GetComponentInChildren<game::Rope>();
  ASSERT_TRUE(rope && rope->Line());
  ASSERT_EQ(rope->Line()->PositionCount(), 2);
  EXPECT_NEAR(rope->Line()->GetPosition(0).y, 6.0f, 1e-4f);
  Vector3 loop = rope->GetTransform()->Position();
  EXPECT_NEAR(rope->Line()->GetPosition(1).x, loop.x, 1e-4f);
  EXPECT_NEAR(rope->Line()->GetPosition(1).y, loop.y, 1e-4f);
  // The loop sits above the pinata's own origin, so the drawn rope is shorter than the joint
  // distance.
  EXPECT_GT(loop.y, at.y);
}

INSTANTIATE_TEST_SUITE_P(Looks, PinataTemplateTest, ::testing::Values("donkey", "star", "llama", "fish", "rocket"));

// ---- hits --------------------------------------------------------------------------

struct PushCase {
  // Unit vector of the shell's flight, so the force alone sets the size of the push.
  Vector3 direction;
  engine::Vector2 expected;  // velocity change of the 1 kg pinata, force 3
};

class PinataPushTest : public ActorTest, public ::testing::WithParamInterface<PushCase> {};

// The push is direction times force, with x divided by three. For (-0.6, 0.8) and force 3 that is
// (-1.8, 2.4), damped to (-0.6, 2.4).
TEST_P(PinataPushTest, HitPushesAlongTheShellWithSidewaysDampedToAThird) {
  game::Pinata* p = HangPinata(MakeAnchor());
  ASSERT_TRUE(p);
  // The expected values are velocity changes, which equal the push just for a mass of 1.
  ASSERT_FLOAT_EQ(p->Body()->Mass(), 1.0f);
  game::Shell* shell = MakeShell({30.0f, -30.0f, 0.0f}, GetParam().direction, 1, 3.0f);
  // The pinata may still be bouncing from its arrival, so the change is measured against its
  // present velocity rather than against zero.
  engine::Vector2 before = p->Body()->Velocity();
  p->Hit(*shell);
  engine::Vector2 change = p->Body()->Velocity() - before;
  EXPECT_NEAR(change.x, GetParam().expected.x, 1e-4f);
  EXPECT_NEAR(change.y, GetParam().expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Directions, PinataPushTest,
                         ::testing::Values(PushCase{{0, 1, 0}, {0, 3}}, PushCase{{1, 0, 0}, {1, 0}},
                                           PushCase{{-0.6f, 0.8f, 0}, {-0.6f, 2.4f}}));

using PinataTest = ActorTest;

TEST_F(PinataTest, AShellFlyingIntoThePinataHitsItOnceAndSetsItSwinging) {
  game::Pinata* p = HangPinata(MakeAnchor());
  ASSERT_TRUE(p);
  StepFrames(6 * 60);  // the arrival bounce dies down
  int landed = 0;
  auto token = game::Shell::OnShellDestroy().Subscribe([&] { ++landed; });
  // Starts three units to the left and flies right, slightly below the hanging height, with damage
  // 7 and force 2.
  MakeShell({-3.0f, 3.4f, 0.0f}, {1, 0, 0}, 7, 2.0f);

  float farthest = 0.0f;
  for (int i = 0; i < 2 * 60; ++i) {
    Step();
    // The peak is kept over two seconds because the swing may already be on its way back when the
    // loop ends.
    farthest = std::fmax(farthest, p->GetTransform()->Position().x);
  }
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(p->Health(), p->MaxHealth() - 7);
  // A 2 N s push damped to a third swings a 1 kg pinata on a 2.5 m rope by about 0.3 m.
  EXPECT_GT(farthest, 0.2f);
  EXPECT_LT(farthest, 0.6f);

  // The swing has to die out by itself; 25 seconds leave it within 0.03 of the middle.
  StepFrames(25 * 60);
  EXPECT_NEAR(p->GetTransform()->Position().x, 0.0f, 0.03f);
  game::Shell::OnShellDestroy().Unsubscribe(token);
}

TEST_F(PinataTest, HitsWearItDownAndTheKillingHitPaysThenBreaksOnce) {
  int breaks = 0;
  game::Pinata* p = HangPinata(MakeAnchor(), kPlace, "prefabs/pinatas/pinata_donkey.json", [&] { ++breaks; });
  ASSERT_TRUE(p);
  // The figures below depend on this start: two hits of 15 take 40 to 25 and then 10, so the third
  // exceeds what is left.
  ASSERT_EQ(p->Health(), 40u);  // level 0 of the shipped levels
  int spawned = 0;
  auto token = game::Coin::OnCoinSpawn().Subscribe([&] { ++spawned; });

  game::Shell* shell = MakeShell({30.0f, -30.0f, 0.0f}, {0, 1, 0}, 15);
  p->Hit(*shell);
  EXPECT_EQ(p->Health(), 25u);
  p->Hit(*shell);
  EXPECT_EQ(p->Health(), 10u);
  EXPECT_EQ(breaks, 0);
  // Gives the coins of the first two hits time to come out before the baseline is taken. Any that
  // came later would be counted as part of the killing hit.
  StepFrames(30);
  int paidBeforeKill = spawned;
  EXPECT_GT(paidBeforeKill, 0);

  // More damage than is left: health stops at 0, the hit still pays its stream.
  auto hitPlan = p->Spawner()->MakePlan(game::Player::GetWeaponCoins(), 15, game::CoinSpawner::Type::Speed);
  p->Hit(*shell);
  EXPECT_EQ(p->Health(), 0u);
  EXPECT_TRUE(p->IsBroken());
  EXPECT_EQ(breaks, 1);
  // With its collider off, a broken pinata no longer stops shells, although the object still
  // exists while it pays out.
  EXPECT_FALSE(p->GetComponent<engine::Collider2D>()->Enabled());

  // A hit on a broken pinata must neither call the break callback again nor move health off 0; the
  // coin count below also shows that it pays nothing.
  p->Hit(*shell);
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(p->Health(), 0u);

  StepFrames(3 * 60);
  // Two sources add up here: the killing hit's own stream and the level's finishing coins.
  EXPECT_EQ(spawned - paidBeforeKill, static_cast<int>(hitPlan.count + game::Levels::GetFinishCoinsCount(0)));
  game::Coin::OnCoinSpawn().Unsubscribe(token);
}

TEST_F(PinataTest, ALevelWithoutHealthPaysNoHitCoinsAndBreaksOnTheFirstHit) {
  engine::Json j = {{"configs",
                     {{{"BackTemplate", "prefabs/levels/back_party_night.json"},
                       {"PinataTemplate", "prefabs/pinatas/pinata_donkey.json"}}}},
                    {"coinsBase", 4},
                    {"coinsUpgrate", 1},
                    {"finishSpawn", 1.0},
                    {"HealthFirstLevel", 0},
                    {"HealthSecondLevel", 10},
                    {"HealthUpgradePowLevel", 1.1}};
  auto levels = std::make_shared<game::Levels>();
  engine::FieldVisitor read(engine::FieldVisitor::Mode::Read, j, nullptr, "test levels");
  levels->Fields(read);
  // Replaces the levels that the static getters read. This has to come before HangPinata, because
  // a pinata takes its health from level 0 when it is made.
  engine::AssetDatabase::Put(engine::Resources::Find(game::Levels::PATH_RESOURCES), levels);
  ASSERT_EQ(game::Levels::GetHealth(0), 0u);

  int breaks = 0;
  game::Pinata* p = HangPinata(MakeAnchor(), kPlace, "prefabs/pinatas/pinata_donkey.json", [&] { ++breaks; });
  ASSERT_TRUE(p);
  // Zero health alone does not break the pinata; breaking is triggered by a hit.
  EXPECT_EQ(p->Health(), 0u);
  int spawned = 0;
  auto token = game::Coin::OnCoinSpawn().Subscribe([&] { ++spawned; });
  p->Hit(*MakeShell({30.0f, -30.0f, 0.0f}, {0, 1, 0}, 5));
  EXPECT_EQ(breaks, 1);
  StepFrames(2 * 60);
  // Only the final burst: 4 coins, no stream for the hit.
  EXPECT_EQ(spawned, 4);
  game::Coin::OnCoinSpawn().Unsubscribe(token);
}

TEST_F(PinataTest, FinalBurstIsWorthTheLevelsFinishValueAndThenThePinataGoes) {
  game::Pinata* p = HangPinata(MakeAnchor());
  ASSERT_TRUE(p);
  // The reference turns false once the pinata is destroyed, which the raw pointer could not tell.
  engine::Ref<game::Pinata> ref(p);
  // Both plans are made before the hit, while the spawner still exists. The hit's plan is given
  // the full 1000 damage although 40 health is left, so overkill is paid in full.
  auto hitPlan = p->Spawner()->MakePlan(game::Player::GetWeaponCoins(), 1000, game::CoinSpawner::Type::Speed);
  auto burstPlan = p->Spawner()->MakePlan(game::Levels::GetFinishCoinsCount(0), game::Levels::GetFinishCoinsValue(0),
                                          game::CoinSpawner::Type::Time);
  // Level 0: 20 coins share round(1.0 x 40) = 40.
  ASSERT_EQ(burstPlan.count * burstPlan.value, 40u);

  p->Hit(*MakeShell({30.0f, -30.0f, 0.0f}, {0, 1, 0}, 1000));
  // Stops as soon as the pinata is gone, to count the coins before their three seconds run out.
  for (int i = 0; i < 3 * 60 && ref; ++i) Step();
  EXPECT_FALSE(ref) << "the pinata is removed once its burst has been thrown";
  // Coins live three seconds: every one of them is still in play.
  EXPECT_EQ(LiveCoinValue(), hitPlan.count * hitPlan.value + burstPlan.count * burstPlan.value);
}

TEST_F(PinataTest, BreakSoundComesAfterItsDelayEvenWhenThePinataIsAlreadyGone) {
  game::Pinata* p = HangPinata(MakeAnchor());
  ASSERT_TRUE(p);
  auto breakClip = engine::AssetDatabase::Load<engine::AudioClip>("sounds/break_burst.json");
  ASSERT_TRUE(breakClip);
  auto played = [&] {
    int n = 0;
    for (auto& play : engine::Audio::Null()->Plays()) n += play.clip == breakClip ? 1 : 0;
    return n;
  };
  float delay = p->BreakSoundDelay();
  // With no delay, the check that nothing has played yet would prove nothing.
  ASSERT_GT(delay, 0.0f);

  p->Hit(*MakeShell({30.0f, -30.0f, 0.0f}, {0, 1, 0}, 1000));
  // Destroyed straight after the hit, so the pending sound cannot rely on the pinata to time or
  // play it.
  engine::Destroy(p->GetGameObject());
  Step();
  EXPECT_EQ(played(), 0);
  // Rounds up and adds a frame so the delay has surely passed; 0.25 s would give 15 + 1 = 16
  // frames.
  StepFrames(static_cast<int>(std::ceil(delay * 60.0f)) + 1);
  EXPECT_EQ(played(), 1);
  StepFrames(60);
  EXPECT_EQ(played(), 1);
}

TEST_F(PinataTest, LeavingLetsGoOfTheRopeRisesAboveTheAnchorAndSwitchesOff) {
  engine::Rigidbody2D* anchor = MakeAnchor();
  game::Pinata* p = HangPinata(anchor);
  ASSERT_TRUE(p);
  p->Leave();
  EXPECT_FALSE(p->Joint()->Enabled());
  StepFrames(10);
  // The joint is off by now, so gravity would pull it below its place if leaving did not drive it
  // upwards.
  EXPECT_GT(p->GetTransform()->Position().y, kPlace.y) << "it rises, it does not fall";
  StepFrames(2 * 60);
  EXPECT_FALSE(p->GetGameObject()->ActiveSelf());
  // It ends at y = 7, the same height from which Init starts the drop.
  EXPECT_NEAR(p->GetTransform()->Position().y, 7.0f, 0.02f);
}

TEST_F(PinataTest, LeavingDuringTheDropNeverPutsItOnTheRope) {
  game::Pinata* p = MakePinata();
  ASSERT_TRUE(p);
  p->Init(MakeAnchor(), kPlace, nullptr, nullptr);
  // Ten frames in, the drop is still under way. Leaving has to cancel it, or the arrival would
  // switch the joint on and hang the pinata again.
  StepFrames(10);
  p->Leave();
  StepFrames(3 * 60);
  EXPECT_FALSE(p->Joint()->Enabled());
  EXPECT_FALSE(p->GetGameObject()->ActiveSelf());
  EXPECT_NEAR(p->GetTransform()->Position().y, 7.0f, 0.02f);
}

TEST_F(PinataTest, AShellStoppedByAnObstacleDoesNotHurtThePinata) {
  game::Pinata* p = HangPinata(MakeAnchor(), kPlace, "prefabs/pinatas/pinata_star.json");
  ASSERT_TRUE(p);
  auto* ball = p->GetGameObject()->GetComponentInChildren<game::PinataObstacle>();
  ASSERT_TRUE(ball);
  int landed = 0;
  auto token = game::Shell::OnShellDestroy().Subscribe([&] { ++landed; });
  // From just outside the ball, straight at its centre, faster than it moves away.
  Vector3 at = ball->GetTransform()->Position();
  Vector3 out = at - p->GetTransform()->Position();
  // Scales the offset to length 1 in the plane, so the 0.6 below is a true distance from the
  // ball's centre.
  out = out * (1.0f / std::sqrt(out.x * out.x + out.y * out.y));
  MakeShell(at + out * 0.6f, out * -1.0f, 10, 2.0f, 40.0f);
  StepFrames(10);
  // Read together with the unchanged health: one shell ended and the pinata took no damage, so the
  // ball stopped it.
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(p->Health(), p->MaxHealth());
  game::Shell::OnShellDestroy().Unsubscribe(token);
}

}  // namespace
}  // namespace actors_test
