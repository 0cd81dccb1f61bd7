// The publisher's activity as this desktop build provides it: it takes the game's listener
// (setListener), reads its commands (receiveKyroMessage), shows interstitials and rewarded
// videos as overlays, opens the local privacy page, and answers with the close messages
// through the listener's sendToKyro from a thread of its own, as the Java side does.
//   auto activity = PublisherActivity::Create(options);  java.SetStaticField(player, "currentActivity",
//                                                                              activity->Attach(java));
// A show command while an ad is showing is refused (logged), like an ad network with one
// ad at a time. Commands 2 and 5 are noted; 10 and 11 show and hide a banner strip.
// Does not do: real ads, fill rates, or anything with the "exit" flag beyond noting it.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "desktop/ad_overlay.h"
#include "desktop/desktop_java.h"

namespace desktop {

struct PublisherOptions {
  float interstitialSeconds = 3.0f;
  float rewardedSeconds = 5.0f;
  // Headless runs: an ad closes itself when its countdown ends (a video counts as watched).
  bool autoClose = false;
  // The local privacy-policy page; empty: assets/desktop/privacy.html.
  std::filesystem::path privacyPage;
};

class PublisherActivity : public std::enable_shared_from_this<PublisherActivity> {
 public:
  static constexpr const char* CLASS_NAME = "com.rqmo.tovafe.veza.AdActivity";
  static constexpr const char* LISTENER_INTERFACE = "com.rqmo.tovafe.veza.ExActivityListener";

  static std::shared_ptr<PublisherActivity> Create(PublisherOptions options);
  ~PublisherActivity();
  PublisherActivity(const PublisherActivity&) = delete;
  PublisherActivity& operator=(const PublisherActivity&) = delete;

  // Puts its methods on `java` (which then keeps it) and answers its Java object.
  platform::JavaRef Attach(DesktopJava& java);

  // The two Java methods (main thread).
  void setListener(platform::JavaProxyPtr listener);
  void receiveKyroMessage(const std::string& message);

  // The overlay showing now, or null.
  [[nodiscard]] AdOverlay* Showing() const { return showing.Get(); }
  [[nodiscard]] bool BannerShown() const { return static_cast<bool>(banner); }
  [[nodiscard]] bool Initialised() const { return initialised; }
  [[nodiscard]] bool ExitFlag() const { return exitFlag; }
  [[nodiscard]] const PublisherOptions& Options() const { return options; }

  // Queues a message for the listener; the publisher's thread delivers it.
  void Answer(std::string message);
  // Blocks until every queued answer went to the listener (tests; at most `timeoutMs`).
  bool WaitForAnswers(int timeoutMs = 2000);

 private:
  explicit PublisherActivity(PublisherOptions options);
  void Show(AdKind kind);
  void OpenPrivacyPage();
  void Run();

  PublisherOptions options;
  engine::Ref<AdOverlay> showing;
  engine::Ref<AdBanner> banner;
  bool initialised = false;
  bool exitFlag = false;

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::string> queue;
  platform::JavaProxyPtr listener;  // guarded by mutex: the thread reads it
  bool delivering = false;
  bool stopping = false;
  std::thread thread;
};

}  // namespace desktop
