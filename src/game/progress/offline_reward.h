// The offline coin bank: while the game is left (focus lost or quit) the time is stamped;
// on return (focus gained) the whole minutes since the stamp, at most 180 per absence,
// become coins through Player::GetOfflineReward and go into a persistent bank, which the
// offline reward popup pays out and empties.
//   if (OfflineReward::OfflineCoinsBank() > 0) popup->Show(OfflineReward::OfflineCoinsBank(), next);
//   Player::AddCoins(OfflineReward::TakeOfflineReward());
// The module initialises itself before the first of its operations runs, once per
// runtime: it subscribes to the lifecycle events (LifecycleLink) and banks the time since
// the stamp of the previous run. The stamp is UTC ("LAST_UTC_DATE"); the bank is stored as
// a signed 32-bit integer holding the same 32 bits ("OFFLINE_COINS_BANK"); both are
// written without an immediate save (the player's coins, saved at once, commit them).
// Every banking moves the stamp to the moment of banking, so no minute is banked twice
// (a repeated focus gain banks nothing new; less than a minute of an absence is dropped).
// The bank stops at 4294967295 instead of wrapping. A stamp in the future (clock set
// back) is replaced by the current time and that absence earns nothing.
// Does not do: pay the player (the popup does), cap the bank itself.
#pragma once

#include <cstdint>

#include "engine/core/clock.h"

namespace game {

class OfflineReward {
 public:
  static constexpr std::uint32_t OFFLINE_MINUTES_LIMIT = 180;
  static constexpr const char* LAST_UTC_DATE = "LAST_UTC_DATE";
  static constexpr const char* OFFLINE_COINS_BANK = "OFFLINE_COINS_BANK";

  // The stamp; the current UTC time when none is stored.
  [[nodiscard]] static engine::DateTime LastUtcDate();
  static void SetLastUtcDate(engine::DateTime value);
  [[nodiscard]] static std::uint32_t OfflineCoinsBank();
  static void SetOfflineCoinsBank(std::uint32_t value);

  // Returns the bank and empties it.
  static std::uint32_t TakeOfflineReward();
  // Twice the bank (stopping at the maximum), emptying it: the payout after a watched video.
  static std::uint32_t TakeDoubledOfflineReward();
  // Banks the whole minutes (0..180) since the stamp, then stamps the current time.
  static void AddCoinsToBank();
  // Stamps the current UTC time.
  static void SetLastGameDate();
  // Gained: AddCoinsToBank; lost: SetLastGameDate.
  static void OnGameFocus(bool isGameFocus);
  // Local time in 180 minutes: when a bank that starts filling now reaches the cap.
  [[nodiscard]] static engine::DateTime GetFullReward();

  [[nodiscard]] static bool IsInitialized();
};

}  // namespace game
