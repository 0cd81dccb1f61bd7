// The one bridge to the publisher's Java ad code: commands out as small JSON texts to the
// activity's receiveKyroMessage, ad-closed notices back through a listener, and the remote
// switch fetched over HTTPS.
//   AdsManagerInfo::Instance()->PlayAdsVideo([this] { Hide(doubled); });
// Every request replaces the single pending request (its callback and a token of its own).
// A close notice answers it only when it is the answer to that very request: its kind
// must match (command 8 closes a rewarded video, 9 an interstitial) and it must have
// arrived after the request was made. A notice still queued for the main thread when a
// newer request goes out belongs to the older one and is ignored, so a stale answer never
// pays a newer request. The matching answer ends the request: with "flag" "1" its callback
// runs once, with another text it is dropped unrun (a video closed early pays nothing); a
// notice without a text flag is logged and ignored. The
// listener stamps each notice on arrival with the token of the latest request, then hands
// it to the main thread before ReceiveJavaMessage runs (Java answers on its own thread;
// the callbacks change screens). Banner and privacy requests get no answer.
// The switch request runs once, in the first frame after the bridge starts (designer field
// requestServerOnStart), and always ends by sending the initialisation command unless the
// answer was unreadable.
// Does not do: decide whether an ad is shown (the Java side does), consult the switch
// before a show command, or persist anything.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/messages.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/main_thread.h"
#include "platform/java_bridge.h"

namespace ads {

// Our implementation of "com.rqmo.tovafe.veza.ExActivityListener", handed to the activity.
class ExActivityListener final : public platform::JavaProxy {
 public:
  static constexpr const char* INTERFACE_NAME = "com.rqmo.tovafe.veza.ExActivityListener";
  // `latestRequest`: the bridge's request counter, read when a notice arrives.
  explicit ExActivityListener(std::shared_ptr<const std::atomic<std::uint64_t>> latestRequest);
  // Java's `sendToKyro(String)`, on any thread.
  void sendToKyro(const std::string& ss);
  bool Invoke(const std::string& method, const platform::JavaArgs& args) override;

 private:
  foundation::MainThread link;
  std::shared_ptr<const std::atomic<std::uint64_t>> latestRequest;
};

class AdsManagerInfo final : public engine::Behaviour {
  PINATA_TYPE(AdsManagerInfo)
 public:
  static constexpr const char* PLAYER_CLASS = platform::kEnginePlayerClass;
  static constexpr const char* CURRENT_ACTIVITY_FIELD = platform::kCurrentActivityField;

  // The bridge created last; null before one exists or after it was destroyed.
  [[nodiscard]] static AdsManagerInfo* Instance();

  void AddInsertScreenAds(std::function<void()> onSuccessful);
  void PlayAdsVideo(std::function<void()> onSuccessful);
  void ShowBanner(std::function<void()> onSuccessful);
  void HideBanner(std::function<void()> onSuccessful);
  void Click_Yinsi(std::function<void()> onSuccessful);
  void sendID();
  // Starts the switch request (a routine of this bridge).
  void RequestServer();
  // A message from Java, on the main thread, arrived now.
  void ReceiveJavaMessage(const std::string& mes);
  // The same, arrived when `requestToken` was the latest request's token.
  void ReceiveJavaMessage(const std::string& mes, std::uint64_t requestToken);
  void ReceiveVideoReward();

  [[nodiscard]] bool HasInit() const { return hasInit; }
  [[nodiscard]] bool HasAd() const { return hasAd; }
  // Before the bridge wakes (an inactive object): false runs it without Java.
  void SetHasAd(bool value) { hasAd = value; }
  // Before the first frame: false leaves the switch request to the caller.
  void SetRequestServerOnStart(bool value) { requestServerOnStart = value; }
  [[nodiscard]] bool HasPendingCallback() const { return static_cast<bool>(onRewardedSuccessful); }
  // The token of the latest request (0 before the first).
  [[nodiscard]] std::uint64_t LatestRequest() const { return latestRequest->load(); }
  // The record of the last readable switch answer.
  [[nodiscard]] const ServerData& LastServerData() const { return lastServerData; }

  void Awake() override;
  void Start() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Request(int cmd, std::function<void()> onSuccessful);
  void checkInit();
  void sendToNative(const Message& dic);
  void RunPending();
  engine::Routine RequestServerRoutine();

  platform::JavaRef jc;
  platform::JavaRef jo;
  std::function<void()> onRewardedSuccessful;
  int pendingCmd = 0;              // what the pending request asked for
  std::uint64_t pendingToken = 0;  // its token
  std::shared_ptr<std::atomic<std::uint64_t>> latestRequest = std::make_shared<std::atomic<std::uint64_t>>(0);
  bool hasInit = false;
  bool hasAd = true;
  bool requestServerOnStart = true;
  bool warnedNoActivity = false;
  std::shared_ptr<ExActivityListener> listener;
  ServerData lastServerData;
};

}  // namespace ads
