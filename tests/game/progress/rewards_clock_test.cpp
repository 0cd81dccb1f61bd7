// Daily gifts, the offline bank, the reminder moments and when the rate request and the
// social offer come, on a moved clock, as one table:
// each case plays a short story on the fake clock (local time eight hours ahead of UTC, so
// that mixing the two shows) and reads back what a player would see.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "desktop/recording_java.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "game/progress/daily_gifts.h"
#include "game/progress/lifecycle_link.h"
#include "game/progress/notification_manager.h"
#include "game/progress/offers.h"
#include "game/progress/offline_reward.h"
#include "platform/gk_local_notifications.h"
#include "progress_fixture.h"

namespace game {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

constexpr std::int64_t kChinaOffset = 8 * 3600;

class RewardsClock : public testing::ProgressTest {
 public:
  RewardsClock() {
    // The offset comes before the time, since a local time names an instant only once the zone is
    // known. 10:00 local is then 02:00 UTC on the same date.
    Clock().SetOffsetSeconds(kChinaOffset);
    At(2026, 3, 2, 10, 0, 0);
    // The pistol is free and selected: 8 magazines x 10 damage at 10 % is 8 coins a minute.
    PutSmallArsenal();
    PutPlayerConfig(R"({"Speed":2,"SpeedMax":5,"OfflineReward":10})");
    // 33, 33, 100, 33, 100, 100, 500 coins; x1.5 per cycle after the first.
    PutAsset<DailyGifts>("Game/DailyGifts", R"({"cycleMultiplier":1.5,
      "rewardConfig":[{"type":"Small","reward":33},{"type":"Medium","reward":100},{"type":"Large","reward":500}],
      "rewards":["Small","Small","Medium","Small","Medium","Medium","Large"]})");
    // The recorder takes the place of the Java side and keeps the calls made through the bridge,
    // so reminders can be read back as data. The fixture holds its own reference for that.
    java = std::make_shared<desktop::RecordingJava>();
    platform::JavaBridge::Install(java);
  }

  void At(int y, int mo, int d, int h, int mi, int s) { Clock().SetLocal(DateTime::FromYmd(y, mo, d, h, mi, s, DateTimeKind::Local)); }
  // A negative number moves the clock back, which the stories with a clock set back rely on.
  void Seconds(int s) { Clock().AdvanceSeconds(s); }
  void Hours(int h) { Seconds(h * 3600); }
  void SetZoneOffset(std::int64_t seconds) { Clock().SetOffsetSeconds(seconds); }
  static std::string Local(DateTime t) { return t.ToLocalTime().ToString(); }

