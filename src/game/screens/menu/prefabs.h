// Template paths under assets/ for the menu half and the popups.
#pragma once

namespace game {

inline constexpr const char* PLAYER_MENU_PREFAB = "prefabs/menu/player_menu.json";
inline constexpr const char* SETTINGS_PREFAB = "prefabs/menu/settings.json";
inline constexpr const char* DAILY_GIFT_PREFAB = "prefabs/menu/daily_gift.json";
inline constexpr const char* OFFLINE_REWARD_PREFAB = "prefabs/menu/offline_reward.json";
inline constexpr const char* RATE_US_PREFAB = "prefabs/menu/rate_us.json";
inline constexpr const char* SOCIAL_PREFAB = "prefabs/menu/social.json";
inline constexpr const char* NO_INTERNET_PREFAB = "prefabs/menu/no_internet.json";

}  // namespace game
