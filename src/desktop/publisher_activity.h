// The publisher's activity as this desktop build provides it: it takes the game's listener
// (setListener), reads its commands (receiveKyroMessage), shows interstitials and rewarded
// videos as overlays, opens the local privacy page, and answers with the close messages
// through the listener's sendToKyro from a thread of its own, as the Java side does.
//   auto activity = PublisherActivity::Create(options);  java.SetStaticField(player, "currentActivity",
//                                                                              activity->Attach(java));
// A show command while an ad is showing is refused (logged), like an ad network with one
// ad at a time. Interstitials are paced (AdPacingRules): one asked for too soon is answered
// at once as not shown ({"cmd":"9","flag":"0"}); rewarded videos always show. Commands 2 and 5 are noted; 10 and 11
// show and hide a banner strip. Does not do: real ads, fill rates, or anything with the "exit" flag beyond noting it.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "desktop/ad_overlay.h"
#include "desktop/desktop_java.h"
#include "desktop/java_thread.h"

namespace desktop {

// How a real publisher paces interstitials: none in the first minutes of play, none soon
// after another, none soon after a rewarded video. Seconds of play (scaled game time, so a
// paused game does not count). A rule of 0 is off.
struct AdPacingRules {
  double firstPlaySeconds = 180.0;
  double afterInterstitialSeconds = 60.0;
  double afterRewardedSeconds = 60.0;
  [[nodiscard]] static AdPacingRules None() { return {0.0, 0.0, 0.0}; }
};

// The pacing state: when the last ads closed.
//   AdPacing p(rules);  if (p.MayShowInterstitial(now)) { ...show...; p.Closed(AdKind::Interstitial, later); }
class AdPacing {
 public:
  explicit AdPacing(AdPacingRules rules = {}) : rules(rules) {}
  [[nodiscard]] bool MayShowInterstitial(double now) const;
  // An ad of `kind` closed at `now`.
  void Closed(AdKind kind, double now);
  [[nodiscard]] const AdPacingRules& Rules() const { return rules; }

 private:
  AdPacingRules rules;
  double lastInterstitial = -1.0, lastRewarded = -1.0;  // -1: none yet
};

struct PublisherOptions {
  float interstitialSeconds = 3.0f;
  float rewardedSeconds = 5.0f;
  // Headless runs: an ad closes itself when its countdown ends (a video counts as watched).
  bool autoClose = false;
  // Simulations, recordings and replays: answers go to the listener on the main thread as
  // they are made, so they reach the game on the next frame every time instead of
  // whenever the publisher's thread runs.
  bool answerOnMainThread = false;
  // The local privacy-policy page; empty: assets/desktop/privacy.html.
  std::filesystem::path privacyPage;
  AdPacingRules pacing;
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
  void Deliver(const std::string& message);

  PublisherOptions options;
  AdPacing pacing;
  engine::Ref<AdOverlay> showing;
  engine::Ref<AdBanner> banner;
  bool initialised = false;
  bool exitFlag = false;

  std::mutex mutex;
  platform::JavaProxyPtr listener;  // guarded by mutex: the answer thread reads it
  // Last member: it stops (dropping what is still queued) before the rest goes.
  JavaThread answers{"Publisher"};
};

}  // namespace desktop
