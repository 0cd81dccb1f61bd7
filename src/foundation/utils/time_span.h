// A span of time in 100 ns ticks (the unit of engine::DateTime), with its components and
// the clock-style texts the screens show.
//   TimeSpan left = TimeSpan::Between(DateTime::Now(), nextGift);
//   label = TimeSpanExtension::ToHHMMSS(left);   // "03:07:59"; "00:00:00" when due
// Components are those of the span, truncated towards zero: Hours() is 0..23 (days are not
// added), Minutes() 0..59. A negative span has negative components.
// Does not do: calendars (months, years) or culture-specific texts.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "engine/core/clock.h"

namespace foundation {

struct TimeSpan {
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

  std::int64_t ticks = 0;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t t) : ticks(t) {}
  constexpr TimeSpan(int hours, int minutes, int seconds)
      : ticks(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds)
      : ticks(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}

  // Rounded to the nearest tick.
  [[nodiscard]] static TimeSpan FromSeconds(double s);
  [[nodiscard]] static TimeSpan FromMinutes(double m) { return FromSeconds(m * 60.0); }
  [[nodiscard]] static TimeSpan FromHours(double h) { return FromSeconds(h * 3600.0); }
  [[nodiscard]] static TimeSpan FromDays(double d) { return FromSeconds(d * 86400.0); }
  // `to` - `from`, by ticks (kinds are not converted).
  [[nodiscard]] static constexpr TimeSpan Between(engine::DateTime from, engine::DateTime to) {
    return TimeSpan(to.ticks - from.ticks);
  }

  [[nodiscard]] constexpr int Days() const { return static_cast<int>(ticks / TicksPerDay); }
  [[nodiscard]] constexpr int Hours() const { return static_cast<int>(ticks / TicksPerHour % 24); }
  [[nodiscard]] constexpr int Minutes() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
  [[nodiscard]] constexpr int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
  [[nodiscard]] constexpr int Milliseconds() const { return static_cast<int>(ticks / TicksPerMillisecond % 1000); }
  [[nodiscard]] constexpr double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
  [[nodiscard]] constexpr double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
  [[nodiscard]] constexpr double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
  [[nodiscard]] constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks + o.ticks); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks - o.ticks); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks); }
  constexpr bool operator==(const TimeSpan&) const = default;
  constexpr auto operator<=>(const TimeSpan&) const = default;
};

// A moment moved by a span.
[[nodiscard]] inline engine::DateTime operator+(engine::DateTime t, TimeSpan s) { return t.AddTicks(s.ticks); }
[[nodiscard]] inline engine::DateTime operator-(engine::DateTime t, TimeSpan s) { return t.AddTicks(-s.ticks); }

class TimeSpanExtension {
 public:
  // "{0:D2}:{1:D2}:{2:D2}" of hours (0..23), minutes, seconds; "00:00:00" for a span <= 0.
  [[nodiscard]] static std::string ToHHMMSS(TimeSpan span);
  // "{0:D2}:{1:D2}" of hours (0..23) and minutes; "00:00" for a span <= 0.
  [[nodiscard]] static std::string ToHHMM(TimeSpan span);
  // "{0:D2}:{1:D2}" of minutes (0..59) and seconds; "00:00" for a span <= 0.
  [[nodiscard]] static std::string ToMMSS(TimeSpan span);
};

}  // namespace foundation
