/*
 * Reads the consent flow's settings and asks Java whether the player is in the EEA. Callers of
 * RequestIsEeaLocation queue in EeaState, and the first of them starts the one Java request. The
 * answer is posted to the main thread, where LocationReceived empties the queue and calls everyone
 * in it. The queue and the in-flight flag change together under one mutex.
 */
#include "platform/privacy.h"

#include "engine/core/runtime.h"
#include "foundation/main_thread.h"
#include "platform/gk_android_callback.h"
#include "platform/gk_android_java.h"
#include "platform/library_secrets.h"
#include "platform/promo_fetch.h"

namespace platform {

namespace {
// isRequestAvailable is false from the moment a caller starts a request until LocationReceived
// takes the queue.
struct EeaState {
  std::mutex mutex;  // the list is shared with whatever answers
  std::vector<GkEeaLocationManager::Callback> requestCallbacks;
  bool isRequestAvailable = true;
};
EeaState& Eea() { return engine::Runtime::Current().Module<EeaState>(); }

std::string HostUri(const std::string& devHost, const std::string& prodHost, const char* path) {
  const std::string& host = engine::Runtime::Current().IsDebugBuild() ? devHost : prodHost;
  if (host.empty() || !IsPlainHost(host)) return {};
  return "https://" + host + path;
}
}  // namespace

void GkPrivacySettings::Fields(engine::FieldVisitor& v) {
  v("appID", appID);
  v("termsOfUseUri", termsOfUseUri);
  v("secondsForSendDataOnServer", secondsForSendDataOnServer);
  v("publisherID", publisherID);
  v("maxSecondsBeforeEeaLocationResponse", maxSecondsBeforeEeaLocationResponse);
  v("additionalDelayBeforeFirstGDPRPopup", additionalDelayBeforeFirstGDPRPopup);
  v("developmentServerHost", developmentServerHost);
  v("productionServerHost", productionServerHost);
}

std::string GkPrivacySettings::AppId() { return Instance().appID; }
std::string GkPrivacySettings::SecretKey() {
  return LibrarySecrets::Get(IsDebugBuild() ? DEVELOPMENT_KEY : PRODUCTION_KEY);
}
std::string GkPrivacySettings::ServerUri() {
  return HostUri(Instance().developmentServerHost, Instance().productionServerHost, SERVICE_PATH);
}
std::string GkPrivacySettings::TermsOfUseUri() { return Instance().termsOfUseUri; }
bool GkPrivacySettings::IsDebugBuild() { return engine::Runtime::Current().IsDebugBuild(); }
float GkPrivacySettings::SecondsForSendDataOnServer() { return Instance().secondsForSendDataOnServer; }
std::string GkPrivacySettings::PublisherId() { return Instance().publisherID; }
float GkPrivacySettings::MaxSecondsBeforeEeaLocationResponse() { return Instance().maxSecondsBeforeEeaLocationResponse; }
float GkPrivacySettings::AdditionalDelayBeforeFirstGDPRPopup() { return Instance().additionalDelayBeforeFirstGDPRPopup; }

void GkEeaLocationManager::RequestIsEeaLocation(Callback callback) {
  EeaState& s = Eea();
  {
    std::lock_guard lock(s.mutex);
    // Queueing and testing the flag share one lock. Otherwise an answer could empty the queue
    // between the two steps and leave this caller waiting with no request pending.
    s.requestCallbacks.push_back(std::move(callback));
    if (!s.isRequestAvailable) return;  // served by the pending answer
    s.isRequestAvailable = false;
  }
  // Java answers on its thread; the callers hear it on the main thread, in the next frame.
  foundation::MainThread main = foundation::MainThread::Current();
  // The lambda runs on Java's thread, so the main thread's handle is taken beforehand and copied
  // in.
  auto answer = GkAndroidJavaCallback::ProxyCallback(
      [main](bool result) { main.Post([result] { LocationReceived(result); }); }, -1.0f);
  GkAndroidJavaSingletone<GkEeaLocationManager>::CallStatic(
      METHOD_REQUEST_LOCATION, GkPrivacySettings::PublisherId(), GkPrivacySettings::MaxSecondsBeforeEeaLocationResponse(),
      answer);
}

void GkEeaLocationManager::LocationReceived(bool result) {
  EeaState& s = Eea();
  std::vector<Callback> waiting;
  {
    std::lock_guard lock(s.mutex);
    // Swapping the queue out lets callbacks run without the lock, since std::mutex must not be
    // locked again by its holder. If A and B wait and A asks again in its answer, B is still
    // served from this batch and A starts a new request.
    waiting.swap(s.requestCallbacks);
    s.isRequestAvailable = true;
  }
  for (auto& cb : waiting)
    if (cb) cb(result);
}

// Asks Java on each call; results that pass through LocationReceived are not stored on this side.
bool GkEeaLocationManager::IsLocationInEeaOrUnknown() {
  return GkAndroidJavaSingletone<GkEeaLocationManager>::CallStatic<bool>(METHOD_IS_IN_EEA_OR_UNKNOWN);
}
bool GkEeaLocationManager::IsLocationReceived() {
  return GkAndroidJavaSingletone<GkEeaLocationManager>::CallStatic<bool>(METHOD_IS_RECEIVED);
}

std::size_t GkEeaLocationManager::WaitingCallers() {
  std::lock_guard lock(Eea().mutex);
  return Eea().requestCallbacks.size();
}
bool GkEeaLocationManager::IsRequestAvailable() {
  std::lock_guard lock(Eea().mutex);
  return Eea().isRequestAvailable;
}

}  // namespace platform
