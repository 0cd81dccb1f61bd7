/*
 * Makes the screens' component types known to the engine's ComponentRegistry in a single call,
 * from the tweens and the base panel to the level screens, the menu and its popups. It keeps no
 * state of its own and makes the same calls on each run.
 */
#include "game/screens/register.h"

#include "engine/core/registry.h"
#include "game/screens/framework/framework.h"
#include "game/screens/menu/button_effect.h"
#include "game/screens/menu/button_sound.h"
#include "game/screens/menu/camera_scale.h"
#include "game/screens/menu/list_guns.h"
#include "game/screens/menu/multi_image_button.h"
#include "game/screens/menu/player_upgrade.h"
#include "game/screens/menu/tabs.h"
#include "game/screens/menu/ui_daily_gift.h"
#include "game/screens/menu/ui_daily_gift_cell.h"
#include "game/screens/menu/ui_offline_reward.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/ui_player_upgrate_menu.h"
#include "game/screens/menu/ui_popups.h"
#include "game/screens/menu/ui_settings.h"
#include "game/screens/menu/view_gun.h"
#include "game/screens/ui_level.h"
#include "game/screens/ui_level_result.h"
#include "game/screens/ui_pause.h"
#include "game/screens/ui_save_notice.h"

namespace game {

// A new screen component needs a line here and its header included above. Registration goes by C++
// type, so renaming a class means changing its line as well.
void RegisterScreenTypes() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ShowHideTweens>();
  ComponentRegistry::Register<TweenAnchorPosition>();
  ComponentRegistry::Register<TweenImageColor>();
  // UIPlayerUpgrateMenu derives from this class, yet both have a line, because a call names
  // exactly one type.
  ComponentRegistry::Register<UIShowable>();
  ComponentRegistry::Register<UILevel>();
  ComponentRegistry::Register<UILevelResult>();
  ComponentRegistry::Register<UIPlayerMenu>();
  ComponentRegistry::Register<PlayerUpgrade>();
  ComponentRegistry::Register<Tabs>();
  ComponentRegistry::Register<MultiImageButton>();
  ComponentRegistry::Register<ButtonEffect>();
  ComponentRegistry::Register<ButtonSound>();
  ComponentRegistry::Register<ListGuns>();
  ComponentRegistry::Register<ViewGun>();
  ComponentRegistry::Register<UISettings>();
  ComponentRegistry::Register<UIDailyGift>();
  ComponentRegistry::Register<UIOfflineReward>();
  ComponentRegistry::Register<UIDailyGiftCell>();
  // The three popups are registered as concrete classes; the faded-unit base they share has no
  // line in this list.
  ComponentRegistry::Register<UIRateUs>();
  ComponentRegistry::Register<UISocialPopUp>();
  ComponentRegistry::Register<UINoInternet>();
  ComponentRegistry::Register<UIPlayerUpgrateMenu>();
  ComponentRegistry::Register<CameraScale>();
  ComponentRegistry::Register<UIPause>();
  ComponentRegistry::Register<UISaveNotice>();
}

}  // namespace game
