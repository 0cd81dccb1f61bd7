// The "Mediation" page of the debug overlay: the in-house library's test screen for its two
// mediation wrappers. Consent, initialise, show and hide each ad kind, move and resize the
// AdMob banner, and a log of the events the managers raise.
//   MediationDebugPage::EnsureCreated();   // start-up hook, debug runtimes only
// The page draws while the debug overlay is switched on (CustomGUI). Initialise is offered
// only once consent was set, since initialising without it quits the application.
// Offerwall credits that arrive are saved at once (the total moves by what was received),
// so each completed offer is counted once. The event log keeps the last kLogLines events.
// Does not do: any advertising of the game (that goes through the publisher bridge).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "platform/gk_admob.h"

namespace platform {

class MediationDebugPage final : public engine::Behaviour {
  PINATA_TYPE(MediationDebugPage)
 public:
  static constexpr const char* kWindowTitle = "Mediation";
  static constexpr std::size_t kLogLines = 12;

  // Makes the page's persistent object when the debug log is on; a no-op otherwise.
  static void EnsureCreated();

  // Oldest first.
  [[nodiscard]] const std::deque<std::string>& EventLog() const { return eventLog; }

  void Awake() override;
  void OnDestroy() override;
  void OnGUI() override;

 private:
  void Note(std::string line);
  void IronSourceControls();
  void AdmobControls();

  std::deque<std::string> eventLog;
  template <class E, class F>
  void Listen(E& event, F handler);

  // Undo the event subscriptions, with the page.
  std::vector<std::function<void()>> unsubscribe;
  BannerSize admobSize = BannerSize::kGADAdSizeBannerType;
  BannerPosition admobPosition = BannerPosition::Bottom;
  std::size_t admobUnit = 0;
};

}  // namespace platform
