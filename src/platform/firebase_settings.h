// The Firebase project of the game as the library knows it: identifiers, the remote
// configuration's defaults and the Android build lines the Firebase libraries need. Each
// property reads the settings asset (assets/Resources/GkFirebaseSettings.json) on every
// call; nothing in the game reads them at run time.
//   long long s = GkFirebaseSettings::CacheExpiration();   // 3600 by default
// Does not do: fetch or apply remote configuration (the Java half would).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings_singleton.h"

namespace platform {

struct DefaultValueStruct {
  std::string key;
  std::string value;
  std::string description;
  void Fields(engine::FieldVisitor& v);
  bool operator==(const DefaultValueStruct&) const = default;
};

// Extra lines a build adds to the Android project for Firebase.
struct GkFirebaseAndroidSettings {
  std::vector<std::string> extraDependencies;
  std::vector<std::string> extraRepositories;
  void Fields(engine::FieldVisitor& v);
  bool operator==(const GkFirebaseAndroidSettings&) const = default;
};

class GkFirebaseSettings : public foundation::SettingsSingleton<GkFirebaseSettings> {
  PINATA_TYPE(GkFirebaseSettings)
 public:
  // Tab-separated, split when read.
  static constexpr const char* DEPENDENCIES_GRADLE_ELEMENTS =
      "compile 'com.google.firebase:firebase-core:16.0.3'\tcompile 'com.google.firebase:firebase-config:16.0.0'";
  static constexpr const char* REPOSITORIES_GRADLE_ELEMENTS = "maven { url 'https://maven.google.com' }";

  std::string appID;
  std::string gcmSenderID;
  std::string apiKey;
  std::string clientID;
  std::int64_t cacheExpiration = 3600;  // seconds
  GkFirebaseAndroidSettings androidSettings;
  std::vector<DefaultValueStruct> defaultValues;

  [[nodiscard]] static GkFirebaseAndroidSettings AndroidSettings();
  static void SetAndroidSettings(GkFirebaseAndroidSettings value);
  [[nodiscard]] static std::vector<std::string> DependenciesGradleElements();
  [[nodiscard]] static std::vector<std::string> RepositoriesGradleElements();
  [[nodiscard]] static std::vector<DefaultValueStruct> DefaultValues();
  [[nodiscard]] static std::string AppID();
  [[nodiscard]] static std::string GCMSenderID();
  // The application's package identifier (not a stored field).
  [[nodiscard]] static std::string BunldeID();
  [[nodiscard]] static std::string ApiKey();
  [[nodiscard]] static std::string ClientID();
  [[nodiscard]] static std::int64_t CacheExpiration();

  void Fields(engine::FieldVisitor& v) override;
};

}  // namespace platform
