// The eleven weapons. The numbers are stored in the player record and key the weapon
// table; they must never change.
//   Player::SelectWeapon(TypeWeapon::Pistol);
// Asset files may name a weapon ("Pistol") or give its number; the record stores numbers.
// Does not do: weapon data (see configs.h, Arsenal).
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/fields.h"

namespace game {

enum class TypeWeapon : std::int32_t {
  Ak = 0,
  Pickaxe = 1,
  Batarang = 2,
  Hummer = 3,
  Katana = 4,
  LightSword = 5,
  Pistol = 6,
  Scar = 7,
  Saw = 8,
  Shotgun = 9,
  Uzi = 10,
};

inline constexpr int kTypeWeaponCount = 11;

[[nodiscard]] constexpr bool IsKnownWeapon(TypeWeapon t) {
  return static_cast<std::int32_t>(t) >= 0 && static_cast<std::int32_t>(t) < kTypeWeaponCount;
}

// "Pistol"; "Unknow weapon type" for a number outside the enumeration.
[[nodiscard]] std::string_view TypeWeaponName(TypeWeapon t);

}  // namespace game

template <>
struct engine::EnumNames<game::TypeWeapon> {
  static std::vector<std::pair<game::TypeWeapon, const char*>> Get();
};
