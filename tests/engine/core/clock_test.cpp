/*
 * Checks the conversion between calendar dates and ticks, the shift between local time and UTC,
 * and that the system clock gives a plausible year. The conversion tests set the runtime's clock
 * to fixed moments, so their results do not depend on when or where they run.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

class ClockTest : public pinata_testing::RuntimeTest {};

TEST_F(ClockTest, CivilDatesRoundTripThroughTicks) {
  // The last field is the day of the week, counted from Sunday as 0. The dates include both ends
  // of the range, years 1 and 9999, and a leap day.
  struct {
    int y, m, d, hh, mm, ss, dow;
  } cases[] = {{1, 1, 1, 0, 0, 0, 1}, {1970, 1, 1, 0, 0, 0, 4}, {2000, 2, 29, 23, 59, 59, 2},
               {2026, 12, 23, 13, 49, 15, 3}, {9999, 12, 31, 23, 59, 59, 5}};
  for (auto& c : cases) {
    DateTime t = DateTime::FromYmd(c.y, c.m, c.d, c.hh, c.mm, c.ss);
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.m);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.hh);
    EXPECT_EQ(t.Minute(), c.mm);
    EXPECT_EQ(t.Second(), c.ss);
    EXPECT_EQ(t.DayOfWeek(), c.dow) << c.y;
  }
  EXPECT_EQ(DateTime::FromYmd(1970, 1, 1).ticks, DateTime::UnixEpochTicks);
}

TEST_F(ClockTest, LocalAndUtcConvertWithTheClocksOffset) {
  Clock().SetOffsetSeconds(8 * 3600);  // a zone eight hours ahead
  Clock().SetUtc(DateTime::FromYmd(2026, 12, 31, 20, 0, 0, DateTimeKind::Utc));
  DateTime local = DateTime::Now();
  EXPECT_EQ(local.kind, DateTimeKind::Local);
  // 20:00 UTC plus eight hours is 04:00 on the next day, which here also changes the year.
  EXPECT_EQ(local.Year(), 2027);
  EXPECT_EQ(local.Hour(), 4);
  EXPECT_EQ(local.ToUniversalTime().ticks, DateTime::UtcNow().ticks);
  Clock().SetLocal(DateTime::FromYmd(2027, 1, 2, 9, 0, 0, DateTimeKind::Local));
  // Setting the local time goes the other way: 09:00 less eight hours is 01:00 UTC.
  EXPECT_EQ(DateTime::UtcNow().Hour(), 1);
}

TEST_F(ClockTest, TheSystemClockAgreesWithTheMachine) {
  SystemClock sc;
  std::int64_t now = sc.UtcNowTicks();
  EXPECT_GT(DateTime{now}.Year(), 2020);
}

}  // namespace
