/*
 * Checks conversion between DateTime and ISO 8601 text in both directions. The fixture's clock
 * sets the local offset, which decides the suffix of local times and the result of parsing a text
 * with an offset.
 */
#include "foundation/utils/iso_date.h"

#include <gtest/gtest.h>

#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

class IsoDateTest : public pinata_testing::RuntimeTest {};

TEST_F(IsoDateTest, EveryKindRoundTripsThroughItsText) {
  // -(18000 + 1800) = -19800 s, written as -05:30. The half hour shows that minutes are handled
  // and the sign covers both parts.
  Clock().SetOffsetSeconds(-(5 * 3600 + 30 * 60));
  // One tick is 100 ns, the last of the seven fraction digits, so any rounding on the way would
  // show.
  const DateTime base = DateTime::FromYmd(2026, 12, 24, 21, 5, 9).AddTicks(1);
  const std::pair<DateTime, const char*> cases[] = {
      {DateTime{base.ticks, DateTimeKind::Utc}, "2026-12-24T21:05:09.0000001Z"},
      {DateTime{base.ticks, DateTimeKind::Local}, "2026-12-24T21:05:09.0000001-05:30"},
      {DateTime{base.ticks, DateTimeKind::Unspecified}, "2026-12-24T21:05:09.0000001"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(ToIso8601(value), text);
    auto back = ParseIso8601(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(back->ticks, value.ticks) << text;
    EXPECT_EQ(back->kind, value.kind) << text;
  }
}

TEST_F(IsoDateTest, OffsetsGiveTheSameInstantInLocalTime) {
  Clock().SetOffsetSeconds(3600);
  auto t = ParseIso8601("2026-01-01T10:00:00+03:00");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->kind, DateTimeKind::Local);
  // 10:00 at +03:00 is 07:00 UTC, held as 08:00 local under the one-hour offset.
  EXPECT_EQ(t->ToUniversalTime(), DateTime::FromYmd(2026, 1, 1, 7, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(ParseIso8601("2026-01-01"), DateTime::FromYmd(2026, 1, 1));
  // Digits past the seventh are cut, not rounded: .123456789 gives 1234567 ticks, not 1234568.
  EXPECT_EQ(ParseIso8601("2026-01-01T00:00:00.123456789Z")->ticks, DateTime::FromYmd(2026, 1, 1).ticks + 1234567);
}

TEST_F(IsoDateTest, TextsThatAreNoWholeDateAreRefused) {
  // Among these are days missing from the calendar (2025 is no leap year), hour 24, absent
  // seconds, a one-digit offset, trailing text, a dot without digits and year 0.
  for (const char* text : {"", "hello", "2026-02-30", "2025-02-29T00:00:00Z", "2026-1-1", "2026-01-01T24:00:00",
                           "2026-01-01T10:00", "2026-01-01T10:00:00+5", "2026-01-01T10:00:00Zjunk",
                           "2026-01-01T10:00:00.Z", "2026-01-01 10:00:00", "0000-01-01"})
    EXPECT_FALSE(ParseIso8601(text).has_value()) << text;
}

}  // namespace
}  // namespace foundation
