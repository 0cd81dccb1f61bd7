/*
 * Turns JSON text from the Java half into checked values. ParseAnswer bounds and parses a whole
 * answer, the ReadField overloads take typed members out of the parsed object, and two helpers
 * bring 64-bit numbers into the range of a date-time or a 32-bit integer. The field readers write
 * their output only on success, so a caller can preset defaults, and nothing here keeps state
 * between calls.
 */
#include "platform/social/gk_social_answers.h"

#include <limits>

#include "engine/core/assets.h"
#include "engine/core/log.h"

namespace platform {

bool ParseAnswer(std::string_view module, std::string_view what, std::string_view text, engine::Json& out,
                 std::size_t maxBytes, int maxDepth) {
  // Checked ahead of the parser so that an oversized answer gets its own log line with both sizes;
  // text that is too deep or malformed shares the other message.
  if (text.size() > maxBytes) {
    engine::Log::Warning(std::string(module) + ": " + std::string(what) + " of " + std::to_string(text.size()) +
                         " bytes is over the limit of " + std::to_string(maxBytes) + "; ignored");
    return false;
  }
  if (!engine::ParseJsonSafely(text, out, maxBytes, maxDepth)) {
    engine::Log::Warning(std::string(module) + ": " + std::string(what) + " is not readable JSON; ignored");
    return false;
  }
  return true;
}

bool ReadField(const engine::Json& object, const char* name, std::string& out) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool ReadField(const engine::Json& object, const char* name, std::int64_t& out) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return true;
  if (it->is_number_unsigned()) {
    auto v = it->get<std::uint64_t>();
    // From 9223372036854775808 upwards the value does not fit the signed type, so the member is
    // refused and not wrapped.
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(v);
    return true;
  }
  if (!it->is_number_integer()) return false;
  out = it->get<std::int64_t>();
  return true;
}

bool ReadField(const engine::Json& object, const char* name, std::int32_t& out) {
  // Starting from `out` lets an absent member pass the range test and write the same value back.
  std::int64_t wide = out;
  if (!ReadField(object, name, wide)) return false;
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(wide);
  return true;
}

engine::DateTime DateFromUnixMillis(std::int64_t millis) {
  constexpr std::int64_t kTicksPerMilli = 10'000;
  constexpr std::int64_t kMinMillis = -engine::DateTime::UnixEpochTicks / kTicksPerMilli;
  constexpr std::int64_t kMaxMillis = (engine::DateTime::MaxTicks - engine::DateTime::UnixEpochTicks) / kTicksPerMilli;
  // Clamping comes before the multiplication, which could otherwise overflow 64 bits. An input of
  // 1500 gives 15,000,000 ticks past the epoch.
  if (millis < kMinMillis) millis = kMinMillis;
  if (millis > kMaxMillis) millis = kMaxMillis;
  return engine::DateTime{engine::DateTime::UnixEpochTicks + millis * kTicksPerMilli, engine::DateTimeKind::Utc};
}

// For example, 3000000000 becomes 2147483647.
std::int32_t SaturateToInt32(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace platform
