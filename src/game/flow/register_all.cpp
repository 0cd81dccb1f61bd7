#include "game/flow/register_all.h"

#include "ads/ads_types.h"
#include "device/desktop_stand_ins.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "foundation/localisation/gcn.h"
#include "foundation/register.h"
#include "game/arena/register_actors.h"
#include "game/arena/register_arena.h"
#include "game/arena/register_items.h"
#include "game/flow/game.h"
#include "game/flow/sheduler.h"
#include "game/progress/configs.h"
#include "game/screens/framework/framework.h"
#include "game/screens/menu/register_menu.h"
#include "game/screens/ui_level.h"
#include "platform/platform_types.h"
#include "tween/register.h"

namespace game {

void RegisterAllTypes() {
  engine::RegisterCoreTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterAudioTypes();
  engine::RegisterAnimTypes();
  engine::RegisterUiTypes();
  foundation::RegisterFoundationTypes();
  foundation::RegisterLocalisationTypes();
  tween::RegisterTweenTypes();
  platform::RegisterPlatformTypes();
  device::RegisterDeviceTypes();
  ads::RegisterAdsTypes();
  RegisterProgressTypes();
  RegisterScreenFrameworkTypes();
  RegisterLevelScreenTypes();
  RegisterMenuTypes();
  RegisterArenaItemTypes();
  RegisterActorTypes();
  RegisterArenaTypes();
  RegisterFlowTypes();
  // Start-up hooks are kept for the process: add them once.
  static bool hooksAdded = false;
  if (!hooksAdded) {
    hooksAdded = true;
    RegisterSheduler();
    foundation::AddFoundationStartupHooks();
  }
}

}  // namespace game
