// Registers the advertising components (AdsManagerInfo, ADShow); call once at start-up.
//   ads::RegisterAdsTypes();
// Does not do: create the bridge (the game scene carries one AdsManagerInfo).
#pragma once

namespace ads {
void RegisterAdsTypes();
}
