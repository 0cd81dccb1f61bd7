/*
 * Translates weapon numbers to names for log lines and for the engine's enum lookup, both from one
 * table.
 */
#include "game/progress/type_weapon.h"

namespace game {
namespace {
// Indexed by the enum's number, so the names must stay in the order of TypeWeapon.
constexpr const char* kNames[kTypeWeaponCount] = {"Ak",         "Pickaxe", "Batarang", "Hummer", "Katana", "LightSword",
                                                 "Pistol",     "Scar",    "Saw",      "Shotgun", "Uzi"};
}

std::string_view TypeWeaponName(TypeWeapon t) {
  return IsKnownWeapon(t) ? kNames[static_cast<int>(t)] : "Unknow weapon type";
}

}  // namespace game

std::vector<std::pair<game::TypeWeapon, const char*>> engine::EnumNames<game::TypeWeapon>::Get() {
  std::vector<std::pair<game::TypeWeapon, const char*>> names;
  for (int i = 0; i < game::kTypeWeaponCount; ++i) names.emplace_back(static_cast<game::TypeWeapon>(i), game::kNames[i]);
  return names;
}
