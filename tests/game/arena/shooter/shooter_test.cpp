/*
 * Runs the shooter as a round does: StartLevel gives it a target, refills and arms it, taps fire
 * magazines, and FinishLevel disarms it. Legs walk and face the target, the body aims and fires
 * the equipped weapon, and the shooter itself totals the coins that fall on it and shows them on
 * the display. Taps are mostly raised straight on the TapZone event, which takes effect within the
 * call, so ammunition can be read without a step. The selected weapon is shared state in Player,
 * and changing it re-equips a living shooter at once.
 */
#include "game/arena/shooter/shooter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/arena/pinata/actor_fixture.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/player.h"
#include "game/screens/uint_extension.h"

namespace actors_test {
namespace {

using engine::Vector3;
using game::TypeWeapon;

class ShooterTest : public ActorTest {
 protected:
  // Runs after the ActorTest constructor and before any test body, so the UI types and the three
  // weapons are in place when the prefab or the display is built. A test that equips another
  // weapon type needs it added to this list.
  ShooterTest() {
    engine::RegisterUiTypes();
    for (TypeWeapon t : {TypeWeapon::Pistol, TypeWeapon::Ak, TypeWeapon::Katana}) PutTestWeapon(t);
  }

  game::Shooter* MakeShooter() {
    auto prefab = engine::AssetDatabase::Load<engine::Prefab>("prefabs/shooter/shooter.json");
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // here and null is returned, which is why callers assert on the result before using it.
    EXPECT_TRUE(prefab);
    if (!prefab) return nullptr;
    auto* s = engine::Instantiate(*prefab->Root())->GetComponent<game::Shooter>();
    Step();  // Start: the weapon is equipped
    return s;
  }

  // Each call creates a new object that stays in the scene, so a later StartLevel aims at a fresh
  // target while the former one remains.
  engine::Transform* MakeTarget(Vector3 at) {
    engine::GameObject* go = engine::GameObject::Create("Target");
    go->GetTransform()->SetPosition(at);
    return go->GetTransform();
  }

  // A heads-up display with its two texts, to read what the shooter shows.
  game::UILevel* MakeHud() {
    // Both texts use the same component description, and UILevel finds them through the child
    // paths Ammo and Coins. Renaming a child means changing its path too.
    engine::Json text = {{"type", "Text"}};
    engine::Json j = {{"name", "Hud"},
                      {"components",
                       {{{"type", "RectTransform"}},
                        {{"type", "UILevel"}, {"textAmmo", {{"path", "Ammo"}}}, {"textCoins", {{"path", "Coins"}}}}}},
                      {"children",
                       {{{"name", "Ammo"}, {"components", {{{"type", "RectTransform"}}, text}}},
                        {{"name", "Coins"}, {"components", {{{"type", "RectTransform"}}, text}}}}}};
    return Spawn(j)->GetComponent<game::UILevel>();
  }

