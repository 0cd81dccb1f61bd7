/*
 * Serves the Firebase settings through static calls that read the shared settings instance and
 * return copies, so changing a returned value leaves the settings untouched. The Gradle lines come
 * from fixed constants split at tabs, and the bundle identifier comes from BundlePrefix instead of
 * the instance.
 */
#include "platform/firebase_settings.h"

#include "foundation/assets/asset_link.h"

namespace platform {

namespace {
// Cuts at each tab and keeps empty pieces: "a\t\tb" gives "a", "" and "b", and text without a tab
// comes back as one element.
std::vector<std::string> SplitTabs(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = s.find('\t', start);
    out.push_back(s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    // After a trailing tab this equals the text's length, which substr accepts, so the last piece
    // is then empty.
    start = tab + 1;
  }
}
}  // namespace

void DefaultValueStruct::Fields(engine::FieldVisitor& v) {
  v("key", key);
  v("value", value);
  v("description", description);
}

void GkFirebaseAndroidSettings::Fields(engine::FieldVisitor& v) {
  v("extraDependencies", extraDependencies);
  v("extraRepositories", extraRepositories);
}

void GkFirebaseSettings::Fields(engine::FieldVisitor& v) {
  v("appID", appID);
  v("gcmSenderID", gcmSenderID);
  v("apiKey", apiKey);
  v("clientID", clientID);
  v("cacheExpiration", cacheExpiration);
  v("androidSettings", androidSettings);
  v("defaultValues", defaultValues);
}

GkFirebaseAndroidSettings GkFirebaseSettings::AndroidSettings() { return Instance().androidSettings; }
void GkFirebaseSettings::SetAndroidSettings(GkFirebaseAndroidSettings value) { Instance().androidSettings = std::move(value); }
// Gives the fixed lines only, here two, as the constant holds one tab; extraDependencies of the
// Android settings is not added.
std::vector<std::string> GkFirebaseSettings::DependenciesGradleElements() { return SplitTabs(DEPENDENCIES_GRADLE_ELEMENTS); }
std::vector<std::string> GkFirebaseSettings::RepositoriesGradleElements() { return SplitTabs(REPOSITORIES_GRADLE_ELEMENTS); }
std::vector<DefaultValueStruct> GkFirebaseSettings::DefaultValues() { return Instance().defaultValues; }
std::string GkFirebaseSettings::AppID() { return Instance().appID; }
std::string GkFirebaseSettings::GCMSenderID() { return Instance().gcmSenderID; }
std::string GkFirebaseSettings::BunldeID() { return foundation::BundlePrefix::CachedBundleID(); }
std::string GkFirebaseSettings::ApiKey() { return Instance().apiKey; }
std::string GkFirebaseSettings::ClientID() { return Instance().clientID; }
std::int64_t GkFirebaseSettings::CacheExpiration() { return Instance().cacheExpiration; }

}  // namespace platform
