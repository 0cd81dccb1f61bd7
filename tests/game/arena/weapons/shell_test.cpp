/*
 * Drives pooled shells through launch, flight and landing in fixed time steps, and checks
 * movement, damage, picture angle and the return to the pool. A test builds a template with
 * PopShell, launches the shell with Init and then steps frames until it has moved or landed. The
 * fixture subscribes to the static spawn and destroy signals, so launches and landings are counted
 * apart from what the shell itself reports. PopShell also stores the pool of the template it made
 * last, which the reuse test reads and pops from again.
 */
#include "game/arena/weapons/shell.h"

#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/physics/physics.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/effects/effect.h"
#include "game/arena/effects/item_fixture.h"

namespace game {
namespace {

class ShellTest : public testing::ArenaItemTest {
 protected:
  void SetUp() override {
    Shell::OnShellSpawn().Subscribe([this] { ++spawned; });
    Shell::OnShellDestroy().Subscribe([this] { ++landed; });
  }

  // A pooled shell: a trigger circle with a picture child.
  Shell* PopShell(engine::Json shellFields) {
    // The fields arrive by value, so the caller's JSON stays as it was. The sprite path has to
    // match the name of the child below, which is where the shell finds its picture.
    shellFields["type"] = "Shell";
    shellFields["sprite"] = {{"path", "sprite"}};
    auto prefab = MakeTemplate(
        "test/shell.json",
        {{"name", "Shell"},
         {"components", {{{"type", "CircleCollider2D"}, {"isTrigger", true}, {"radius", 0.1f}}, shellFields}},
         {"children", {{{"name", "sprite"}}}}});
    pool = foundation::PoolManager::Instance()->PoolForObject(prefab);
    return pool->Pop()->GetComponent<Shell>();
  }

  static float PictureAngle(const Shell* s) { return s->Sprite()->GetTransform()->LocalEulerAngles().z; }

  foundation::ObjectPool* pool = nullptr;
  int spawned = 0;
  int landed = 0;
};

TEST_F(ShellTest, FliesAlongItsDirectionSpeedingUpAndSpinsItsPicture) {
  Shell* s = PopShell({{"speed", 1.0f}, {"acceleration", 2.0f}, {"rotationsPerSecond", 0.5f}});
  s->Init({0, 0, 0}, {1, 0, 0}, 7);
  EXPECT_EQ(spawned, 1);
  EXPECT_EQ(s->Damage, 7u);
  Step(0.5f);
  // The move uses the speed held before the step: 1 x 0.5 = 0.5. Adding the acceleration first
  // would give speed 2 and x = 1.
  EXPECT_NEAR(s->GetTransform()->Position().x, 0.5f, 1e-5f);
  Step(0.5f);
  EXPECT_NEAR(s->GetTransform()->Position().x, 1.5f, 1e-5f);  // 0.5 at speed 1, then 0.5 at speed 2
  EXPECT_NEAR(s->CurrentSpeed(), 3.0f, 1e-5f);
  EXPECT_NEAR(PictureAngle(s), 180.0f, 1e-3f);  // two half-second steps at half a turn per second
}

struct PictureCase {
  engine::Vector3 direction;
  // Degrees around z with up as 0 and counterclockwise positive. For {0.6, 0.8} the direction lies
  // 53.1301 degrees from the x axis, and less 90 that is -36.8699.
  float angle;
};

class ShellPictureTest : public ShellTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ShellPictureTest, LaunchPointsThePictureAlongTheFlight) {
  Shell* s = PopShell({{"speed", 0.0f}});
  s->Init({0, 0, 0}, GetParam().direction, 1);
  EXPECT_NEAR(PictureAngle(s), GetParam().angle, 1e-3f);
  Step();
  EXPECT_NEAR(PictureAngle(s), GetParam().angle, 1e-3f);  // no spin: the launch pose stays
}

INSTANTIATE_TEST_SUITE_P(Directions, ShellPictureTest,
                         ::testing::Values(PictureCase{{0, 1, 0}, 0.0f}, PictureCase{{1, 0, 0}, -90.0f},
                                           PictureCase{{-1, 0, 0}, 90.0f}, PictureCase{{0.6f, 0.8f, 0}, -36.8699f},
                                           PictureCase{{0, -1, 0}, -180.0f}));

TEST_F(ShellTest, LandsOnceOnItsFirstTriggerContactAndGoesBackToItsPool) {
  MakeEffect("test/impact.json", 0.2f);
  // Two overlapping walls: the shell starts touching both in the same step.
  for (float x : {3.0f, 3.2f}) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->GetTransform()->SetPosition({x, 0, 0});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({1, 4});
  }
  Shell* s = PopShell({{"speed", 8.0f}, {"destroyEffect", "test/impact.json"}});
  s->Init({0, 0, 0}, {1, 0, 0}, 5);
  // The limit of 120 steps turns a shell that never lands into a failed check instead of an
  // endless loop.
  for (int i = 0; i < 120 && s->IsFlying(); ++i) Step();
  EXPECT_FALSE(s->IsFlying());
  // Two walls are touched, but the second contact must neither count again nor return the shell to
  // the pool twice.
  EXPECT_EQ(landed, 1);
  EXPECT_FALSE(s->GetGameObject()->ActiveSelf());
  EXPECT_EQ(pool->CurrentCount(), 1);
  // What the pinata reads in the same contact is still there.
  EXPECT_EQ(s->Damage, 5u);
  EXPECT_EQ(s->Direction(), (engine::Vector3{1, 0, 0}));
  ASSERT_NE(EffectPlayer::LastPool(), nullptr);
  EXPECT_EQ(EffectPlayer::LastPool()->Template()->Name(), "Fx");
  // Ten more frames give a late second contact the chance to show up in the counter.
  StepFrames(10);
  EXPECT_EQ(landed, 1);