  // Frames until the weapon can fire again.
  void WaitUntilReady(game::ShooterBody* body) {
    // Gives up after 120 frames, so a weapon that never becomes ready shows up in the caller's
    // checks instead of hanging the test.
    for (int i = 0; i < 120 && !body->CurrentWeapon()->IsReady(); ++i) Step();
  }
};

// ---- walking and facing ------------------------------------------------------------

TEST_F(ShooterTest, WalksBackAndForthAndNeverStaysOutsideItsBorders) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  game::ShooterLegs* legs = s->Legs();
  s->StartLevel(MakeTarget({0.0f, 4.0f, 0.0f}));
  const float border = legs->Border();
  float lowest = 0.0f, highest = 0.0f;
  // Counts consecutive frames outside the borders. The shooter may overshoot for one frame before
  // it turns, but a run of two would mean it is stuck or walking away.
  int outsideRun = 0, longestOutside = 0, reversals = 0;
  float lastDirection = legs->Direction();
  std::string lastWalk = legs->CurrentWalk();
  for (int i = 0; i < 20 * 60; ++i) {
    Step();
    float x = s->GetTransform()->Position().x;
    lowest = std::fmin(lowest, x);
    highest = std::fmax(highest, x);
    // The small margin keeps float rounding at the border from counting as being outside.
    outsideRun = std::fabs(x) > border + 1e-5f ? outsideRun + 1 : 0;
    longestOutside = std::max(longestOutside, outsideRun);
    if (legs->Direction() != lastDirection) {
      ++reversals;
      // The walk is compared with that of the previous frame, so the swap has to happen in the
      // same step as the turn.
      EXPECT_NE(legs->CurrentWalk(), lastWalk) << "a bounce swaps the walk";
      lastDirection = legs->Direction();
    }
    lastWalk = legs->CurrentWalk();
  }
  // 20 s at 2 units per second over a 7.6 unit walk: five bounces.
  EXPECT_GE(reversals, 4);
  // Reaching both borders matters as much as staying inside them: a shooter that turned early
  // would pass the check on outside frames.
  EXPECT_NEAR(highest, border, 0.05f);
  EXPECT_NEAR(lowest, -border, 0.05f);
  EXPECT_LE(longestOutside, 1);
}

TEST_F(ShooterTest, TurnsToFaceThePinataByMirroringAndSwapsItsWalk) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  // The walk spans 7.6 units, or 3.8 to either side, so a target at 4.5 stays to the right
  // wherever the shooter is. Facing then changes just when the target is moved.
  engine::Transform* target = MakeTarget({4.5f, 4.0f, 0.0f});
  s->StartLevel(target);
  Step();
  game::ShooterLegs* legs = s->Legs();
  EXPECT_TRUE(legs->AtLeft());
  EXPECT_FLOAT_EQ(s->GetTransform()->LocalScale().x, 1.0f);

  std::string walk = legs->CurrentWalk();
  target->SetPosition({-4.5f, 4.0f, 0.0f});
  Step();
  EXPECT_FALSE(legs->AtLeft());
  EXPECT_FLOAT_EQ(s->GetTransform()->LocalScale().x, -1.0f);
  // Mirroring flips the character, so the walk has to change in the same step as the scale.
  EXPECT_NE(legs->CurrentWalk(), walk);

  target->SetPosition({4.5f, 4.0f, 0.0f});
  Step();
  EXPECT_TRUE(legs->AtLeft());
  EXPECT_FLOAT_EQ(s->GetTransform()->LocalScale().x, 1.0f);
}

// ---- aiming ------------------------------------------------------------------------

struct AimCase {
  Vector3 offset;  // target relative to the bone
  float angle;     // degrees
};

class AimAngleTest : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimAngleTest, AngleIsMeasuredFromStraightUpPositiveToTheLeft) {
  // This suite does not derive from ActorTest, so it sets up its own runtime, which has to exist
  // before the target is created and outlive it.
  engine::Runtime rt(pinata_testing::TestOptions());
  engine::GameObject* target = engine::GameObject::Create("Target");
  // Lies away from the origin so that an angle taken from the target's absolute position would
  // fail. Offset (-2, 0) puts the target at (-1, 2), which must still read as 90 degrees.
  Vector3 from{1.0f, 2.0f, 0.0f};
  target->GetTransform()->SetPosition(from + GetParam().offset);
  EXPECT_NEAR(game::ShooterBody::AimAngle(from, target->GetTransform()), GetParam().angle, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Directions, AimAngleTest,
                         ::testing::Values(AimCase{{0, 3, 0}, 0.0f}, AimCase{{-2, 0, 0}, 90.0f},
                                           AimCase{{2, 0, 0}, -90.0f}, AimCase{{-1, 1, 0}, 45.0f},
                                           AimCase{{1, 1, 0}, -45.0f}));

TEST_F(ShooterTest, NoTargetAimsStraightUp) { EXPECT_FLOAT_EQ(game::ShooterBody::AimAngle({3, 0, 0}, nullptr), 0.0f); }

TEST_F(ShooterTest, AimPoseIsScrubbedByTheAngleAndTheWeaponPointsAtTheTarget) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  engine::Transform* target = MakeTarget({0.0f, 9.0f, 0.0f});
  s->StartLevel(target);
  game::ShooterBody* body = s->Body();
  ASSERT_TRUE(body->Tracker());
  // The aim animation is used as a scale from 0 to 90 degrees rather than played: 45 degrees
  // corresponds to half of this duration.
  const float duration = body->Tracker()->GetAnimation().Duration();