  static std::string Gift() { return DailyGifts::IsGiftAvailable() ? "gift due" : "no gift"; }
  static std::string Claim() {
    std::uint32_t before = Player::Coins();
    // TakeGift does not ask whether a gift is due: two claims at the same moment both pay and move
    // the counter. Callers have to check IsGiftAvailable first.
    DailyGifts::TakeGift();
    return "paid " + std::to_string(Player::Coins() - before);
  }
  static std::string Tier(int day) {
    DailyGiftConfig c = DailyGifts::GetConfigsByDay(day);
    // The name is looked up by position, which works as long as the values of TypeReward count up
    // from 0 in the order of the name table.
    return std::string(engine::EnumNames<TypeReward>::Get()[static_cast<int>(c.type)].second) + " " +
           std::to_string(c.reward);
  }
  static std::string Bank() { return "bank " + std::to_string(OfflineReward::OfflineCoinsBank()); }
  // Leaving and coming back, as the lifecycle events report it, in a run that has used
  // the bank already (the game does at its start).
  void Away(int seconds) {
    (void)OfflineReward::OfflineCoinsBank();
    // The loss stamps the time and the gain banks the minutes since that stamp. The bank is read
    // before this because its first use on a fresh installation sets the stamp and banks nothing.
    LifecycleLink::OnGameFocus().Raise(false);
    Seconds(seconds);
    LifecycleLink::OnGameFocus().Raise(true);
  }
  // The reminders the last Register handed to the library, in local time.
  std::string Reminders() {
    // Goes through every recorded call, so the stories that use it call Register once.
    std::string out;
    for (const auto& call : java->Calls()) {
      if (call.method != platform::GkLocalNotificationManager::METHOD_SCHEDULE) continue;
      // The third argument is the moment in milliseconds since 1970 in UTC. A tick is 100
      // nanoseconds, hence 10'000 ticks to the millisecond.
      std::int64_t ms = std::get<std::int64_t>(call.args[2]);
      DateTime utc{DateTime::UnixEpochTicks + ms * 10'000, DateTimeKind::Utc};
      out += (out.empty() ? "" : ", ") + Local(utc);
    }
    return out;
  }

  std::shared_ptr<desktop::RecordingJava> java;
};

struct ClockCase {
  const char* name;
  // Runs with the fixture as its argument and returns one line of text, which must equal `seen`
  // exactly.
  std::function<std::string(RewardsClock&)> story;
  const char* seen;
};

// Makes a failing case print its name; otherwise the test library would fall back to dumping the
// bytes of the struct.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class RewardsClockTable : public RewardsClock, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(RewardsClockTable, WhatThePlayerSees) { EXPECT_EQ(GetParam().story(*this), GetParam().seen); }

const ClockCase kCases[] = {
    // ---- daily gift ------------------------------------------------------------------
    {"FreshInstallHasAGiftAndStoresADayAgo",
     [](RewardsClock& t) {
       // This check must come first: on a fresh installation it is what stores the date one day
       // back, so that the 24-hour wait is already over.
       std::string s = t.Gift();
       s += ", day " + std::to_string(DailyGifts::DailyGiftDay());
       return s + ", last " + t.Local(foundation::CustomPlayerPrefs::GetDateTime(DailyGifts::LAST_DATE_GET));
     },
     "gift due, day 0, last 2026-03-01 10:00:00"},
    {"ClaimAt10WaitsUntil0959NextDay",
     [](RewardsClock& t) {
       // The wait runs 24 hours from the claim, not to the next midnight. Here 23:59:59 have
       // passed; the next case shows that the full 24 hours are enough.
       t.Claim();
       t.At(2026, 3, 3, 9, 59, 59);
       return t.Gift();
     },
     "no gift"},
    {"ClaimAt10IsDueAt10NextDay",
     [](RewardsClock& t) {
       t.Claim();
       t.At(2026, 3, 3, 10, 0, 0);
       return t.Gift();
     },
     "gift due"},
    {"ClaimsPayTheCalendarInOrder",
     [](RewardsClock& t) {
       // Days 0, 1 and 2 of the calendar are Small, Small and Medium, so the counter is both the
       // number of claims and the index of the next gift.
       std::string s = t.Claim();
       t.Hours(24);
       s += ", " + t.Claim();
       t.Hours(24);
       s += ", " + t.Claim();
       return s + ", day " + std::to_string(DailyGifts::DailyGiftDay());
     },
     "paid 33, paid 33, paid 100, day 3"},
    {"AWeekSkippedGivesTheNextDayNotTheSeventh",
     [](RewardsClock& t) {
       // Two claims bring the counter to 2. The idle week does not move it, so the next gift is
       // day 2, Medium, for 100.
       t.Claim();
       t.Claim();
       t.Hours(7 * 24);
       std::string s = t.Gift();
       return s + ", " + t.Claim();
     },
     "gift due, paid 100"},
    {"ClockSetBackAWeekRestartsTheWaitFromThatCheck",
     [](RewardsClock& t) {
       // The claim now lies a week ahead, which would make the wait eight days. The first check
       // replaces the stored date with the present one, so the gift is due exactly 24 hours after
       // that check.
       t.Claim();
       t.Hours(-7 * 24);
       std::string s = t.Gift();
       t.Seconds(24 * 3600 - 1);
       s += ", " + t.Gift();
       t.Seconds(1);
       return s + ", " + t.Gift();
     },
     "no gift, no gift, gift due"},
    {"ATimeZoneMoveDoesNotBringTheGiftForward",
     [](RewardsClock& t) {
       // Only 20 hours have passed, but the local clock has moved on by 29. Comparing local times
       // would release the gift early; elapsed time must be measured in UTC.
       t.Claim();
       t.Hours(20);
       t.SetZoneOffset(kChinaOffset + 9 * 3600);  // flown nine zones east
       return t.Gift();
     },
     "no gift"},
    {"DaySixIsTheLastDayOfTheFirstCycle", [](RewardsClock& t) { return t.Tier(6); }, "Large 500"},
    {"DaySevenStartsTheSecondCycleAtTimesOnePointFive", [](RewardsClock& t) { return t.Tier(7); }, "Small 49"},
    {"DayFourteenPaysTimesThree", [](RewardsClock& t) { return t.Tier(14); }, "Small 99"},
    {"AHundredPaysHundredThenOneFiftyThenThreeHundred",
     [](RewardsClock& t) {
       // The factor grows by addition: 1 in the first cycle, 1.5 in the second and 3 in the third,
       // not 1.5 squared. Days 2, 9 and 16 hold the same place in their weeks. Fractions are
       // dropped, which is why Small pays 49 on day 7: 33 x 1.5 = 49.5.
       std::string s = t.Tier(2);
       s += ", " + t.Tier(9);
       return s + ", " + t.Tier(16);
     },
     "Medium 100, Medium 150, Medium 300"},
    {"AStoredNegativeCounterReadsAsDayZero",
     [](RewardsClock& t) {
       // The claim counts on from 0, not from -5, so the counter ends at 1.
       DailyGifts::SetDailyGiftDay(-5);
       std::string s = t.Claim();
       return s + ", day " + std::to_string(DailyGifts::DailyGiftDay());
     },
     "paid 33, day 1"},

    // ---- offline bank ----------------------------------------------------------------
    {"FreshInstallBanksNothing", [](RewardsClock& t) { return t.Bank(); }, "bank 0"},
    {"Away59Minutes59SecondsEarns59Minutes",
     [](RewardsClock& t) {
       // Only whole minutes count: 59 x 8 = 472. With the seconds included it would come to 479.
       t.Away(59 * 60 + 59);
       return t.Bank();
     },
     "bank 472"},
    {"AwayTenHoursEarnsTheCapOf180Minutes",
     [](RewardsClock& t) {
       t.Away(10 * 3600);
       return t.Bank();
     },
     "bank 1440"},
    {"TwoAbsencesOfFiveHoursBankTheCapTwice",
     [](RewardsClock& t) {
       // The 180-minute cap applies to each absence, not to the bank: five hours earn 180 x 8 =
       // 1440, and the second absence adds the same again.
       t.Away(5 * 3600);
       t.Away(5 * 3600);
       return t.Bank();
     },
     "bank 2880"},
    {"RepeatedFocusGainsBankNothingNew",
     [](RewardsClock& t) {
       // Banking moves the stamp to the present, so the two extra gains find no minutes to pay.
       // Were the stamp left alone, the hour would be paid three times.
       t.Away(3600);
       LifecycleLink::OnGameFocus().Raise(true);
       LifecycleLink::OnGameFocus().Raise(true);
       return t.Bank();
     },
     "bank 480"},
    {"ABankingAdvancesTheStampSoAFocusGainAfterItAddsNothing",
     [](RewardsClock& t) {
       OfflineReward::SetLastUtcDate(DateTime::UtcNow());  // first use: stamps now, banks 0
       t.Hours(2);
       OfflineReward::AddCoinsToBank();  // as if the run started now: two hours
       LifecycleLink::OnGameFocus().Raise(true);
       return t.Bank();
     },
     "bank 960"},
    {"QuitStampsTheTimeLikeAFocusLoss",
     [](RewardsClock& t) {
       // This first use sets the stamp at 10:00. Quitting at 11:00 moves it, so the return at
       // 12:00 pays 60 minutes; without that, the hour of play would count too and the bank would
       // hold 960.
       t.Bank();
       t.Hours(1);  // playing
       LifecycleLink::OnGameQuit().Raise();
       t.Hours(1);
       LifecycleLink::OnGameFocus().Raise(true);
       return t.Bank();
     },
     "bank 480"},
    {"AStampInTheFutureBecomesNowAndEarnsNothing",
     [](RewardsClock& t) {
       // The stamp is half an hour ahead. Pulling it back to the present lets the following hour
       // pay in full, 480; if it were left there, only 30 minutes would count, for 240.
       OfflineReward::SetLastUtcDate(DateTime::UtcNow().AddSeconds(30 * 60));
       OfflineReward::AddCoinsToBank();
       std::string s = t.Bank();
       s += ", stamp " + t.Local(OfflineReward::LastUtcDate());
       t.Hours(1);
       OfflineReward::AddCoinsToBank();
       return s + ", then " + t.Bank();
     },
     "bank 0, stamp 2026-03-02 10:00:00, then bank 480"},
    {"TakingEmptiesTheBankOnce",
     [](RewardsClock& t) {
       t.Away(3600);
       std::string s = std::to_string(OfflineReward::TakeOfflineReward());
       s += " then " + std::to_string(OfflineReward::TakeOfflineReward());
       return s + ", " + t.Bank();
     },
     "480 then 0, bank 0"},
    {"ABankNearTheMaximumStopsThereAndKeepsItsStoredBits",
     [](RewardsClock& t) {
       // Adding 16 would pass the maximum by 10 and wrap to 9. The bank is stored in a signed
       // integer with the same bits, so a full bank reads as -1 there and must be turned back to
       // unsigned on reading.
       OfflineReward::SetOfflineCoinsBank(4294967295u - 6u);
       t.Away(120);  // 16 coins
       std::string s = t.Bank();
       return s + ", stored " +
              std::to_string(foundation::CustomPlayerPrefs::GetInt(OfflineReward::OFFLINE_COINS_BANK));
     },
     "bank 4294967295, stored -1"},
    {"TheDoubledPayoutStopsAtTheMaximum",
     [](RewardsClock& t) {
       // Twice 3000000000 does not fit in 32 bits, so the payout is the maximum, and the bank is
       // emptied all the same.
       OfflineReward::SetOfflineCoinsBank(3000000000u);
       std::string paid = std::to_string(OfflineReward::TakeDoubledOfflineReward());
       return paid + ", " + t.Bank();
     },
     "4294967295, bank 0"},

    // ---- reminders -------------------------------------------------------------------
    {"LeavingAt2000RemindsAt2300AndAt2000NextDay",
     [](RewardsClock& t) {
       // One reminder comes 3 hours after leaving, for the bank, and one 24 hours after, for the
       // gift. Both hours are allowed, so neither moves.
       t.At(2026, 3, 2, 20, 0, 0);
       NotificationManager::Register();
       return t.Reminders();
     },
     "2026-03-02 23:00:00, 2026-03-03 20:00:00"},
    {"LeavingAt2330MovesTheBankReminderTo1030",
     [](RewardsClock& t) {
       // Three hours later is 02:30, in the night. The hour becomes 10 on that same date and the
       // minutes stay, giving 10:30.
       t.At(2026, 3, 2, 23, 30, 0);
       NotificationManager::Register();
       return t.Reminders();
     },
     "2026-03-03 10:30:00, 2026-03-03 23:30:00"},
    {"LeavingAt0715RemindsAt1015TodayAndTomorrow",
     [](RewardsClock& t) {
       // The bank reminder falls on 10:15 and stays. The gift reminder would fall on 07:15 the
       // next day and moves to 10:15.
       t.At(2026, 3, 2, 7, 15, 0);
       NotificationManager::Register();
       return t.Reminders();
     },
     "2026-03-02 10:15:00, 2026-03-03 10:15:00"},
    {"TenOClockStaysAndOneSecondBeforeMovesAnHour",
     [](RewardsClock& t) {
       // Only the hour is tested and replaced; minutes and seconds are kept. So 09:59:59 becomes
       // 10:59:59, while hours from 10 on are left as they are.
       auto at = [](int h, int m, int s) { return DateTime::FromYmd(2026, 3, 2, h, m, s, DateTimeKind::Local); };
       std::string s;
       for (DateTime d : {at(10, 0, 0), at(9, 59, 59), at(0, 0, 0), at(23, 59, 59)})
         s += (s.empty() ? "" : ", ") + t.Local(NotificationManager::VerifyDate(d));
       return s;
     },
     "2026-03-02 10:00:00, 2026-03-02 10:59:59, 2026-03-02 10:00:00, 2026-03-02 23:59:59"},
    {"AFocusLossBanksThroughTheFirstRegisterAndReplacesTheReminders",
     [](RewardsClock& t) {
       // The stamp of the previous run; the bank is not used before the first focus loss.
       foundation::CustomPlayerPrefs::SetDateTime(OfflineReward::LAST_UTC_DATE, DateTime::UtcNow(), false);
       NotificationManager::Init();
       NotificationManager::Init();  // a second controller adds nothing
       t.Hours(1);
       // At 11:00 the hour since the previous run's stamp is banked, 60 x 8 = 480. The loss at
       // 12:00 banks nothing more, since the time between the two was spent in the game.
       LifecycleLink::OnGameFocus().Raise(false);
       t.Hours(1);
       LifecycleLink::OnGameFocus().Raise(false);
       int cancels = 0;
       // Each registration withdraws the earlier reminders once. Two losses give two withdrawals;
       // a second subscription from the repeated Init would have made four.
       for (const auto& c : t.java->Calls()) cancels += c.method == platform::GkLocalNotificationManager::METHOD_CANCEL;
       std::string s = t.Bank();
       // The gift reminder is the last call made, so it shows the newest registration: 12:00 plus
       // 24 hours.
       return s + ", " + std::to_string(cancels) + " withdrawals, last " +
              t.Local(DateTime{DateTime::UnixEpochTicks +
                                   std::get<std::int64_t>(t.java->Calls().back().args[2]) * 10'000,
                               DateTimeKind::Utc});
     },
     "bank 480, 2 withdrawals, last 2026-03-03 12:00:00"},

    // ---- rate request and social offer -----------------------------------------------
    {"TheRateRequestWaitsForTheFifthWonLevelAndNeverReturnsOnceAnswered",
     [](RewardsClock&) {
       std::string s;
       for (std::uint32_t level : {4u, 5u}) {
         Player::SetLevel(level);
         s += RateRequest::IsDue() ? "due " : "not due ";
       }
       // After an answer the request stays away, even at level 9, which is past the threshold of
       // 5.
       RateRequest::Answer(false);
       Player::SetLevel(9);
       return s + (RateRequest::IsDue() ? "due" : "answered");
     },
     "not due due answered"},
    {"TheSocialOfferComesFromTheThirdRunOnceADay",
     [](RewardsClock& t) {
       foundation::CustomPlayerPrefs::SetInt(SocialOffer::SESSIONS_KEY, 1, false);  // one run before
       SocialOffer::CountSession();
       SocialOffer::CountSession();  // counts once per run
       std::string s = std::to_string(SocialOffer::Sessions()) + (SocialOffer::IsDue() ? " due " : " - ");
       // A run is counted once, so the third run is set up by writing the counter directly.
       foundation::CustomPlayerPrefs::SetInt(SocialOffer::SESSIONS_KEY, 3, false);
       s += SocialOffer::IsDue() ? "due " : "- ";
       SocialOffer::MarkShown();
       // The limit is the local calendar day, not 24 hours: the offer returns two seconds later,
       // after midnight. In UTC both moments are still 2 March, so comparing UTC dates would keep
       // it hidden.
       t.At(2026, 3, 2, 23, 59, 59);
       s += SocialOffer::IsDue() ? "due " : "- ";
       t.At(2026, 3, 3, 0, 0, 1);
       return s + (SocialOffer::IsDue() ? "due" : "-");
     },
     "2 - due - due"},
    {"ASocialOfferShownInTheFutureCountsAsToday",
     [](RewardsClock& t) {
       foundation::CustomPlayerPrefs::SetInt(SocialOffer::SESSIONS_KEY, 3, false);
       SocialOffer::MarkShown();
       // The stored day is now in the future. The check treats it as today and the offer can
       // return the next day, 28 February, instead of waiting until 3 March.
       t.Hours(-72);  // the clock set back three days
       std::string s = SocialOffer::IsDue() ? "due" : "-";
       t.Hours(24);
       return s + (SocialOffer::IsDue() ? " due" : " -");
     },
     "- due"},
};

INSTANTIATE_TEST_SUITE_P(Stories, RewardsClockTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClockCase>& i) { return std::string(i.param.name); });

TEST_F(RewardsClock, ACalendarWithoutDaysIsALoadError) {
  // Replaces the fixture's calendar. Putting the empty one is accepted; the error comes when
  // Instance() is asked for it.
  PutAsset<DailyGifts>("Game/DailyGifts", R"({"cycleMultiplier":1.5,"rewardConfig":[],"rewards":[]})");
  EXPECT_THROW((void)DailyGifts::Instance(), engine::LoadError);
}

}  // namespace
}  // namespace game
