/*
 * Fires weapons built from small JSON templates and checks what leaves them: the damage of each
 * shell, the launch directions, the sounds and the time until the next shot is allowed. The
 * fixture stores sound clips and a bullet template under test paths, and MakeWeapon builds a gun
 * that names the bullet by its path. A test then calls Fire, steps frames and collects the
 * launched bullets with NewShells, which remembers what it has already returned. The last test
 * stays at loading and checks that a bad template is refused.
 */
#include "game/arena/weapons/weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/prefab.h"
#include "game/arena/effects/item_fixture.h"
#include "game/arena/weapons/shell.h"

namespace game {
namespace {

// One magazine to fire: its settings and the damage expected on each shell.
struct MagazineCase {
  std::uint32_t size;
  std::uint32_t damage;
  float rateOfFire;
  float timeReload;
  std::vector<std::uint32_t> damages;  // in firing order
};

class WeaponTest : public testing::ArenaItemTest {
 protected:
  void SetUp() override {
    shot = engine::AudioClip::FromSamples({1, 2, 3});
    magazine = engine::AudioClip::FromSamples({4, 5, 6});
    reload = engine::AudioClip::FromSamples({7, 8, 9});
    engine::AssetDatabase::Put("test/shot.wav", shot);
    engine::AssetDatabase::Put("test/magazine.wav", magazine);
    engine::AssetDatabase::Put("test/reload.wav", reload);
    // Speed 0 leaves each bullet at its launch point, where it keeps flying and can be examined
    // later. The tag is what NewShells searches for.
    MakeTemplate("test/bullet.json",
                 {{"name", "Bullet"}, {"tag", "TestShell"}, {"components", {{{"type", "Shell"}, {"speed", 0.0f}}}}});
    Shell::OnShellSpawn().Subscribe([this] { ++spawned; });
  }

  Weapon* MakeWeapon(engine::Json fields) {
    fields["type"] = "Weapon";
    fields["shellTemplate"] = "test/bullet.json";
    auto prefab = MakeTemplate("test/gun.json", {{"name", "Gun"}, {"components", {fields}}});
    return engine::Instantiate(*prefab->Root())->GetComponent<Weapon>();
  }

  // Shells launched since the last call, in the order they appeared.
  std::vector<Shell*> NewShells() {
    std::vector<Shell*> out;
    for (engine::GameObject* go : engine::FindObjectsWithTag("TestShell")) {
      Shell* s = go->GetComponent<Shell>();
      // The flight check comes first, so a shell that is not flying is not marked as seen and can
      // still be returned later. The insert succeeds once per pointer, so a shell that is launched
      // a second time would not be reported again.
      if (s->IsFlying() && seen.insert(s).second) out.push_back(s);
    }
    return out;
  }

  // Compares clip pointers, not samples, so the weapon has to play the very objects that SetUp
  // stored.
  long long Plays(const std::shared_ptr<engine::AudioClip>& clip) const {
    const auto& plays = engine::Audio::Null()->Plays();
    return std::count_if(plays.begin(), plays.end(), [&](const engine::AudioPlay& p) { return p.clip == clip; });
  }