  for (float side : {1.0f, -1.0f}) {
    // Turning the arm moves the hand, which in turn changes the angle, so several rounds are
    // needed for target and hand to settle together.
    for (int i = 0; i < 5; ++i) {
      // Keep the target level with (or right above) the hand as the character walks.
      Vector3 hand = body->CurrentWeapon()->GetTransform()->Position();
      // Three across and three up keep the target at 45 degrees from the hand, to the right for
      // side 1 (angle -45) and to the left for side -1 (angle 45).
      target->SetPosition({hand.x + side * 3.0f, hand.y + 3.0f, 0.0f});
      Step();
    }
    Vector3 hand = body->CurrentWeapon()->GetTransform()->Position();
    Vector3 d = target->Position() - hand;
    float expected = std::atan2(-d.x, d.y) * engine::mathf::Rad2Deg;
    EXPECT_NEAR(body->LastAimAngle(), expected, 4.0f);  // the hand moved during the frame
    // The sign is dropped because the mirrored character reuses the same pose for both sides, so
    // -45 and 45 give the same track time.
    EXPECT_NEAR(body->Tracker()->TrackTime(), std::fabs(body->LastAimAngle()) / 90.0f * duration, 1e-4f);
    // The line of fire (the weapon's up axis) points at the target, on either side.
    engine::Vector2 up = body->CurrentWeapon()->GetTransform()->Up();
    // This is the cosine of the angle between the weapon's up axis and the target; 0.99 allows
    // about 8 degrees of error.
    float along = (up.x * d.x + up.y * d.y) / std::sqrt(d.x * d.x + d.y * d.y);
    EXPECT_GT(along, 0.99f) << "side " << side;
    // And so does the drawn weapon, mirrored character or not.
    engine::Affine2D m = body->CurrentWeapon()->GetTransform()->WorldMatrix();
    // The matrix entries c and d are where the local y axis ends up in the world, scale and
    // mirroring included. Dividing by their length removes the scale and leaves the same cosine as
    // above.
    float drawn = (m.c * d.x + m.d * d.y) / std::sqrt((m.c * m.c + m.d * m.d) * (d.x * d.x + d.y * d.y));
    EXPECT_GT(drawn, 0.99f) << "side " << side;
  }
}

// ---- firing ------------------------------------------------------------------------

