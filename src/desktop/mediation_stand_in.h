// What the two desktop stand-ins of the mediation SDKs (IronSource, AdMob) share: their
// options, the thread from which they call the game back, the clock of their fill model,
// and reading the game's arguments.
//   class AdmobStandIn : public MediationStandIn { ... Send(loadCallback, {true}); ... };
// Loads and refills are timed on the engine's unscaled clock by a small ticking object that
// appears with the first load ("<name>StandIn", persistent), so paused games still fill and
// headless runs stay deterministic; callbacks leave from the stand-in's own thread.
// Does not do: several ads at once (a show while one is up is refused).
#pragma once

#include <functional>
#include <string>

#include "desktop/java_thread.h"
#include "engine/core/object.h"
#include "platform/java_bridge.h"

namespace desktop {

struct MediationOptions {
  float loadSeconds = 1.5f;    // from a request until its ad is ready
  float refillSeconds = 3.0f;  // from a close until the next ad of that kind can be ready
  float interstitialSeconds = 3.0f;
  float rewardedSeconds = 5.0f;
  bool autoClose = false;  // headless runs: full-screen ads close when their countdown ends
};

// Calls its function every frame (the stand-ins' clock).
class StandInTicker final : public engine::Behaviour {
  PINATA_TYPE(StandInTicker)
 public:
  std::function<void()> tick;
  void Update() override {
    if (tick) tick();
  }
};

class MediationStandIn {
 public:
  virtual ~MediationStandIn() = default;
  MediationStandIn(const MediationStandIn&) = delete;
  MediationStandIn& operator=(const MediationStandIn&) = delete;

  [[nodiscard]] const MediationOptions& Options() const { return options; }
  // Blocks until every queued callback has left for the game (tests; at most `timeoutMs`).
  bool WaitForCallbacks(int timeoutMs = 2000) { return thread.WaitIdle(timeoutMs); }

 protected:
  MediationStandIn(std::string name, MediationOptions options);

  // Makes the ticking object on first use; it calls `tick` every frame (main thread).
  void EnsureTicking(std::function<void()> tick);
  // Calls a game callback from the stand-in's thread (a null one is skipped).
  void Send(const platform::JavaProxyPtr& callback, platform::JavaArgs args) {
    thread.Callback(callback, std::move(args));
  }
  [[nodiscard]] static double Now();
  // One warning line for arguments that do not fit a method.
  void BadArguments(const std::string& method, const char* expected) const;

  std::string name;
  MediationOptions options;

 private:
  JavaThread thread;
  engine::Ref<StandInTicker> ticker;
};

}  // namespace desktop
