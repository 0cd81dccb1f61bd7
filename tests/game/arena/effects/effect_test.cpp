/*
 * Checks the round trip of a pooled effect: Play takes a copy of the template, places it,
 * optionally under a parent, and starts it, and the copy goes back to its pool once its duration
 * is over. The tests watch the copy's active flag and the count of the last used pool. The later
 * ones break the round trip by destroying the parent, switching it off, or using a template that
 * has no effect.
 */
#include "game/arena/effects/effect.h"

#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/effects/item_fixture.h"

namespace game {
namespace {

class EffectPlayerTest : public testing::ArenaItemTest {};

TEST_F(EffectPlayerTest, AbsentEffectDoesNothing) {
  // The typed null arguments select the two overloads of Play. Both must return before any pool
  // exists, hence the check that no PoolManager object was created.
  EXPECT_EQ(EffectPlayer::Play(std::shared_ptr<engine::Prefab>{}, {1, 2, 0}), nullptr);
  EXPECT_EQ(EffectPlayer::Play(static_cast<const Effect*>(nullptr), {1, 2, 0}), nullptr);
  Step();
  EXPECT_EQ(EffectPlayer::LastPool(), nullptr);
  EXPECT_EQ(engine::FindObjectByName("PoolManager"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EffectPlayerTest, TwoPlaysInOneFrameAreTwoCopiesEachBackInThePoolAfterTheDuration) {
  auto fx = MakeEffect("test/fx.json", 0.5f);
  Step();
  Effect* a = EffectPlayer::Play(fx, {1, 0, 0});
  Effect* b = EffectPlayer::Play(fx, {2, 0, 0});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The first copy is still playing, so the second Play cannot reuse it.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetTransform()->Position(), (engine::Vector3{1, 0, 0}));
  EXPECT_EQ(b->GetTransform()->Position(), (engine::Vector3{2, 0, 0}));
  EXPECT_TRUE(static_cast<ParticleEffect*>(a)->System()->IsPlaying());

  // 0.4 of the 0.5 seconds have passed after four steps; the fifth brings both copies back.
  StepFrames(4, 0.1f);
  EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(b->GetGameObject()->ActiveSelf());
  Step(0.1f);
  EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
  ASSERT_NE(EffectPlayer::LastPool(), nullptr);
  EXPECT_EQ(EffectPlayer::LastPool()->CurrentCount(), 2);

  // The pool hands the copies out again instead of making new ones.
  Effect* again = EffectPlayer::Play(fx, {0, 0, 0});
  // Either copy will do, so the test does not fix the order in which the pool hands them out.
  EXPECT_TRUE(again == a || again == b);
}

TEST_F(EffectPlayerTest, ZeroDurationReturnsOneFrameAfterItStarts) {
  auto fx = MakeEffect("test/instant.json", 0.0f);
  Step();
  Effect* e = EffectPlayer::Play(fx, {0, 0, 0});
  ASSERT_NE(e, nullptr);
  // Even with no duration the copy must still be active when Play returns; its return waits for
  // the frame loop.
  EXPECT_TRUE(e->GetGameObject()->ActiveSelf());
  Step();
  EXPECT_FALSE(e->GetGameObject()->ActiveSelf());
}

TEST_F(EffectPlayerTest, AttachedEffectTakesTheParentsOrientationFollowsItAndGoesWithIt) {
  auto fx = MakeEffect("test/muzzle.json", 1.0f);
  engine::GameObject* weapon = engine::GameObject::Create("Weapon");
  weapon->GetTransform()->SetPosition({3, 1, 0});
  weapon->GetTransform()->SetEulerAngles({0, 0, 30});
  Step();

  Effect* e = EffectPlayer::Play(fx, weapon->GetTransform()->Position(), weapon->GetTransform());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetTransform()->Parent(), weapon->GetTransform());
  EXPECT_NEAR(e->GetTransform()->EulerAngles().z, 30.0f, 1e-4f);
  // Only the weapon is moved, from x 3 to 5, so the effect's new world position proves it is
  // really attached.
  weapon->GetTransform()->SetPosition({5, 1, 0});
  EXPECT_NEAR(e->GetTransform()->Position().x, 5.0f, 1e-5f);

  // The Ref turns false when its object is destroyed, whereas the raw pointer e would dangle and
  // must not be used after the step.
  engine::Ref<Effect> copy(e);
  engine::Destroy(weapon);
  Step();
  EXPECT_FALSE(copy);
  // The pool skips the lost copy and makes a new one.
  Effect* next = EffectPlayer::Play(fx, {0, 0, 0});
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetTransform()->Parent(), nullptr);
}

TEST_F(EffectPlayerTest, CopyWhoseParentWasSwitchedOffMidPlayReturnsWhenItIsActiveAgain) {
  auto fx = MakeEffect("test/muzzle.json", 0.5f);
  engine::GameObject* weapon = engine::GameObject::Create("Weapon");
  Step();
  Effect* e = EffectPlayer::Play(fx, {0, 0, 0}, weapon->GetTransform());
  ASSERT_NE(e, nullptr);
  weapon->SetActive(false);  // ends the copy's return timer
  // 60 frames are one second, twice the duration, so the return is overdue when the weapon comes
  // back on.
  StepFrames(60);
  weapon->SetActive(true);
  Step();
  EXPECT_FALSE(e->GetGameObject()->ActiveSelf());
  // The copy must also leave the weapon, or it would be destroyed along with it while waiting in
  // the pool.
  EXPECT_NE(e->GetTransform()->Parent(), weapon->GetTransform());
  EXPECT_EQ(EffectPlayer::LastPool()->CurrentCount(), 1);
}

TEST_F(EffectPlayerTest, TemplateWithoutAnEffectIsLoggedOnceAndPlaysNothing) {
  auto bad = MakeTemplate("test/not_an_effect.json", {{"name", "Plain"}});
  EXPECT_EQ(EffectPlayer::Play(bad, {0, 0, 0}), nullptr);
  EXPECT_EQ(EffectPlayer::Play(bad, {0, 0, 0}), nullptr);
  // Two failed plays but one log line, so a bad template does not flood the log.
  EXPECT_EQ(log.Count("has no Effect component"), 1);
}

}  // namespace
}  // namespace game
