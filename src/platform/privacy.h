// Whether the player is in the European Economic Area (where consent is needed before
// personalised ads), and the settings of the consent flow.
//   GkEeaLocationManager::RequestIsEeaLocation([](bool inEeaOrUnknown) { ... });
// One Java request ("GkEEALocationManagerRequestLocation": publisher id, time limit, a
// callback object) serves every caller that asked while it was pending; each is answered
// once, in request order. Answers reach the callers on the main thread (the callback
// object hands off), so callers never run on Java's thread. A caller that asks again
// from inside its answer starts the next request instead of being dropped.
// The service keys are secrets (LibrarySecrets "developmentSecretKey" and
// "productionSecretKey"), never asset fields; the hosts are settings.
// Does not do: find the location (the Java half, on the desktop its stand-in, does).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings_singleton.h"

namespace platform {

// assets/Resources/GkPrivacySettings.json, else these defaults.
class GkPrivacySettings : public foundation::SettingsSingleton<GkPrivacySettings> {
  PINATA_TYPE(GkPrivacySettings)
 public:
  static constexpr const char* SERVICE_PATH = "/api";
  static constexpr const char* DEVELOPMENT_KEY = "developmentSecretKey";
  static constexpr const char* PRODUCTION_KEY = "productionSecretKey";

  std::string appID;
  std::string termsOfUseUri = "https://pinatapop.example/terms";
  float secondsForSendDataOnServer = 10.0f;
  std::string publisherID;
  float maxSecondsBeforeEeaLocationResponse = 2.0f;
  float additionalDelayBeforeFirstGDPRPopup = -1.0f;
  std::string developmentServerHost;
  std::string productionServerHost;

  [[nodiscard]] static std::string AppId();
  // The development key in a development build, else the production key.
  [[nodiscard]] static std::string SecretKey();
  // "https://" + host of this build kind + "/api"; empty without a plain host.
  [[nodiscard]] static std::string ServerUri();
  [[nodiscard]] static std::string TermsOfUseUri();
  [[nodiscard]] static bool IsDebugBuild();
  [[nodiscard]] static float SecondsForSendDataOnServer();
  [[nodiscard]] static std::string PublisherId();
  [[nodiscard]] static float MaxSecondsBeforeEeaLocationResponse();
  [[nodiscard]] static float AdditionalDelayBeforeFirstGDPRPopup();

  void Fields(engine::FieldVisitor& v) override;
};

class GkEeaLocationManager {
 public:
  static constexpr std::string_view kJavaClassName = "GkEeaLocationManager";
  static constexpr const char* METHOD_REQUEST_LOCATION = "GkEEALocationManagerRequestLocation";
  static constexpr const char* METHOD_IS_IN_EEA_OR_UNKNOWN = "GkEEALocationManagerIsLocationInEEAOrUknown";
  static constexpr const char* METHOD_IS_RECEIVED = "GkEEALocationManagerIsLocationReceived";

  using Callback = std::function<void(bool)>;

  // Main thread.
  static void RequestIsEeaLocation(Callback callback);
  [[nodiscard]] static bool IsLocationInEeaOrUnknown();
  [[nodiscard]] static bool IsLocationReceived();

  // The answer; calls every waiting callback in order. Main thread.
  static void LocationReceived(bool result);
  // Callers waiting now, and whether no request is in flight (tests, debug page).
  [[nodiscard]] static std::size_t WaitingCallers();
  [[nodiscard]] static bool IsRequestAvailable();
};

}  // namespace platform
