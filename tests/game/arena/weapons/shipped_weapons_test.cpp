// The shipped weapon and shell templates, one per weapon type, as the shooter loads them.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/arena/effects/effect.h"
#include "game/arena/effects/item_fixture.h"
#include "game/arena/layers.h"
#include "game/arena/weapons/shell.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/configs.h"
#include "game/progress/register.h"

namespace game {
namespace {

// One row of the table: a weapon type with the magazine size and the kind of flight its shipped
// template must have.
struct ShippedCase {
  TypeWeapon type;
  std::uint32_t sizeMagazine;  // what the balance assumes
  bool thrown;
};

class ShippedWeaponTest : public testing::ArenaItemTest, public ::testing::WithParamInterface<ShippedCase> {
 protected:
  // The constructor runs before the test body, so the types are registered by the time
  // LoadTemplate needs them.
  ShippedWeaponTest() { RegisterProgressTypes(); }
};

TEST_P(ShippedWeaponTest, TemplateFiresItsOwnShellThatLandsOnTriggers) {
  const ShippedCase& c = GetParam();
  // The shared pointer is held through the whole test because the weapon and shell pointers below
  // point into the prefab's own object tree.
  std::shared_ptr<engine::Prefab> prefab = Arsenal::Get(c.type).LoadTemplate();
  ASSERT_NE(prefab, nullptr) << TypeWeaponName(c.type);
  const Weapon* weapon = prefab->Root()->GetComponent<Weapon>();
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->SizeMagazine(), c.sizeMagazine);

  ASSERT_NE(weapon->ShellTemplate(), nullptr);
  const engine::GameObject* shellRoot = weapon->ShellTemplate()->Root();
  const Shell* shell = shellRoot->GetComponent<Shell>();
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shellRoot->Layer(), kLayerShell);
  const auto* collider = shellRoot->GetComponent<engine::Collider2D>();
  ASSERT_NE(collider, nullptr);
  // Shells land through trigger contacts, so a solid collider would not do here.
  EXPECT_TRUE(collider->IsTrigger());
  EXPECT_NE(shell->Sprite(), nullptr);
  EXPECT_GT(shell->Speed(), 0.0f);
  EXPECT_EQ(shell->RotationsPerSecond() != 0.0f, c.thrown);  // thrown weapons spin, bullets do not

  // Firing it for real: every shell of the magazine leaves, then the weapon is ready again.
  int spawned = 0;
  Shell::OnShellSpawn().Subscribe([&] { ++spawned; });
  Weapon* live = engine::Instantiate(*prefab->Root())->GetComponent<Weapon>();
  live->Damage = 10;
  Step();
  ASSERT_TRUE(live->Fire());
  // Stops as soon as the weapon is ready. The limit of 240 steps lets one that stays busy fail the
  // next check.
  for (int i = 0; i < 240 && !live->IsReady(); ++i) Step();
  EXPECT_TRUE(live->IsReady());
  // Readiness alone would not reveal a magazine cut short, so the launches are counted too: five
  // for Ak, one for Katana.
  EXPECT_EQ(spawned, static_cast<int>(c.sizeMagazine));
  EXPECT_FALSE(log.Contains("Weapon:"));
}

// Each thrown weapon has a magazine of one, while the guns hold two to six shells. The type name
// becomes the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Arsenal, ShippedWeaponTest,
    ::testing::Values(ShippedCase{TypeWeapon::Ak, 5, false}, ShippedCase{TypeWeapon::Pickaxe, 1, true},
                      ShippedCase{TypeWeapon::Batarang, 1, true}, ShippedCase{TypeWeapon::Hummer, 1, true},
                      ShippedCase{TypeWeapon::Katana, 1, true}, ShippedCase{TypeWeapon::LightSword, 1, true},
                      ShippedCase{TypeWeapon::Pistol, 2, false}, ShippedCase{TypeWeapon::Scar, 4, false},
                      ShippedCase{TypeWeapon::Saw, 1, true}, ShippedCase{TypeWeapon::Shotgun, 5, false},
                      ShippedCase{TypeWeapon::Uzi, 6, false}),
    [](const auto& info) { return std::string(TypeWeaponName(info.param.type)); });

}  // namespace
}  // namespace game