TEST_F(ShooterTest, EachTapFiresOneMagazineUntilTheAmmunitionIsSpent) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  game::UILevel* hud = MakeHud();
  int outOfAmmo = 0;
  s->Init(hud, [&] { ++outOfAmmo; });
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  game::ShooterBody* body = s->Body();
  const std::uint32_t magazines = game::Player::GetWeaponMaxAmmo();
  // At least one tap must leave ammunition behind, otherwise the check that the callback waits for
  // the last magazine would never run.
  ASSERT_GE(magazines, 2u);
  // The body counts magazines while the display shows shells, five to a magazine: with 3 magazines
  // it reads 15, then 10 after the first tap.
  EXPECT_EQ(hud->TextAmmo()->GetText(), std::to_string(magazines * 5));

  int shells = 0;
  auto token = game::Shell::OnShellSpawn().Subscribe([&] { ++shells; });
  for (std::uint32_t tap = 1; tap <= magazines; ++tap) {
    game::TapZone::OnTap().Raise();
    EXPECT_EQ(body->Ammo(), magazines - tap);
    EXPECT_EQ(hud->TextAmmo()->GetText(), std::to_string((magazines - tap) * 5));
    // Checked before any step, so the callback has to come with the tap that spends the last
    // magazine, not when its shells are out.
    EXPECT_EQ(outOfAmmo, tap == magazines ? 1 : 0) << "tap " << tap;
    // A tap while the magazine is still going is lost and costs nothing.
    game::TapZone::OnTap().Raise();
    EXPECT_EQ(body->Ammo(), magazines - tap);
    // Lets the magazine finish; the next tap would otherwise be lost like the one above.
    WaitUntilReady(body);
  }
  EXPECT_EQ(shells, static_cast<int>(magazines * 5));

  // With nothing left, a tap must neither fire a shell nor report the end of the ammunition a
  // second time.
  game::TapZone::OnTap().Raise();
  StepFrames(30);
  EXPECT_EQ(shells, static_cast<int>(magazines * 5));
  EXPECT_EQ(outOfAmmo, 1);
  game::Shell::OnShellSpawn().Unsubscribe(token);
}

TEST_F(ShooterTest, FiringPlaysItsAnimationAndReturnsToTheAimPose) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  game::ShooterBody* body = s->Body();
  engine::AnimationState& state = body->Skeleton()->State();

  // Hand firearm: the shot plays over the aim pose, on its own track.
  game::TapZone::OnTap().Raise();
  ASSERT_TRUE(state.GetCurrent(game::ShooterBody::FIREARMSHOT_INDEX));
  EXPECT_EQ(state.GetCurrent(game::ShooterBody::FIREARMSHOT_INDEX)->GetAnimation().Name(), "shot_firearms");
  EXPECT_EQ(state.GetCurrent(game::ShooterBody::AIM_INDEX)->GetAnimation().Name(), "aim_arm");
  StepFrames(30);
  EXPECT_FALSE(state.GetCurrent(game::ShooterBody::FIREARMSHOT_INDEX));
  // The track must still hold the very entry the body scrubs. A new entry with the same animation
  // would leave aiming tied to a stale one.
  EXPECT_EQ(state.GetCurrent(game::ShooterBody::AIM_INDEX), body->Tracker());

  // Thrown weapon: the throw replaces the aim pose on its track, then the pose comes back.
  game::Player::SetCurrentWeapon(TypeWeapon::Katana);
  // Starting again after the change arms the shooter with the thrown weapon and a full supply.
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  WaitUntilReady(body);
  game::TapZone::OnTap().Raise();
  EXPECT_EQ(state.GetCurrent(game::ShooterBody::AIM_INDEX)->GetAnimation().Name(), "shot_throwing");
  StepFrames(40);
  EXPECT_EQ(state.GetCurrent(game::ShooterBody::AIM_INDEX)->GetAnimation().Name(), "aim_head");
}

TEST_F(ShooterTest, LockAndFinishDetachFiringFromTaps) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  game::ShooterBody* body = s->Body();
  // Equipping a weapon does not arm it; taps are ignored until a round starts.
  EXPECT_EQ(body->Armed(), 0);
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  EXPECT_EQ(body->Armed(), 1);
  const std::uint32_t full = body->Ammo();

  // A lock holds back taps without ending the round, so ammunition and target are kept and firing
  // resumes on unlock.
  s->Lock(true);
  game::TapZone::OnTap().Raise();
  EXPECT_EQ(body->Ammo(), full);
  s->Lock(false);
  game::TapZone::OnTap().Raise();
  EXPECT_EQ(body->Ammo(), full - 1);

  // The tap before this one started a magazine. Without the wait, the tap after FinishLevel could
  // be lost for that reason and the test would pass even if firing were still attached.
  WaitUntilReady(body);
  s->FinishLevel();
  EXPECT_EQ(body->Armed(), 0);
  game::TapZone::OnTap().Raise();
  EXPECT_EQ(body->Ammo(), full - 1);

  // The next round refills and arms again.
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  EXPECT_EQ(body->Ammo(), full);
  EXPECT_EQ(body->Armed(), 1);
}

