// ISO 8601 date-times in the round-trip form: "2026-01-01T12:00:00.0000000Z" for UTC,
// "...+01:00" for local times (the runtime clock's offset at that moment), no suffix for
// unspecified ones.
//   std::string text = ToIso8601(DateTime::UtcNow());
//   std::optional<DateTime> back = ParseIso8601(text);   // the same ticks and kind
// Parsing accepts a date alone ("2026-01-01"), a time to the second with up to seven
// fraction digits, and "Z" or a "+hh:mm"/"-hh:mm" offset (the result is then local).
// Does not do: week dates, ordinal dates, or times without a date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/clock.h"

namespace foundation {

[[nodiscard]] std::string ToIso8601(engine::DateTime value);
// Nothing when the text is not a whole ISO 8601 date or date-time in a valid range.
[[nodiscard]] std::optional<engine::DateTime> ParseIso8601(std::string_view text);

}  // namespace foundation
