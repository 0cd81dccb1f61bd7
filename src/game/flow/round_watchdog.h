// Notices a round that has run past ten minutes of game time, which no level is designed
// to take: it logs the round's state once (level, ammunition, live coins and shells, the
// pinata's state) and raises OnOverdue, so a recording in progress notes the fault and keeps
// what led to it.
//   go->AddComponent<RoundWatchdog>();   // the session controller does this for itself
//   RoundWatchdog::OnOverdue().Subscribe([](const std::string& state) { ... });
// Game time is scaled time: a paused round does not run towards the limit.
// Does not do: end or repair the round (the round's own rules decide it).
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class Arena;

class RoundWatchdog final : public engine::Behaviour {
  PINATA_TYPE(RoundWatchdog)
 public:
  static constexpr double kLimitSeconds = 600.0;

  // Raised once per overdue round with the text that was logged.
  [[nodiscard]] static engine::Event<const std::string&>& OnOverdue();
  // The logged text for the arena's round now.
  [[nodiscard]] static std::string DescribeRound(const Arena& arena, double seconds);

  void Update() override;

 private:
  int roundSeen = -1;
  double roundStart = 0.0;
  bool reported = false;
};

}  // namespace game
