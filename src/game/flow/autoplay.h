// A headless player for `--autoplay` runs, benchmarks and end-to-end tests: it taps when
// a shot will hit, collects the result plainly and reports every round.
//   auto* bot = game::StartAutoplay([](const RoundReport& r) { std::puts(r.ToLine().c_str()); });
//   host.RunUntil([&] { return bot->RoundsPlayed() >= rounds; }, maxFrames);
// Timing: a shell flies straight at the point the weapon aims at now, so the bot fires
// when the pinata will still be there when the shell arrives: its speed times the flight
// time stays within `tolerance` (the pinata is near a turning point of its swing, or at
// rest), and the line to it is clear of obstacles. It waits at most `maxWait` seconds of a
// ready weapon for such a moment (three times that while the line is blocked). Taps go
// through the input system at the tap zone's place on screen, and the collect button is
// tapped where it is drawn, so the bot uses the same routes as a finger.
// Between rounds it taps the player menu's start button once the menu takes input, or
// runs the action given to it instead. Popups are answered as a player would, tapped where
// they are drawn once they take input: the daily gift's and the offline reward's plain
// collect buttons, "later" on the rate request, "no thanks" on the social offer and OK on
// the no-internet notice.
// Does not do: buy anything, watch videos, rate the game, or steer the shooter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/arena/arena.h"
#include "game/screens/ui_level_result.h"

namespace game {

class TapZone;

struct RoundReport {
  int Round = 0;            // 1 for the first round the bot saw
  std::uint32_t Level = 0;  // level number the round was played at
  bool Win = false;
  std::uint32_t Coins = 0;   // collected in the round
  std::uint32_t Payout = 0;  // added to the player when the result screen closed
  int Taps = 0;
  // "round 1: level 0 won, coins 57, payout 57"
  [[nodiscard]] std::string ToLine() const;
};

class AutoplayBot final : public engine::Behaviour {
  PINATA_TYPE(AutoplayBot)
 public:
  using OnRound = std::function<void(const RoundReport&)>;

  // Whether a shot fired now from `muzzle` at `target` (moving at `velocity`) with shells
  // of `shellSpeed` arrives while the target is within `tolerance` of where it is now.
  // World units and seconds.
  [[nodiscard]] static bool ShouldFire(engine::Vector2 target, engine::Vector2 velocity, engine::Vector2 muzzle,
                                       float shellSpeed, float tolerance);

  // Null: found in the scene when the bot starts.
  void SetArena(Arena* value) { arena = value; }
  void SetResultScreen(UILevelResult* value) { result = value; }
  void SetOnRound(OnRound callback) { onRound = std::move(callback); }
  // Run every frame between rounds, from `menuDelay` seconds after the result closed until
  // the next round starts, instead of tapping the menu's start button.
  void SetBetweenRounds(std::function<void()> action) { betweenRounds = std::move(action); }

  // Every action a tap on the screen (for recordings, which keep only input): a collect
  // tap that did not close the result screen is repeated instead of pressing it directly.
  void SetTapsOnly(bool on) { tapsOnly = on; }

  [[nodiscard]] int RoundsPlayed() const { return static_cast<int>(reports.size()); }
  [[nodiscard]] const std::vector<RoundReport>& Reports() const { return reports; }
  [[nodiscard]] int TapsThisRound() const { return taps; }
  // Popups the bot has answered since it started.
  [[nodiscard]] int PopupsAnswered() const { return popupsAnswered; }

  void Start() override;
  void Update() override;
  // "tolerance" (world units), "maxWait", "menuDelay" (seconds).
  void Fields(engine::FieldVisitor& v) override;

 private:
  enum class Phase { Waiting, Round, Result, Collecting, Between };
  void TryFire();
  void Tap();
  void Report();
  void FindCollaborators();
  // True while a popup is open; taps its answer once it has taken input for a moment.
  bool AnswerPopups(double now);

  float tolerance = 0.3f;
  float maxWait = 1.5f;
  float menuDelay = 0.5f;

  engine::Ref<Arena> arena;
  engine::Ref<UILevelResult> result;
  engine::Ref<TapZone> tapZone;  // the arena's; looked for again once gone or inactive
  OnRound onRound;
  std::function<void()> betweenRounds;
  bool tapsOnly = false;
  std::vector<RoundReport> reports;
  RoundReport current;
  Phase phase = Phase::Waiting;
  int seenStarted = 0;
  int seenFinished = 0;
  int taps = 0;
  long long lastTapFrame = -100;
  double readySince = -1.0;
  double phaseSince = 0.0;
  std::uint32_t coinsBefore = 0;
  int popupsAnswered = 0;
  engine::Component* popupSeen = nullptr;  // the popup waiting for its answer, identity only
  double popupSince = 0.0;
};

// Puts a bot on a new scene object ("AutoplayBot") and returns it; without `betweenRounds`
// it closes the player menu itself.
AutoplayBot* StartAutoplay(AutoplayBot::OnRound onRound, std::function<void()> betweenRounds = {});

}  // namespace game