  // Taken again, it flies and lands again.
  Shell* again = pool->Pop()->GetComponent<Shell>();
  // The pool held one shell, so the same object comes back, and Init has to make a landed shell
  // fly again.
  EXPECT_EQ(again, s);
  again->Init({0, 0, 0}, {1, 0, 0}, 5);
  for (int i = 0; i < 120 && again->IsFlying(); ++i) Step();
  EXPECT_EQ(spawned, 2);
  EXPECT_EQ(landed, 2);
}

TEST_F(ShellTest, AMoveFarLongerThanAWallIsThickStopsAtTheWallAndLands) {
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->GetTransform()->SetPosition({3, 0, 0});
  // This wall covers x from 2.9 to 3.1, while the shell's move would end at x = 10, so testing the
  // end position alone would miss it.
  wall->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 4});
  Shell* s = PopShell({{"speed", 30.0f}});
  s->Init({0, 0, 0}, {1, 0, 0}, 5);
  Step(1.0f / 3.0f);  // ten units in one frame
  EXPECT_NEAR(s->GetTransform()->Position().x, 2.9f, 0.02f) << "stopped on the wall's face";
  // The contact may be reported in a later step than the stop, so up to three more are allowed.
  for (int i = 0; i < 3 && s->IsFlying(); ++i) Step(1.0f / 3.0f);
  EXPECT_FALSE(s->IsFlying());
  EXPECT_EQ(landed, 1);
}

TEST_F(ShellTest, AShellOutsideTheFlightAreaLandsWhereItIs) {
  // Given as corner and size, so the area runs from -5 to 5 on both axes.
  Shell::SetFlightArea(engine::Rect{-5, -5, 10, 10});
  Shell* s = PopShell({{"speed", 6.0f}});
  s->Init({0, 0, 0}, {0, 1, 0}, 5);
  Step(0.5f);
  EXPECT_TRUE(s->IsFlying());  // y = 3
  Step(0.5f);
  EXPECT_FALSE(s->IsFlying());  // y = 6: out
  EXPECT_EQ(landed, 1);
  EXPECT_FALSE(s->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace game
