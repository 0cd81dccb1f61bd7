// Registration of the player menu's component types, so templates and scenes can name them.
//   game::RegisterMenuTypes();   // at start-up, after RegisterScreenFrameworkTypes
// UIPlayerMenu, PlayerUpgrade, Tabs, MultiImageButton, ButtonEffect, ButtonSound,
// ListGuns, ViewGun, UISettings, UIDailyGift, UIOfflineReward, CameraScale. Idempotent.
// Does not do: create objects or load templates.
#pragma once

namespace game {

// Template paths under assets/ for the menu half.
inline constexpr const char* PLAYER_MENU_PREFAB = "prefabs/menu/player_menu.json";
inline constexpr const char* SETTINGS_PREFAB = "prefabs/menu/settings.json";

void RegisterMenuTypes();

}  // namespace game
