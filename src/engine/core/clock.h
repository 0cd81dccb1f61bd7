// Wall-clock time: UTC now and the local offset, behind an injectable Clock.
//   DateTime now = DateTime::Now();  // local, from Runtime::Current().GetClock()
// Ticks are 100 ns since 0001-01-01 00:00 (proleptic Gregorian), the common binary form.
// Tests install a FakeClock to move the date and the time zone.
// Does not do: calendars other than Gregorian, leap seconds.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerDay = 86400 * TicksPerSecond;
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

  std::int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  static DateTime FromYmd(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromUnixSeconds(std::int64_t seconds, DateTimeKind kind = DateTimeKind::Utc);
  // From the runtime's clock.
  static DateTime UtcNow();
  static DateTime Now();

  [[nodiscard]] int Year() const;
  [[nodiscard]] int Month() const;
  [[nodiscard]] int Day() const;
  [[nodiscard]] int Hour() const;
  [[nodiscard]] int Minute() const;
  [[nodiscard]] int Second() const;
  [[nodiscard]] int DayOfWeek() const;  // 0 = Sunday
  [[nodiscard]] DateTime Date() const;  // midnight of the same day, same kind
  [[nodiscard]] std::int64_t UnixSeconds() const;  // of the ticks as if UTC
  [[nodiscard]] DateTime AddSeconds(double s) const;
  [[nodiscard]] DateTime AddTicks(std::int64_t t) const;
  // Local <-> UTC with the runtime clock's offset at that moment; Unspecified counts as
  // local for ToUniversal and as UTC for ToLocal, as the platform does.
  [[nodiscard]] DateTime ToUniversalTime() const;
  [[nodiscard]] DateTime ToLocalTime() const;
  // "2026-12-23 13:49:15"
  [[nodiscard]] std::string ToString() const;

  bool operator==(const DateTime& o) const { return ticks == o.ticks; }
  auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual std::int64_t UtcNowTicks() const = 0;
  // Seconds to add to UTC to get local time at the given UTC moment.
  [[nodiscard]] virtual std::int64_t UtcOffsetSeconds(std::int64_t utcTicks) const = 0;
};

// The machine's clock and time zone (TZ).
class SystemClock final : public Clock {
 public:
  [[nodiscard]] std::int64_t UtcNowTicks() const override;
  [[nodiscard]] std::int64_t UtcOffsetSeconds(std::int64_t utcTicks) const override;
};

// A clock tests set: a fixed UTC moment and a fixed offset.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime utc = DateTime::FromYmd(2026, 1, 1, 12, 0, 0, DateTimeKind::Utc),
                     std::int64_t offsetSeconds = 0)
      : utcTicks(utc.ticks), offset(offsetSeconds) {}
  [[nodiscard]] std::int64_t UtcNowTicks() const override { return utcTicks; }
  [[nodiscard]] std::int64_t UtcOffsetSeconds(std::int64_t) const override { return offset; }
  void SetUtc(DateTime utc) { utcTicks = utc.ticks; }
  // Sets the clock so that local time reads `local`.
  void SetLocal(DateTime local) { utcTicks = local.ticks - offset * DateTime::TicksPerSecond; }
  void SetOffsetSeconds(std::int64_t s) { offset = s; }
  void AdvanceSeconds(double s) { utcTicks += static_cast<std::int64_t>(s * DateTime::TicksPerSecond); }

 private:
  std::int64_t utcTicks;
  std::int64_t offset;
};

// A clock that starts at a fixed UTC moment and runs with the current runtime's real
// time (Time::RealtimeSinceStartup), so simulations and recorded sessions see the same
// dates every time they run, however fast the frames go.
class RunClock final : public Clock {
 public:
  explicit RunClock(DateTime startUtc, std::int64_t offsetSeconds = 0) : start(startUtc.ticks), offset(offsetSeconds) {}
  [[nodiscard]] std::int64_t UtcNowTicks() const override;
  [[nodiscard]] std::int64_t UtcOffsetSeconds(std::int64_t) const override { return offset; }
  [[nodiscard]] std::int64_t StartTicks() const { return start; }

 private:
  std::int64_t start;
  std::int64_t offset;
};

}  // namespace engine
