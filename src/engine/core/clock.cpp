/*
 * Converts between 100 ns tick counts and calendar dates, and reads the present moment and the
 * local offset through the current runtime's Clock. Date getters turn ticks into days since 1970
 * and then into a year, month and day, while time getters work on the remainder within the day.
 * The factories and the Add and To conversions clamp their results to 0..MaxTicks. RunClock
 * depends on the runtime in turn, deriving its moment from the runtime's elapsed real time.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/runtime.h"

namespace engine {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last, where it shifts no other month.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March is month 0 and January month 10. For 1970-01-01, y is 1969 and doy is (1530 + 2) / 5 =
  // 306; doe becomes 135080, and 4 * 146097 + 135080 - 719468 gives day 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  int y;
  unsigned m, d;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first to round the 400-year era
  // down and keep doe in 0..146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes 146096
  // - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp + (mp < 10 ? 3 : -9);
  return {static_cast<int>(y + (m <= 2)), m, d};
}

// Rounds toward negative infinity: -1 / 10 gives -1 where plain division gives 0, so moments
// before 1970 fall in the right day or second.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

Civil CivilOf(std::int64_t ticks) {
  std::int64_t days = FloorDiv(ticks - DateTime::UnixEpochTicks, DateTime::TicksPerDay);
  return CivilFromDays(days);
}

// Tick 0 is a midnight, so the remainder is the time of day without any epoch shift; a negative
// one is moved into 0..TicksPerDay - 1.
std::int64_t TickOfDay(std::int64_t ticks) {
  std::int64_t r = ticks % DateTime::TicksPerDay;
  return r < 0 ? r + DateTime::TicksPerDay : r;
}

std::int64_t ClampTicks(std::int64_t t) { return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t); }

}  // namespace

// The day is simply added to the month's start, so 32 January comes out as 1 February; hours,
// minutes and seconds carry over in the same way.
DateTime DateTime::FromYmd(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  std::int64_t t = UnixEpochTicks + days * TicksPerDay +
                   (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * TicksPerSecond;
  return {ClampTicks(t), kind};
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds, DateTimeKind kind) {
  return {ClampTicks(UnixEpochTicks + seconds * TicksPerSecond), kind};
}

DateTime DateTime::UtcNow() { return {Runtime::Current().GetClock().UtcNowTicks(), DateTimeKind::Utc}; }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

int DateTime::Year() const { return CivilOf(ticks).y; }
int DateTime::Month() const { return static_cast<int>(CivilOf(ticks).m); }
int DateTime::Day() const { return static_cast<int>(CivilOf(ticks).d); }
int DateTime::Hour() const { return static_cast<int>(TickOfDay(ticks) / (3600 * TicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(TickOfDay(ticks) / (60 * TicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(TickOfDay(ticks) / TicksPerSecond % 60); }
// Day 0, 0001-01-01, is a Monday, hence the 1 added for a week that starts with Sunday as 0.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks / TicksPerDay + 1) % 7); }
DateTime DateTime::Date() const { return {ticks - TickOfDay(ticks), kind}; }
std::int64_t DateTime::UnixSeconds() const { return FloorDiv(ticks - UnixEpochTicks, TicksPerSecond); }
// The fraction of a second is kept down to whole ticks: 0.25 adds 2,500,000.
DateTime DateTime::AddSeconds(double s) const {
  return {ClampTicks(ticks + static_cast<std::int64_t>(s * static_cast<double>(TicksPerSecond))), kind};
}
DateTime DateTime::AddTicks(std::int64_t t) const { return {ClampTicks(ticks + t), kind}; }

DateTime DateTime::ToUniversalTime() const {
  if (kind == DateTimeKind::Utc) return *this;
  const Clock& c = Runtime::Current().GetClock();
  // The offset at the local moment: first guess with the local ticks, then refine.
  std::int64_t off = c.UtcOffsetSeconds(ticks);
  // The clock wants a UTC moment, but only local ticks are known at first. If the offset goes from
  // +1 h to +2 h at 01:00 UTC, local 01:30 first finds +2 h; asking again at 23:30 UTC finds +1 h,
  // and the result is 00:30 UTC.
  off = c.UtcOffsetSeconds(ticks - off * TicksPerSecond);
  return {ClampTicks(ticks - off * TicksPerSecond), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
  if (kind == DateTimeKind::Local) return *this;
  std::int64_t off = Runtime::Current().GetClock().UtcOffsetSeconds(ticks);
  return {ClampTicks(ticks + off * TicksPerSecond), DateTimeKind::Local};
}

std::string DateTime::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(), Second());
  return buf;
}

std::int64_t SystemClock::UtcNowTicks() const {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // The system clock counts from 1970 in a unit that varies by platform, so it goes through
  // nanoseconds before becoming ticks.
  return DateTime::UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

std::int64_t SystemClock::UtcOffsetSeconds(std::int64_t utcTicks) const {
  std::time_t t = static_cast<std::time_t>((utcTicks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond);
  std::tm local{};
  // When the time cannot be converted, local time equals UTC.
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

std::int64_t RunClock::UtcNowTicks() const {
  Runtime* rt = Runtime::CurrentOrNull();
  // Without a current runtime the clock stands at its start moment.
  double seconds = rt ? rt->GetTime().realtime : 0.0;
  return start + static_cast<std::int64_t>(seconds * static_cast<double>(DateTime::TicksPerSecond));
}

}  // namespace engine