  std::shared_ptr<engine::AudioClip> shot, magazine, reload;
  std::set<Shell*> seen;
  int spawned = 0;
};

class MagazineTest : public WeaponTest, public ::testing::WithParamInterface<MagazineCase> {};

TEST_P(MagazineTest, FiresEveryShellWithItsDamageAndIsReadyAfterTheMagazineAndReload) {
  const MagazineCase& c = GetParam();
  Weapon* w = MakeWeapon({{"sizeMagazine", c.size},
                          {"rateOfFire", c.rateOfFire},
                          {"timeReload", c.timeReload},
                          {"shotClip", "test/shot.wav"},
                          {"magazineClip", "test/magazine.wav"},
                          {"reloadClip", "test/reload.wav"}});
  w->Damage = c.damage;
  Step();

  ASSERT_TRUE(w->Fire());
  EXPECT_EQ(spawned, 1);  // the first shell leaves before Fire returns
  std::vector<std::uint32_t> damages;
  for (Shell* s : NewShells()) damages.push_back(s->Damage);

  // The pauses in the table are whole multiples of this step (0.06 is three frames), so the upper
  // bound below leaves room for one extra frame, not one per shell.
  const float dt = 0.02f;
  // There is a pause between shells but none before the first: five shells at 0.1 with a reload of
  // 0.3 take 4 x 0.1 + 0.3 = 0.7 seconds.
  const float busy = static_cast<float>(c.size - 1) * c.rateOfFire + c.timeReload;
  float elapsed = 0.0f;
  // The extra second ends the loop for a weapon that never becomes ready, and the upper bound then
  // fails.
  while (!w->IsReady() && elapsed < busy + 1.0f) {
    EXPECT_FALSE(w->Fire());  // taps while busy are refused
    Step(dt);
    elapsed += dt;
    for (Shell* s : NewShells()) damages.push_back(s->Damage);
  }
  EXPECT_EQ(damages, c.damages);
  EXPECT_GE(elapsed, busy - 1e-4f);
  EXPECT_LE(elapsed, busy + dt + 1e-4f);  // a zero pause still ends in the next frame
  // The sounds are counted before the last Fire, which would add one more shot.
  EXPECT_EQ(Plays(shot), c.size);
  EXPECT_EQ(Plays(magazine), 1);
  EXPECT_EQ(Plays(reload), 1);
  EXPECT_TRUE(w->Fire());
}

// The first shell carries the full damage and each further one damage / size in whole numbers: 12
// / 5 gives 2, 7 / 2 gives 3 and 5 / 6 gives 0.
INSTANTIATE_TEST_SUITE_P(Magazines, MagazineTest,
                         ::testing::Values(MagazineCase{1, 10, 0.1f, 0.5f, {10}},
                                           MagazineCase{5, 12, 0.1f, 0.3f, {12, 2, 2, 2, 2}},
                                           MagazineCase{2, 7, 0.2f, 0.0f, {7, 3}},
                                           MagazineCase{6, 5, 0.06f, 0.2f, {5, 0, 0, 0, 0, 0}}));

// One aim of the weapon, with the direction expected for the first shell and for the one after it.
struct AimCase {
  float rotation;  // weapon z rotation, degrees
  float scaleX;    // weapon local x scale
  engine::Vector2 first, further;
};

class LaunchDirectionTest : public WeaponTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(LaunchDirectionTest, WithoutSprayTheFirstShellFollowsUpTimesScaleAndTheRestFollowUp) {
  const AimCase& c = GetParam();
  Weapon* w = MakeWeapon({{"sizeMagazine", 2}, {"rateOfFire", 0.05f}});
  w->GetTransform()->SetPosition({1, 2, 0});
  w->GetTransform()->SetEulerAngles({0, 0, c.rotation});
  w->GetTransform()->SetLocalScale({c.scaleX, 1, 1});
  Step();
  ASSERT_TRUE(w->Fire());
  // Four frames of 0.05 seconds are ample for the single 0.05 second pause before the second
  // shell.
  StepFrames(4, 0.05f);
  // Both shells are collected in one call, so index 0 is the first one only as long as the tag
  // search lists them in launch order.
  std::vector<Shell*> shells = NewShells();
  ASSERT_EQ(shells.size(), 2u);
  EXPECT_NEAR(shells[0]->Direction().x, c.first.x, 1e-5f);
  EXPECT_NEAR(shells[0]->Direction().y, c.first.y, 1e-5f);
  EXPECT_NEAR(shells[1]->Direction().x, c.further.x, 1e-5f);
  EXPECT_NEAR(shells[1]->Direction().y, c.further.y, 1e-5f);
  EXPECT_EQ(shells[1]->GetTransform()->Position(), (engine::Vector3{1, 2, 0}));
}

const float kHalf = std::sqrt(0.5f);
// A rotation of 90 turns up into {-1, 0}, and -45 turns it into equal parts right and up. With a
// scale of -1 the first shell goes down, {0, -1}, while the second still goes up.
INSTANTIATE_TEST_SUITE_P(Aims, LaunchDirectionTest,
                         ::testing::Values(AimCase{0, 1, {0, 1}, {0, 1}}, AimCase{90, 1, {-1, 0}, {-1, 0}},
                                           AimCase{-45, 1, {kHalf, kHalf}, {kHalf, kHalf}},
                                           AimCase{0, -1, {0, -1}, {0, 1}}));

TEST_F(WeaponTest, SprayTurnsEachShellByAFreshAmountWithinTheLimit) {
  Weapon* w = MakeWeapon({{"sizeMagazine", 20}, {"rateOfFire", 0.0f}, {"spray", 0.25f}});
  Step();
  ASSERT_TRUE(w->Fire());
  // A zero pause still takes a frame, so the 19 shells after the first need about 19 frames, and
  // 25 leave a margin.
  StepFrames(25);
  std::vector<Shell*> shells = NewShells();
  ASSERT_EQ(shells.size(), 20u);
  std::set<float> sideways;
  for (Shell* s : shells) {
    engine::Vector3 d = s->Direction();
    EXPECT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
    EXPECT_GT(d.y, 0.0f);
    // The ratio of x to y does not depend on the vector's length, so it can be held against the
    // spray limit although the direction has length 1. The check above rules out a zero y.
    EXPECT_LE(std::fabs(d.x / d.y), 0.25f + 1e-5f);
    sideways.insert(d.x);
  }
  // A loose bound: random turns may repeat, but one turn shared by the whole magazine would leave
  // a single value.
  EXPECT_GT(sideways.size(), 10u);
}

TEST_F(WeaponTest, SwitchedOffMidMagazineItIsReadyWhenItComesBack) {
  // The pause of one second between shells leaves two of the three unfired when the weapon is
  // switched off right after Fire.
  Weapon* w = MakeWeapon({{"sizeMagazine", 3}, {"rateOfFire", 1.0f}});
  Step();
  ASSERT_TRUE(w->Fire());
  w->GetGameObject()->SetActive(false);
  StepFrames(3);
  w->GetGameObject()->SetActive(true);
  // No time is given for the rest of the magazine, so success here means that switching off ended
  // it.
  EXPECT_TRUE(w->Fire());
}

TEST_F(WeaponTest, EmptyMagazineIsRefusedWhenTheTemplateLoads) {
  engine::Json gun = {{"name", "Gun"}, {"components", {{{"type", "Weapon"}, {"sizeMagazine", 0}}}}};
  try {
    (void)engine::BuildObjectTree(gun, "prefabs/weapons/broken.json");
    FAIL() << "no error";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("sizeMagazine"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace game
