/*
 * Banks coins for the time the player is away. The UTC stamp and the bank are stored in the
 * preferences; the stamp is set when focus is lost or the game quits, and Bank turns the time
 * since then into coins when focus returns. The first call of almost any public method runs
 * EnsureInitialized, which hooks the lifecycle events and banks the absence since the last run.
 */
#include "game/progress/offline_reward.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "foundation/utils/time_span.h"
#include "game/progress/economy_math.h"
#include "game/progress/lifecycle_link.h"
#include "game/progress/player.h"

namespace game {
namespace {

using foundation::CustomPlayerPrefs;

struct OfflineRewardState {
  bool initialized = false;
};

// The stored forms, without the first-use set-up (which itself reads and writes them).
engine::DateTime ReadStamp() { return CustomPlayerPrefs::GetDateTime(OfflineReward::LAST_UTC_DATE, engine::DateTime::UtcNow()); }
void WriteStamp(engine::DateTime value) { CustomPlayerPrefs::SetDateTime(OfflineReward::LAST_UTC_DATE, value, false); }
std::uint32_t ReadBank() { return static_cast<std::uint32_t>(CustomPlayerPrefs::GetInt(OfflineReward::OFFLINE_COINS_BANK, 0)); }
// The unsigned balance is stored through a signed int and cast back on reading: 3000000000 is kept
// as -1294967296 and returns unchanged.
void WriteBank(std::uint32_t value) {
  CustomPlayerPrefs::SetInt(OfflineReward::OFFLINE_COINS_BANK, static_cast<std::int32_t>(value), false);
}

void Bank() {
  engine::DateTime now = engine::DateTime::UtcNow();
  engine::DateTime stamp = ReadStamp();
  if (now < stamp) stamp = now;  // the clock was set back: this absence earns nothing
  // Part minutes are dropped and not carried over, since the stamp moves to now: 59.9 minutes
  // count as 59.
  double minutes = std::trunc(foundation::TimeSpan::Between(stamp, now).TotalMinutes());
  minutes = std::clamp(minutes, 0.0, static_cast<double>(OfflineReward::OFFLINE_MINUTES_LIMIT));
  WriteBank(economy::SaturatingAdd(ReadBank(), Player::GetOfflineReward(static_cast<float>(minutes))));
  // Moving the stamp keeps the same absence from being banked twice.
  WriteStamp(now);
}

void EnsureInitialized() {
  auto& s = engine::Runtime::Current().Module<OfflineRewardState>();
  if (s.initialized) return;
  // Set before the steps below, so a public method called during them returns here instead of
  // starting the set-up again.
  s.initialized = true;
  // Never removed: the module lives as long as the runtime, like the events.
  LifecycleLink::OnGameQuit().Subscribe([] { OfflineReward::SetLastGameDate(); });
  LifecycleLink::OnGameFocus().Subscribe([](bool focus) { OfflineReward::OnGameFocus(focus); });
  Bank();
}

}  // namespace

engine::DateTime OfflineReward::LastUtcDate() {
  EnsureInitialized();
  return ReadStamp();
}

void OfflineReward::SetLastUtcDate(engine::DateTime value) {
  EnsureInitialized();
  WriteStamp(value.ToUniversalTime());
}

std::uint32_t OfflineReward::OfflineCoinsBank() {
  EnsureInitialized();
  return ReadBank();
}

void OfflineReward::SetOfflineCoinsBank(std::uint32_t value) {
  EnsureInitialized();
  WriteBank(value);
}

std::uint32_t OfflineReward::TakeOfflineReward() {
  EnsureInitialized();
  std::uint32_t bank = ReadBank();
  // The bank is emptied here, so the caller must credit the returned coins; a second call gets 0.
  WriteBank(0);
  return bank;
}

std::uint32_t OfflineReward::TakeDoubledOfflineReward() { return economy::SaturatingDouble(TakeOfflineReward()); }

void OfflineReward::AddCoinsToBank() {
  EnsureInitialized();
  Bank();
}

void OfflineReward::SetLastGameDate() {
  // The set-up must come first: it banks the absence since the old stamp, which the next line
  // overwrites.
  EnsureInitialized();
  WriteStamp(engine::DateTime::UtcNow());
}

void OfflineReward::OnGameFocus(bool isGameFocus) {
  if (isGameFocus) {
    AddCoinsToBank();
  } else {
    SetLastGameDate();
  }
}

engine::DateTime OfflineReward::GetFullReward() {
  EnsureInitialized();
  // Local time, unlike the stamp, because the reminders work in wall-clock time.
  return engine::DateTime::Now().AddSeconds(OFFLINE_MINUTES_LIMIT * 60.0);
}

bool OfflineReward::IsInitialized() { return engine::Runtime::Current().Module<OfflineRewardState>().initialized; }

}  // namespace game
