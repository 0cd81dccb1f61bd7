/*
 * Follows a coin from spawn to its end and checks its reactions on the way. The ending tests take
 * coins from the object pool, call Init to start them, and watch the destroy event, the live flag
 * and the pool count together. The squash and spin tests copy the template directly and skip Init,
 * since they need no lifetime. The last test covers the layer pairs that decide what coins and
 * shells can touch.
 */
#include "game/arena/coins/coin.h"

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/arena/coins/coin_fixture.h"
#include "game/arena/layers.h"
#include "tween/tween_scale.h"

namespace game {
namespace {

// The ways a coin's life can go in the parameterised test. Only the two Collected cases should end
// it early; touching another trigger must leave it to expire.
enum class Ending { Expires, CollectedOnShooterObject, CollectedOnChildOfShooterBody, TouchesAnotherTrigger };

class CoinEndingTest : public testing::CoinTest, public ::testing::WithParamInterface<Ending> {
 protected:
  // A trigger box under the coin, placed the way the case asks.
  void MakeCatcher(Ending e) {
    if (e == Ending::Expires) return;
    engine::GameObject* root = engine::GameObject::Create("Catcher");
    root->GetTransform()->SetPosition({0, -1, 0});
    // Kinematic keeps the catcher in place while the coin falls onto it.
    root->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    if (e != Ending::TouchesAnotherTrigger) root->AddComponent<testing::ShooterStandIn>();
    engine::GameObject* holder = root;
    // Here the collider's own object has no Shooter component; that sits on the parent with the
    // body, so a check of the touched object alone would miss it.
    if (e == Ending::CollectedOnChildOfShooterBody) {
      holder = engine::GameObject::Create("CoinCollider");
      holder->GetTransform()->SetParent(root->GetTransform(), false);
    }
    auto* box = holder->AddComponent<engine::BoxCollider2D>();
    // Centred at y -1 with height 1, the box has its top at -0.5, less than one unit's fall below
    // the coin's start at 0.5.
    box->SetSize({4, 1});
    box->SetIsTrigger(true);
  }
};

TEST_P(CoinEndingTest, RaisesOneDestroyWhetherCollectedOrExpired) {
  const Ending e = GetParam();
  const bool collected = e == Ending::CollectedOnShooterObject || e == Ending::CollectedOnChildOfShooterBody;
  auto coinTemplate = MakeCoin(1.0f);
  MakeCatcher(e);
  Step();
  foundation::ObjectPool* pool = foundation::PoolManager::Instance()->PoolForObject(coinTemplate);
  Coin* coin = pool->Pop([](engine::GameObject* c) {
                     c->GetTransform()->SetPosition({0, 0.5f, 0});
                   })
                   ->GetComponent<Coin>();
  // Init, not Pop, is expected to have raised the spawn event by the next line.
  coin->Init(4);
  EXPECT_EQ(spawned, 1);

  StepFrames(30);  // half a second: falling onto the catcher
  EXPECT_EQ(destroyed, collected ? 1 : 0);
  EXPECT_EQ(coin->IsLive(), !collected);
  EXPECT_EQ(coin->GetGameObject()->ActiveSelf(), !collected);
  // 90 frames make 1.5 seconds, past the 1 second lifetime. A collected coin must not raise a
  // second destroy when that time comes, nor enter the pool twice.
  StepFrames(60);  // past the lifetime
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(coin->GetGameObject()->ActiveSelf());
  EXPECT_EQ(pool->CurrentCount(), 1);
  StepFrames(60);
  EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, CoinEndingTest,
                         ::testing::Values(Ending::Expires, Ending::CollectedOnShooterObject,
                                           Ending::CollectedOnChildOfShooterBody, Ending::TouchesAnotherTrigger));

class CoinBehaviourTest : public testing::CoinTest {};

TEST_F(CoinBehaviourTest, LifetimeEndsWithTheScaledClockAndAReusedCoinStartsAFreshOne) {
  auto coinTemplate = MakeCoin(0.5f);
  Step();
  engine::Physics2D::SetGravity({0, 0});
  foundation::ObjectPool* pool = foundation::PoolManager::Instance()->PoolForObject(coinTemplate);
  Coin* coin = pool->Pop()->GetComponent<Coin>();
  coin->Init(1);
  // Four steps of 0.1 reach 0.4 of the 0.5 second lifetime; the fifth ends it.
  StepFrames(4, 0.1f);
  EXPECT_TRUE(coin->IsLive());
  Step(0.1f);
  EXPECT_FALSE(coin->IsLive());
  EXPECT_EQ(destroyed, 1);

  Coin* again = pool->Pop()->GetComponent<Coin>();
  // The same object has to come back, otherwise the rest would test a new coin. Time left over
  // from its first life would end it before the four steps are up.
  ASSERT_EQ(again, coin);
  again->Init(2);
  StepFrames(4, 0.1f);
  EXPECT_TRUE(again->IsLive());
  Step(0.1f);
  EXPECT_EQ(destroyed, 2);
}

struct SquashCase {
  const char* tag;
  // For a scaleIncrease of 0.1, a wall takes the 0.5 scale to 0.4 by 0.6 and a floor to 0.6 by
  // 0.4.
  float dx, dy;  // expected end scale minus the resting scale
  bool plays;
};

class CoinSquashTest : public testing::CoinTest, public ::testing::WithParamInterface<SquashCase> {};

TEST_P(CoinSquashTest, BounceStretchesOnWallsAndSquashesOnTheFloor) {
  const SquashCase& c = GetParam();
  auto coinTemplate = MakeCoin(10.0f, 0.1f);
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->SetTag(c.tag);
  auto* box = other->AddComponent<engine::BoxCollider2D>();
  Step();
  Coin* coin = engine::Instantiate(*coinTemplate->Root())->GetComponent<Coin>();
  // The collision is made by hand with only its collider set, so the handler runs without a
  // physics step and has just the other object's tag to go by.
  engine::Collision2D hit;
  hit.Collider = box;
  coin->OnCollisionEnter2D(hit);
  tween::TweenScale* t = coin->GetTweenScale();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->IsRun(), c.plays);
  if (!c.plays) return;
  // The tween must start from the template's resting scale, and z stays at 1 throughout.
  EXPECT_EQ(t->BeginScale(), (engine::Vector3{0.5f, 0.5f, 1}));
  EXPECT_NEAR(t->EndScale().x, 0.5f + c.dx, 1e-6f);
  EXPECT_NEAR(t->EndScale().y, 0.5f + c.dy, 1e-6f);
  EXPECT_FLOAT_EQ(t->EndScale().z, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Tags, CoinSquashTest,
                         ::testing::Values(SquashCase{"Wall", -0.1f, 0.1f, true},
                                           SquashCase{"Floor", 0.1f, -0.1f, true},
                                           SquashCase{"Untagged", 0, 0, false}));

TEST_F(CoinBehaviourTest, SpinsAboutTheVerticalAxis) {
  auto coinTemplate = MakeCoin();
  Step();
  Coin* coin = engine::Instantiate(*coinTemplate->Root())->GetComponent<Coin>();
  Step(0.125f);
  // 0.125 of a second at 360 degrees a second is 45 degrees.
  EXPECT_NEAR(coin->GetTransform()->LocalEulerAngles().y, 45.0f, 1e-3f);  // one turn a second
}

TEST_F(CoinBehaviourTest, ItemLayersLetShellsThroughCoinsAndTheShooterAndCoinsThroughThePinata) {
  // The ignored pairs are set up by this call, so it has to come before the queries. True means
  // the two layers pass through each other; the false cases guard against ignoring too much.
  ConfigureArenaLayers();
  using engine::Physics2D;
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kLayerShell, kLayerCoin));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kLayerShell, kLayerShooter));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kLayerCoin, kLayerPinata));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerShell, kLayerPinata));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerShell, kLayerDefault));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerCoin, kLayerShooter));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kLayerCoin, kLayerDefault));
}

}  // namespace
}  // namespace game
