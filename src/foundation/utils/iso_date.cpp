/*
 * Converts date-times to ISO 8601 text and back. Writing prints the clock fields and the
 * sub-second ticks, then picks the suffix from the kind. Parsing moves one cursor, pos, through
 * the text: Digits and Expect advance it only on a match, and any failure gives up with nullopt.
 * Ranges are checked before a DateTime is built, and text left over after a complete form is
 * rejected.
 */
#include "foundation/utils/iso_date.h"

#include <cstdio>
#include <cstdlib>

namespace foundation {

using engine::DateTime;
using engine::DateTimeKind;

std::string ToIso8601(DateTime value) {
  char buf[48];
  const std::int64_t fraction = value.ticks % DateTime::TicksPerSecond;
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", value.Year(), value.Month(),
                        value.Day(), value.Hour(), value.Minute(), value.Second(), static_cast<long long>(fraction));
  std::string text(buf, static_cast<std::size_t>(n));
  if (value.kind == DateTimeKind::Utc) return text + "Z";
  if (value.kind == DateTimeKind::Local) {
    // The offset is the local reading minus the UTC reading of the same moment. The sign is taken
    // off before splitting, so -90 minutes becomes "-01:30" and not two negative parts.
    std::int64_t offsetMinutes = (value.ticks - value.ToUniversalTime().ticks) / (60 * DateTime::TicksPerSecond);
    char sign = offsetMinutes < 0 ? '-' : '+';
    if (offsetMinutes < 0) offsetMinutes = -offsetMinutes;
    std::snprintf(buf, sizeof buf, "%c%02lld:%02lld", sign, static_cast<long long>(offsetMinutes / 60),
                  static_cast<long long>(offsetMinutes % 60));
    text += buf;
  }
  return text;
}

namespace {

// Reads exactly `digits` decimal digits at `pos`.
bool Digits(std::string_view s, std::size_t& pos, int digits, int& out) {
  if (pos + static_cast<std::size_t>(digits) > s.size()) return false;
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    char c = s[pos + static_cast<std::size_t>(i)];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  pos += static_cast<std::size_t>(digits);
  out = v;
  return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The table lookup needs a month of 1 to 12; ParseIso8601 tests the month first and relies on
  // short-circuiting to keep bad ones out.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<DateTime> ParseIso8601(std::string_view s) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(s, pos, 4, year) || !Expect(s, pos, '-') || !Digits(s, pos, 2, month) || !Expect(s, pos, '-') ||
      !Digits(s, pos, 2, day))
    return std::nullopt;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (pos == s.size()) return DateTime::FromYmd(year, month, day);
  if (!Expect(s, pos, 'T') || !Digits(s, pos, 2, hour) || !Expect(s, pos, ':') || !Digits(s, pos, 2, minute) ||
      !Expect(s, pos, ':') || !Digits(s, pos, 2, second))
    return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::int64_t fraction = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Digits past the seventh are consumed but dropped, not rounded, since a tick is the
      // smallest unit kept.
      if (digits < 7) fraction = fraction * 10 + (s[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    // Scales a short fraction up to ticks: ".5" reads as 5 with one digit, and six multiplications
    // make it 5000000.
    for (int i = digits; i < 7; ++i) fraction *= 10;
  }
  DateTime t = DateTime::FromYmd(year, month, day, hour, minute, second).AddTicks(fraction);
  if (pos == s.size()) return t;
  if (s[pos] == 'Z' && pos + 1 == s.size()) return DateTime{t.ticks, DateTimeKind::Utc};
  if (s[pos] != '+' && s[pos] != '-') return std::nullopt;
  const bool negative = s[pos] == '-';
  ++pos;
  int offHours = 0, offMinutes = 0;
  if (!Digits(s, pos, 2, offHours) || !Expect(s, pos, ':') || !Digits(s, pos, 2, offMinutes) || pos != s.size() ||
      offHours > 14 || offMinutes > 59)
    return std::nullopt;
  std::int64_t offsetTicks = (static_cast<std::int64_t>(offHours) * 60 + offMinutes) * 60 * DateTime::TicksPerSecond;
  // The written time is ahead of UTC by a positive offset, so the offset is subtracted:
  // 12:00+01:00 is 11:00 UTC, and 12:00-01:00 is 13:00 UTC.
  DateTime utc{t.ticks - (negative ? -offsetTicks : offsetTicks), DateTimeKind::Utc};
  // Applying the offset can push a date at either end of the calendar out of the tick range, even
  // though its fields were valid.
  if (utc.ticks < 0 || utc.ticks > DateTime::MaxTicks) return std::nullopt;
  // The moment is kept but the written offset is not: the result carries the runtime clock's own
  // local time.
  return utc.ToLocalTime();
}

}  // namespace foundation
