/*
 * Thin typed layer over the engine's current preference storage, where the setters write a value
 * and then flush if asked, and the getters put a default in place of an absent entry. Bools pass
 * through the int functions and date-times through the string functions, so those share one
 * storage path. A date-time is packed into one 64-bit number by ToBinary, kept as decimal text and
 * unpacked by FromBinary, which refuses bits that form no valid value. Text that cannot be read is
 * logged and answered with the default, and the stored entry is not touched.
 */
#include "foundation/prefs/custom_player_prefs.h"

#include <charconv>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/preference_storage.h"

namespace foundation {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// The low 62 bits hold the ticks and the top two the kind; neither bit set means Unspecified.
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
constexpr std::uint64_t kUtcBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kLocalBit = std::uint64_t{1} << 63;
// Signed twin of kTicksMask + 1, so it can be added to and subtracted from tick counts that may be
// negative.
constexpr std::int64_t kTicksCeiling = std::int64_t{1} << 62;

engine::PreferenceStorage& Storage() { return engine::PreferenceStorage::Current(); }

// Without the flush the change stays in the storage until a later save.
void SaveIf(bool save) {
  if (save) Storage().Save();
}

std::int64_t OffsetTicksAtUtc(std::int64_t utcTicks) {
  return engine::Runtime::Current().GetClock().UtcOffsetSeconds(utcTicks) * DateTime::TicksPerSecond;
}

// Shortened for the log: stored text can be long.
std::string Excerpt(std::string_view text) {
  constexpr std::size_t kMax = 80;
  if (text.size() <= kMax) return std::string(text);
  return std::string(text.substr(0, kMax)) + "...";
}

}  // namespace

void CustomPlayerPrefs::SetBool(std::string_view key, bool value, bool isSaveImmediately) {
  SetInt(key, value ? BOOL_TRUE_INT_VALUE : BOOL_FALSE_INT_VALUE, isSaveImmediately);
}

void CustomPlayerPrefs::SetInt(std::string_view key, int value, bool isSaveImmediately) {
  Storage().SetInt(key, value);
  SaveIf(isSaveImmediately);
}

void CustomPlayerPrefs::SetFloat(std::string_view key, float value, bool isSaveImmediately) {
  Storage().SetFloat(key, value);
  SaveIf(isSaveImmediately);
}

void CustomPlayerPrefs::SetString(std::string_view key, std::string_view value, bool isSaveImmediately) {
  Storage().SetString(key, value);
  SaveIf(isSaveImmediately);
}

void CustomPlayerPrefs::SetDateTime(std::string_view key, DateTime value, bool isSaveImmediately) {
  SetString(key, std::to_string(ToBinary(value)), isSaveImmediately);
}

bool CustomPlayerPrefs::GetBool(std::string_view key) { return GetInt(key) == BOOL_TRUE_INT_VALUE; }

// The default covers only an absent key: a stored 2 reads as false even when defaultValue is true.
bool CustomPlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
  return GetInt(key, defaultValue ? BOOL_TRUE_INT_VALUE : BOOL_FALSE_INT_VALUE) == BOOL_TRUE_INT_VALUE;
}

int CustomPlayerPrefs::GetInt(std::string_view key) { return GetInt(key, DEFAULT_INT_VALUE); }

int CustomPlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return Storage().TryGetInt(key).value_or(defaultValue);
}

float CustomPlayerPrefs::GetFloat(std::string_view key) { return GetFloat(key, DEFAULT_FLOAT_VALUE); }

float CustomPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Storage().TryGetFloat(key).value_or(defaultValue);
}

std::string CustomPlayerPrefs::GetString(std::string_view key) { return GetString(key, DEFAULT_STRING); }

std::string CustomPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* s = Storage().TryGetString(key);
  return s ? *s : std::string(defaultValue);
}

DateTime CustomPlayerPrefs::GetDateTime(std::string_view key) { return GetDateTime(key, DEFAULT_DATE_TIME); }

DateTime CustomPlayerPrefs::GetDateTime(std::string_view key, DateTime defaultValue) {
  std::string text = GetString(key);
  // Empty text counts as absent and is not logged; a stored default date-time is the text "0", so
  // it still reads back as a value.
  if (text.empty()) return defaultValue;
  std::int64_t binary = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), binary);
  // Both checks are needed: a number too large for 64 bits sets ec, while "12abc" parses as 12 and
  // is caught only because end stops before the text does.
  if (ec != std::errc() || end != text.data() + text.size()) {
    LogUnreadable(key, "date-time", "'" + Excerpt(text) + "' is not a 64-bit decimal integer");
    return defaultValue;
  }
  auto value = FromBinary(binary);
  if (!value) {
    LogUnreadable(key, "date-time", text + " is no valid date-time");
    return defaultValue;
  }
  return *value;
}

