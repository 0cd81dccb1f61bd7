// Template paths under assets/ for the menu half.
#pragma once

namespace game {

inline constexpr const char* PLAYER_MENU_PREFAB = "prefabs/menu/player_menu.json";
inline constexpr const char* SETTINGS_PREFAB = "prefabs/menu/settings.json";

}  // namespace game
