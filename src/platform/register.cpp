#include "platform/register.h"

#include "engine/core/application.h"
#include "engine/core/registry.h"
#include "platform/gk_admob.h"
#include "platform/gk_ironsource.h"
#include "platform/gk_local_notifications.h"
#include "platform/mediation_debug_page.h"
#include "platform/promo_fetch.h"
#include "platform/social/gk_social_gpgs.h"
#include "platform/vibration.h"

namespace platform {

void RegisterPlatformTypes() {
  engine::AssetRegistry::Register<GkVibrationSettings>();
  engine::AssetRegistry::Register<GkIronSourceSettings>();
  engine::AssetRegistry::Register<GkAdmobSettings>();
  engine::AssetRegistry::Register<GkPromoFetchSettings>();
  engine::AssetRegistry::Register<GkGPGSSettings>();
  engine::AssetRegistry::Register<GkNotificationSettings>();
  engine::ComponentRegistry::Register<MediationDebugPage>();
}

void AddPlatformStartupHooks() {
  engine::Application::AddStartupHook([] { MediationDebugPage::EnsureCreated(); });
}

}  // namespace platform
