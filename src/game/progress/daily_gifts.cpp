/*
 * Pays a repeating calendar of coin gifts and tracks how far the player has got. The calendar
 * asset is cached per runtime, while the claim moment and the claim counter live in the
 * preferences. IsGiftAvailable first pulls a future claim moment back to now, then measures the
 * wait; TakeGift pays for the current counter, stamps the moment and moves the counter on.
 * GetConfigsByDay turns a counter into a tier and a scaled reward, and relies on Validate having
 * refused an empty calendar.
 */
#include "game/progress/daily_gifts.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "foundation/utils/time_span.h"
#include "game/progress/config_loading.h"
#include "game/progress/economy_math.h"
#include "game/progress/player.h"

namespace game {
namespace {

using foundation::CustomPlayerPrefs;
using foundation::TimeSpan;

struct DailyGiftsCache {
  std::shared_ptr<DailyGifts> asset;
};

// Works as a range check because the tiers are numbered 0 to 2 without gaps; a tier added after
// Large needs this bound and the EnumNames table extended.
bool IsKnownTier(TypeReward t) {
  auto v = static_cast<std::int32_t>(t);
  return v >= 0 && v <= static_cast<std::int32_t>(TypeReward::Large);
}

}  // namespace

const DailyGifts& DailyGifts::Instance() {
  auto& cache = engine::Runtime::Current().Module<DailyGiftsCache>();
  // If the load throws, the pointer stays null and the next call loads again.
  if (!cache.asset) cache.asset = LoadChecked<DailyGifts>(PATH_RESOURCES);
  return *cache.asset;
}

int DailyGifts::NumberDays() { return static_cast<int>(Instance().rewards.size()); }

engine::DateTime DailyGifts::LastDateGet() {
  engine::DateTime now = engine::DateTime::Now();
  // With no stored claim the fallback lies exactly one day back, which makes the first gift due at
  // once.
  return CustomPlayerPrefs::GetDateTime(LAST_DATE_GET, now.AddTicks(-TimeSpan::TicksPerDay)).ToLocalTime();
}

void DailyGifts::SetLastDateGet(engine::DateTime value) { CustomPlayerPrefs::SetDateTime(LAST_DATE_GET, value, false); }

int DailyGifts::DailyGiftDay() {
  int day = CustomPlayerPrefs::GetInt(DAILY_GIFT_DAY, 0);
  if (day < 0) {
    engine::Log::Warning("DailyGifts: stored day counter " + std::to_string(day) + " is negative; reading it as 0");
    return 0;
  }
  return day;
}

void DailyGifts::SetDailyGiftDay(int value) { CustomPlayerPrefs::SetInt(DAILY_GIFT_DAY, value, false); }

bool DailyGifts::IsGiftAvailable() {
  engine::DateTime last = LastDateGet();
  engine::DateTime now = engine::DateTime::Now();
  SetLastDateGet(now < last ? now : last);  // also stores the default on a fresh install
  // Days() counts whole 24-hour spans: 23 h 59 min gives 0 and no gift, 24 h gives 1.
  return TimeSpan::Between(LastDateGet(), engine::DateTime::Now()).Days() > 0;
}

void DailyGifts::TakeGift() {
  int day = DailyGiftDay();
  Player::AddCoins(GetConfigsByDay(day).reward);
  SetLastDateGet(engine::DateTime::Now());
  // The counter never wraps: past the largest value every claim pays the last day again.
  SetDailyGiftDay(day == std::numeric_limits<int>::max() ? day : day + 1);
}

DailyGiftConfig DailyGifts::GetConfigsByDay(int day) {
  const DailyGifts& gifts = Instance();
  if (day < 0) day = 0;
  const int n = static_cast<int>(gifts.rewards.size());  // at least 1: Validate
  TypeReward tier = gifts.rewards[static_cast<std::size_t>(day % n)];
  DailyGiftConfig config;
  config.type = tier;
  // The first record of a tier wins over later duplicates.
  for (const DailyGiftConfig& c : gifts.rewardConfig)
    if (c.type == tier) {
      config = c;
      break;
    }
  // With 7 days, cycleMultiplier 1.5 and day 16, the index is 16 % 7 = 2, the cycle 16 / 7 = 2 and
  // the factor 1.5 x 2 = 3, so a reward of 25 pays 75.
  const int cycle = day / n;
  float multiplier = cycle == 0 ? 1.0f : gifts.cycleMultiplier * static_cast<float>(cycle);
  config.reward = economy::TruncateToUint(multiplier * economy::ToFloat(config.reward));
  return config;
}

engine::DateTime DailyGifts::GetTime() { return engine::DateTime::Now().AddTicks(TimeSpan::TicksPerDay); }

void DailyGifts::Fields(engine::FieldVisitor& v) {
  v("cycleMultiplier", cycleMultiplier);
  v("rewardConfig", rewardConfig);
  v("rewards", rewards);
}

void DailyGifts::Validate() const {
  std::string name = Path().empty() ? std::string(PATH_RESOURCES) : Path();
  if (rewards.empty()) Fail(name + ", field 'rewards': the calendar needs at least one day");
  // NaN compares false with 0, so only the isfinite test catches it.
  if (!std::isfinite(cycleMultiplier) || cycleMultiplier < 0.0f)
    Fail(name + ", field 'cycleMultiplier': must be 0 or more");
  for (std::size_t i = 0; i < rewards.size(); ++i)
    if (!IsKnownTier(rewards[i])) Fail(name + ", field 'rewards[" + std::to_string(i) + "]': unknown reward tier");
  for (std::size_t i = 0; i < rewardConfig.size(); ++i)
    if (!IsKnownTier(rewardConfig[i].type))
      Fail(name + ", field 'rewardConfig[" + std::to_string(i) + "].type': unknown reward tier");
}

}  // namespace game

std::vector<std::pair<game::TypeReward, const char*>> engine::EnumNames<game::TypeReward>::Get() {
  using T = game::TypeReward;
  return {{T::Small, "Small"}, {T::Medium, "Medium"}, {T::Large, "Large"}};
}
