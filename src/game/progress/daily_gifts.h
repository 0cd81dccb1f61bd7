// The daily gift: a designed calendar of coin rewards (a cycle of days, each naming a
// tier) that the player claims once per 24 hours; after its last day the cycle starts over
// with larger amounts. The asset holds the calendar ("Game/DailyGifts"); the statics
// decide whether a gift is due, pay it and advance the calendar.
//   if (DailyGifts::IsGiftAvailable()) popup->Show(next);   // the popup calls TakeGift
//   DailyGiftConfig today = DailyGifts::GetConfigsByDay(DailyGifts::DailyGiftDay());
// A gift is due when 24 hours have passed since the last claim ("last_get_gift_date",
// local time; absent: one day before the moment of reading), counted from the moment of
// the claim, not by calendar days. A last claim in the future (clock set back) is
// replaced by the current time, so the next gift waits 24 hours from then. The claim
// counter ("daily_gift_day") only grows: skipped days are not lost, nothing wraps, and a
// stored negative counter reads as 0 (logged). Cycle c (day div N) pays its tier's reward
// x1 for c = 0, else x (cycleMultiplier x c), in single precision cut toward zero.
// An asset without calendar days is a load error. Both keys are written without an
// immediate save (the coins of a claim, saved at once, commit them).
// Does not do: check availability in TakeGift (the popup only opens when a gift is due).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/clock.h"
#include "engine/core/fields.h"

namespace game {

enum class TypeReward : std::int32_t { Small = 0, Medium = 1, Large = 2 };

// One tier of the calendar. Pictures are sprite paths under assets/ (empty: none).
struct DailyGiftConfig {
  TypeReward type = TypeReward::Small;
  std::uint32_t reward = 0;  // coins of a day of this tier in the first cycle
  std::string backSimple;    // cell background of claimed and future days
  std::string backToday;     // cell background of today
  std::string coinsClaimed;
  std::string coinsToday;
  std::string coinsFuture;
  std::string bigCoins;  // today's gift in the popup's header

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("reward", reward);
    v("backSimple", backSimple);
    v("backToday", backToday);
    v("coinsClaimed", coinsClaimed);
    v("coinsToday", coinsToday);
    v("coinsFuture", coinsFuture);
    v("bigCoins", bigCoins);
  }
};

class DailyGifts final : public engine::Asset {
  PINATA_TYPE(DailyGifts)
 public:
  static constexpr const char* PATH_RESOURCES = "Game/DailyGifts";
  static constexpr const char* LAST_DATE_GET = "last_get_gift_date";
  static constexpr const char* DAILY_GIFT_DAY = "daily_gift_day";

  // Loaded on first use and cached for the runtime; throws LoadError on bad content.
  [[nodiscard]] static const DailyGifts& Instance();
  // The cycle length (days in the calendar), at least 1.
  [[nodiscard]] static int NumberDays();
  [[nodiscard]] static engine::DateTime LastDateGet();
  static void SetLastDateGet(engine::DateTime value);
  // Gifts claimed so far: the day (from 0) that is claimed next.
  [[nodiscard]] static int DailyGiftDay();
  static void SetDailyGiftDay(int value);

  // Whether 24 hours have passed since the last claim; repairs a last claim in the future.
  [[nodiscard]] static bool IsGiftAvailable();
  // Pays today's gift, stamps the claim and advances the counter.
  static void TakeGift();
  // The tier record of calendar day `day` (negative reads as 0) with its reward scaled for
  // that day's cycle; an empty record (0 coins, no pictures) for a tier without a record.
  [[nodiscard]] static DailyGiftConfig GetConfigsByDay(int day);
  // Local time in 24 hours: when the next gift is due if one is claimed now.
  [[nodiscard]] static engine::DateTime GetTime();

  [[nodiscard]] float CycleMultiplier() const { return cycleMultiplier; }
  [[nodiscard]] const std::vector<DailyGiftConfig>& RewardConfig() const { return rewardConfig; }
  [[nodiscard]] const std::vector<TypeReward>& Rewards() const { return rewards; }

  void Fields(engine::FieldVisitor& v) override;
  // Throws LoadError: no calendar days, a negative or non-finite multiplier, an unknown tier.
  void Validate() const;

 private:
  float cycleMultiplier = 1.0f;
  std::vector<DailyGiftConfig> rewardConfig;
  std::vector<TypeReward> rewards;
};

}  // namespace game

template <>
struct engine::EnumNames<game::TypeReward> {
  static std::vector<std::pair<game::TypeReward, const char*>> Get();
};