TEST_F(ShooterTest, APressOnTheTapZoneRaisesOnTap) {
  engine::GameObject* zone = engine::GameObject::Create("TapZone");
  auto* box = zone->AddComponent<engine::BoxCollider2D>();
  box->SetSize({10.0f, 10.0f});
  box->SetIsTrigger(true);
  zone->AddComponent<game::TapZone>();
  // Maps screen points straight to world points, so the taps below can be given in world units
  // with no camera.
  engine::InputSystem::Get().SetScreenToWorld([](engine::Vector2 p) { return p; });
  int taps = 0;
  auto token = game::TapZone::OnTap().Subscribe([&] { ++taps; });
  Step();
  engine::InputSystem::Get().Tap({1.0f, 1.0f});
  // A tap is just queued by the input system, and the zone hears of it during the next step.
  Step();
  EXPECT_EQ(taps, 1);
  engine::InputSystem::Get().Tap({40.0f, 40.0f});  // outside the zone
  Step();
  EXPECT_EQ(taps, 1);
  game::TapZone::OnTap().Unsubscribe(token);
}

// ---- equipping ---------------------------------------------------------------------

struct EquipCase {
  TypeWeapon type;
  // The bone that must be the weapon's direct parent; together with the skin and the aim pose it
  // shows that the whole weapon group was switched.
  const char* bone;
  const char* skin;
  const char* aim;
};

class EquipTest : public ShooterTest, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(EquipTest, ChangingTheSelectedWeaponReequipsAtOnce) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  game::ShooterBody* body = s->Body();
  game::Weapon* before = body->CurrentWeapon();
  ASSERT_TRUE(before);
  engine::Ref<game::Weapon> beforeRef(before);  // a destroyed weapon is freed: ask the reference

  game::Player::SetCurrentWeapon(GetParam().type);
  // Read without a step in between, because the change has to be complete when SetCurrentWeapon
  // returns.
  game::Weapon* after = body->CurrentWeapon();
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->GetTransform()->Parent()->GetGameObject()->Name(), GetParam().bone);
  EXPECT_EQ(body->Skeleton()->GetSkeleton().SkinName(), GetParam().skin);
  EXPECT_EQ(body->CurrentAimAnimation(), GetParam().aim);
  // Destruction is carried out at the end of a step, so the former weapon is checked only after
  // one.
  Step();
  EXPECT_FALSE(beforeRef);
}

INSTANTIATE_TEST_SUITE_P(Groups, EquipTest,
                         ::testing::Values(EquipCase{TypeWeapon::Ak, "BoneShoulder", "ak", "aim_shoulder"},
                                           EquipCase{TypeWeapon::Katana, "BoneHead", "katana", "aim_head"}));

TEST_F(ShooterTest, AnUnknownWeaponTypeIsRefusedAndChangesNothing) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  game::ShooterBody* body = s->Body();
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  game::Weapon* held = body->CurrentWeapon();
  const std::uint32_t ammo = body->Ammo();

  // The value has no weapon behind it. The body logs it and keeps the weapon in hand, though the
  // selection itself was made.
  game::Player::SetCurrentWeapon(static_cast<TypeWeapon>(42));
  Step();
  EXPECT_EQ(log.Count("Unknow weapon type"), 1);
  EXPECT_EQ(body->CurrentWeapon(), held);
  game::TapZone::OnTap().Raise();
  Step();
  // The refused type also blocks firing: the held weapon stays visible, but a tap spends nothing
  // while the round is running.
  EXPECT_EQ(body->Ammo(), ammo);
}

// ---- coins -------------------------------------------------------------------------

