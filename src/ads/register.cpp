/*
 * Adds both advertising components to the engine's registry; each type needs its own call.
 */
#include "ads/register.h"

#include "ads/ads_manager_info.h"
#include "ads/advertising_limiter.h"
#include "engine/core/registry.h"

namespace ads {

void RegisterAdsTypes() {
  engine::ComponentRegistry::Register<AdsManagerInfo>();
  engine::ComponentRegistry::Register<ADShow>();
}

}  // namespace ads
