// The shipped effect templates play once and go back to their pool.
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/effects/effect.h"
#include "game/arena/effects/item_fixture.h"

namespace game {
namespace {

// The parameter is an effect's file name without folder or extension.
class ShippedEffectTest : public testing::ArenaItemTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedEffectTest, PlaysItsParticlesOnceAndReturnsToItsPool) {
  auto prefab = engine::AssetDatabase::Load<engine::Prefab>(std::string("prefabs/effects/") + GetParam() + ".json");
  ASSERT_NE(prefab, nullptr);
  Step();
  Effect* e = EffectPlayer::Play(prefab, {1, 2, 0});
  ASSERT_NE(e, nullptr);
  // The cast is unchecked, so each listed template must carry a ParticleEffect as its Effect.
  auto* system = static_cast<ParticleEffect*>(e)->System();
  ASSERT_NE(system, nullptr);
  // A looping system would not end by itself, which does not fit an effect that plays once.
  EXPECT_FALSE(system->Looping);
  Step();
  // More than one system is required, so a template cut down to a single emitter fails here.
  EXPECT_GT(static_cast<int>(e->GetGameObject()->GetComponentsInChildren<engine::ParticleSystem>().size()), 1);
  int particles = 0;
  for (auto* ps : e->GetGameObject()->GetComponentsInChildren<engine::ParticleSystem>())
    particles += ps->ParticleCount();
  EXPECT_GT(particles, 0);
  // Stops as soon as the copy is switched off, or after 300 frames, five seconds at 60 Hz, so an
  // effect that stays on fails the next check.
  for (int i = 0; i < 300 && e->GetGameObject()->ActiveSelf(); ++i) Step();
  EXPECT_FALSE(e->GetGameObject()->ActiveSelf());
  EXPECT_EQ(EffectPlayer::LastPool()->CurrentCount(), 1);
}

// A new effect template is covered only once its name is added here.
INSTANTIATE_TEST_SUITE_P(Effects, ShippedEffectTest,
                         ::testing::Values("muzzle_flash", "muzzle_flash_small", "shotgun_blast", "throw_puff",
                                           "shell_impact", "thrown_impact", "hit_flash", "confetti_burst",
                                           "coin_sparkle"));

}  // namespace
}  // namespace game