TEST_F(ShooterTest, CoinsFallingOnTheShooterAddTheirValue) {
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  game::UILevel* hud = MakeHud();
  s->Init(hud, nullptr);
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  EXPECT_EQ(s->Coins(), 0u);
  EXPECT_EQ(hud->TextCoins()->GetText(), "0");

  auto coin = engine::AssetDatabase::Load<engine::Prefab>(kCoinTemplatePath);
  // Placed 0.15 ahead in the walking direction, so the shooter moves under the coins while they
  // fall instead of away from them.
  float x = s->GetTransform()->Position().x + 0.15f * s->Legs()->Direction();
  // The two prices make the sum telling: losing one coin gives 7 or 1200, and counting one twice
  // misses 1207 as well.
  for (std::uint32_t price : {7u, 1200u}) {
    engine::GameObject* c = engine::Instantiate(*coin->Root(), Vector3{x, 1.75f, 0.0f}, {});
    c->GetComponent<game::Coin>()->Init(price);
  }
  int collected = 0;
  auto token = game::Coin::OnCoinDestroy().Subscribe([&] { ++collected; });
  // Dropped just above its head and a little ahead: it walks 2 units per second.
  StepFrames(20);
  EXPECT_EQ(collected, 2);
  EXPECT_EQ(s->Coins(), 1207u);
  EXPECT_EQ(hud->TextCoins()->GetText(), game::UintExtension::ToShortFormat(1207u));
  game::Coin::OnCoinDestroy().Unsubscribe(token);

  // A new round starts from zero, so coins of the round before are not carried over.
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  EXPECT_EQ(s->Coins(), 0u);
}

}  // namespace
// The arena ends the round on the last coin's end and reads the shooter's total then, so the
// coin must be counted before it reports its end, whichever collider was made first (the
// physics reports a contact to the earlier-made collider first).
class CoinCollectionOrderTest : public ShooterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CoinCollectionOrderTest, ACoinIsCountedBeforeItReportsItsEnd) {
  const bool coinFirst = GetParam();
  auto coin = engine::AssetDatabase::Load<engine::Prefab>(kCoinTemplatePath);
  // Created far away so that it cannot touch the shooter early. Here just the creation order
  // matters, and the coin is moved into place later.
  engine::GameObject* c = coinFirst ? engine::Instantiate(*coin->Root(), Vector3{50.0f, 50.0f, 0.0f}, {}) : nullptr;
  game::Shooter* s = MakeShooter();
  ASSERT_TRUE(s);
  // With no display attached, coins still have to be counted.
  s->Init(nullptr, nullptr);
  s->StartLevel(MakeTarget({0.0f, 5.0f, 0.0f}));
  if (!c) c = engine::Instantiate(*coin->Root(), Vector3{50.0f, 50.0f, 0.0f}, {});
  c->GetComponent<game::Coin>()->Init(25);
  // Placed after StartLevel, which resets the total, and measured from where the shooter stands
  // now.
  c->GetTransform()->SetPosition({s->GetTransform()->Position().x + 0.15f * s->Legs()->Direction(), 1.75f, 0.0f});
  std::vector<std::uint32_t> totalsAtEnd;
  // Records the total at the moment the coin reports its end. A coin counted too late would store
  // 0 here even though the final total is right.
  auto token = game::Coin::OnCoinDestroy().Subscribe([&] { totalsAtEnd.push_back(s->Coins()); });
  StepFrames(20);
  // Unsubscribed before the assertions, since a fatal one returns early and would leave a handler
  // pointing at locals that are gone.
  game::Coin::OnCoinDestroy().Unsubscribe(token);
  ASSERT_EQ(totalsAtEnd.size(), 1u);
  EXPECT_EQ(totalsAtEnd[0], 25u);
  EXPECT_EQ(s->Coins(), 25u);
}

INSTANTIATE_TEST_SUITE_P(CreationOrder, CoinCollectionOrderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CoinMadeFirst" : "ShooterMadeFirst"; });

}  // namespace actors_test
