// The balance simulator's player: one whole session of the real game scene, headless, with
// the autoplay bot tapping and a Shopper spending in the player menu between rounds, for a
// stretch of game time. Everything the session does is the game's own (desktop stand-ins,
// ads that close themselves, in-memory preferences); the wall clock starts at a fixed date
// and runs with game time, so a seed gives the same session every time.
//   SimulatedPlayer p = SimulatePlayer({.player = 0, .seed = 1, .minutes = 5});
//   std::string csv = RoundsCsv({p});
// Play time is game time at 60 frames a second, result screens, menus and adverts included.
// The CSV and report helpers below work on what the players produced; `pinata-pop simulate`
// runs the players (one process each) and writes them out.
// Does not do: processes, files or plots (src/app/simulate.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/shopper.h"
#include "game/progress/type_weapon.h"

namespace game {

struct SimulationOptions {
  int player = 0;           // index among the simulated players
  std::uint32_t seed = 1;   // the run's seed; the player's own is derived from it and `player`
  double minutes = 5.0;     // game time to play
  SpendingStrategy strategy = SpendingStrategy::None;
  // Called after every round with the game minutes played so far.
  std::function<void(double minutes)> onProgress;
};

// One paid round and the spending after it.
struct SimulatedRound {
  int player = 0;
  int round = 0;          // 1 for the first
  double minute = 0.0;    // game minutes when the round was paid
  std::uint32_t level = 0;  // the level played
  bool won = false;
  std::uint32_t coins = 0;    // collected in the round
  std::uint32_t payout = 0;   // added to the balance
  std::uint32_t balance = 0;  // after the payout and the purchases that followed
  TypeWeapon weapon = TypeWeapon::Pistol;  // the weapon the round was played with
  std::uint32_t ammoLevel = 0, damageLevel = 0;  // of that weapon, during the round
  std::uint32_t speedLevel = 0, bonusCoinsLevel = 0, offlineRewardLevel = 0;
  bool affordable = false;  // something on offer cost no more than the balance after the payout
  std::vector<std::string> purchases;  // ShopItem names, in order
};

struct SimulatedPlayer {
  int player = 0;
  std::uint32_t seed = 0;  // the player's own seed
  SpendingStrategy strategy = SpendingStrategy::None;
  double minutes = 0.0;    // game minutes played
  std::vector<SimulatedRound> rounds;
};

// The seed of player `player` of a run seeded `seed` (never 0).
[[nodiscard]] std::uint32_t PlayerSeed(std::uint32_t seed, int player);

// Plays one player. Makes (and destroys) its own runtime, so it must not run while another
// runtime is being stepped; types are registered by it.
[[nodiscard]] SimulatedPlayer SimulatePlayer(const SimulationOptions& options);

// ---- CSV -----------------------------------------------------------------------------
// Rounds: a header and a row per round, players in the order given. Purchases are
// separated by spaces. Summary: a row per player.
[[nodiscard]] std::string RoundsCsvHeader();
[[nodiscard]] std::string RoundCsvRow(const SimulatedRound& r);
[[nodiscard]] std::optional<SimulatedRound> ParseRoundCsvRow(const std::string& line);
[[nodiscard]] std::string RoundsCsv(const std::vector<SimulatedPlayer>& players);
[[nodiscard]] std::string SummaryCsv(const std::vector<SimulatedPlayer>& players);

// ---- report --------------------------------------------------------------------------
// Game minute at which the player owned `weapon`: 0 for a weapon owned from the start,
// none when it was never bought.
[[nodiscard]] std::optional<double> MinuteOfWeapon(const SimulatedPlayer& p, TypeWeapon weapon);
// Longest run of lost rounds, counting rounds paid before `untilMinute`.
[[nodiscard]] int LongestLosingStreak(const SimulatedPlayer& p, double untilMinute = 1e18);
// Longest run of rounds after which nothing on offer was affordable.
[[nodiscard]] int LongestUnaffordableRun(const SimulatedPlayer& p);

struct LevelWinRate {
  std::uint32_t level = 0;
  int rounds = 0, wins = 0;
  [[nodiscard]] double Rate() const { return rounds ? static_cast<double>(wins) / rounds : 0.0; }
};
[[nodiscard]] std::vector<LevelWinRate> WinRatePerLevel(const std::vector<SimulatedPlayer>& players);

// The terminal report: minutes to each weapon (median and range), win rate per level,
// the longest streaks of lost rounds, coins per minute over time, and the walls (levels
// won less than half of the time).
[[nodiscard]] std::string FormatReport(const std::vector<SimulatedPlayer>& players);

}  // namespace game