bool CustomPlayerPrefs::HasKey(std::string_view key) { return Storage().HasKey(key); }

void CustomPlayerPrefs::DeleteKey(std::string_view key) {
  Storage().DeleteKey(key);
  Storage().Save();
}

void CustomPlayerPrefs::DeleteAll() {
  Storage().DeleteAll();
  Storage().Save();
}

void CustomPlayerPrefs::Save() { Storage().Save(); }

bool CustomPlayerPrefs::SaveFailing() { return Storage().SaveFailing(); }

std::int64_t CustomPlayerPrefs::ToBinary(DateTime value) {
  switch (value.kind) {
    case DateTimeKind::Utc:
      return static_cast<std::int64_t>(static_cast<std::uint64_t>(value.ticks) | kUtcBit);
    case DateTimeKind::Local: {
      // The UTC instant, with the offset valid at that instant: first guess from the local
      // ticks, then again from the UTC ticks that guess gives (moves across a DST change).
      std::int64_t utc = value.ticks - OffsetTicksAtUtc(value.ticks);
      // With +1 h before a change at 01:00 UTC and +2 h after, local 01:30 first gives 23:30 UTC
      // of the day before; the offset there is +1 h, so the result is 00:30 UTC.
      utc = value.ticks - OffsetTicksAtUtc(utc);
      // Local 01:00 on the first day at +2 h is one hour below zero; adding 2^62 keeps it within
      // the tick bits, and FromBinary subtracts it again.
      if (utc < 0) utc += kTicksCeiling;
      // Bit 63 is the sign bit, so local times are stored as negative decimal numbers.
      return static_cast<std::int64_t>((static_cast<std::uint64_t>(utc) & kTicksMask) | kLocalBit);
    }
    case DateTimeKind::Unspecified:
      break;
  }
  return value.ticks;
}

std::optional<DateTime> CustomPlayerPrefs::FromBinary(std::int64_t binary) {
  auto bits = static_cast<std::uint64_t>(binary);
  auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
  std::uint64_t kind = bits & (kUtcBit | kLocalBit);
  if (kind == kLocalBit) {
    // Negative UTC instants (local times just after the minimum) were stored near the top.
    if (ticks > kTicksCeiling - DateTime::TicksPerDay) ticks -= kTicksCeiling;
    // Only the offset lookup uses the clamped instant; the sum below needs the real ticks,
    // negative ones included.
    std::int64_t atUtc = ticks < 0 ? 0 : (ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks);
    std::int64_t local = ticks + OffsetTicksAtUtc(atUtc);
    // A time of day just after the minimum in a zone further west wraps within the day.
    if (local < 0) local += DateTime::TicksPerDay;
    // One day may not be enough: 23 h below zero at -5 h gives -28 h, then -4 h after the wrap,
    // which is refused.
    if (local < 0 || local > DateTime::MaxTicks) return std::nullopt;
    return DateTime{local, DateTimeKind::Local};
  }
  // Both kind bits together are a pattern ToBinary does not write. The ticks cannot be negative
  // here, since the mask cleared the top bits, so the upper bound is enough.
  if (kind == (kUtcBit | kLocalBit) || ticks > DateTime::MaxTicks) return std::nullopt;
  return DateTime{ticks, kind == kUtcBit ? DateTimeKind::Utc : DateTimeKind::Unspecified};
}

// Holds the part of ParseObject that does not depend on the record type; the key serves only the
// log message.
bool CustomPlayerPrefs::ParseJson(std::string_view key, std::string_view text, engine::Json& out) {
  if (engine::ParseJsonSafely(text, out)) return true;
  LogUnreadable(key, "object", "'" + Excerpt(text) + "' is not JSON (or too large or deep)");
  return false;
}

void CustomPlayerPrefs::LogUnreadable(std::string_view key, std::string_view what, std::string_view why) {
  engine::Log::Warning("CustomPlayerPrefs: key '" + std::string(key) + "' holds an unreadable " + std::string(what) +
                       ": " + std::string(why) + "; it reads as absent");
}

}  // namespace foundation
