/*
 * Adds the menu's component types to the engine's registry, one call per type. Each type travels
 * only as a template argument, so the function holds no state and makes no instance of what it
 * registers.
 */
#include "game/screens/menu/register_menu.h"

#include "engine/core/registry.h"
#include "game/screens/menu/button_effect.h"
#include "game/screens/menu/button_sound.h"
#include "game/screens/menu/camera_scale.h"
#include "game/screens/menu/list_guns.h"
#include "game/screens/menu/multi_image_button.h"
#include "game/screens/menu/player_upgrade.h"
#include "game/screens/menu/tabs.h"
#include "game/screens/menu/ui_daily_gift.h"
#include "game/screens/menu/ui_offline_reward.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/ui_settings.h"
#include "game/screens/menu/view_gun.h"

namespace game {

// Has to run before a template or scene that names one of these types is loaded. The calls pass
// nothing to one another. A type added here also needs its header included above.
void RegisterMenuTypes() {
  engine::ComponentRegistry::Register<UIPlayerMenu>();
  engine::ComponentRegistry::Register<PlayerUpgrade>();
  engine::ComponentRegistry::Register<Tabs>();
  engine::ComponentRegistry::Register<MultiImageButton>();
  engine::ComponentRegistry::Register<ButtonEffect>();
  engine::ComponentRegistry::Register<ButtonSound>();
  engine::ComponentRegistry::Register<ListGuns>();
  engine::ComponentRegistry::Register<ViewGun>();
  engine::ComponentRegistry::Register<UISettings>();
  engine::ComponentRegistry::Register<UIDailyGift>();
  engine::ComponentRegistry::Register<UIOfflineReward>();
  engine::ComponentRegistry::Register<CameraScale>();
}

}  // namespace game
