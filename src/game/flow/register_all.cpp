#include "game/flow/register_all.h"

#include "ads/register.h"
#include "desktop/register.h"
#include "engine/host/register.h"
#include "foundation/register.h"
#include "game/arena/register.h"
#include "game/flow/register.h"
#include "game/flow/sheduler.h"
#include "game/progress/register.h"
#include "game/screens/register.h"
#include "platform/register.h"
#include "tween/register.h"

namespace game {

void RegisterAllTypes() {
  // Lowest layer first; each layer folder registers its own types in its register.cpp.
  engine::RegisterEngineTypes();
  foundation::RegisterFoundationTypes();
  tween::RegisterTweenTypes();
  platform::RegisterPlatformTypes();
  desktop::RegisterDesktopTypes();
  ads::RegisterAdsTypes();
  RegisterProgressTypes();
  RegisterScreenTypes();
  RegisterArenaTypes();
  RegisterFlowTypes();
  // Start-up hooks are kept for the process: add them once.
  static bool hooksAdded = false;
  if (!hooksAdded) {
    hooksAdded = true;
    RegisterSheduler();
    foundation::AddFoundationStartupHooks();
    platform::AddPlatformStartupHooks();
  }
}

}  // namespace game
