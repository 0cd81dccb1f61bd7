/*
 * Runs UintExtension::ToShortFormat over a table of values from zero to the largest 32-bit number,
 * with cases on both sides of each change of suffix.
 */
#include "game/screens/uint_extension.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace game {
namespace {

struct ShortCase {
  std::uint32_t value;
  const char* shown;
};

class ShortFormatTest : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortFormatTest, ShowsAtMostTwoDecimalsAndTheSuffixOfItsRange) {
  EXPECT_EQ(UintExtension::ToShortFormat(GetParam().value), GetParam().shown);
}

// The suffix is chosen from the value before rounding, so 999999 stays in thousands and reads
// 1000K, not 1M. Zeros at the end are dropped: 1500 gives 1.5K.
INSTANTIATE_TEST_SUITE_P(Table, ShortFormatTest,
                         ::testing::Values(ShortCase{0, "0"}, ShortCase{999, "999"}, ShortCase{1000, "1K"},
                                           ShortCase{1500, "1.5K"}, ShortCase{1234, "1.23K"},
                                           // 1.005 is stored as 1.00499...; its digits round up.
                                           ShortCase{1005, "1.01K"}, ShortCase{999999, "1000K"},
                                           ShortCase{1000000, "1M"}, ShortCase{12345678, "12.35M"},
                                           ShortCase{999999999, "1000M"}, ShortCase{1000000000, "1B"},
                                           ShortCase{4294967295u, "4.29B"}));

}  // namespace
}  // namespace game
