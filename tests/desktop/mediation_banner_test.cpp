/*
 * Checks the pixel rectangle that a banner gets for a given screen, safe area and requested size.
 * Each case carries its inputs and the expected result, and one parameterised test runs them all.
 * Banner sizes are given in dp, and the expected numbers follow a scale of the screen's shorter
 * side divided by 360.
 */
#include "desktop/mediation_banner.h"

#include <gtest/gtest.h>

namespace {

using desktop::BannerFit;
using desktop::BannerPlace;
using engine::Rect;

// The name becomes part of the test's name, so it must be unique and hold only characters that
// GoogleTest accepts there.
struct PlaceCase {
  const char* name;
  engine::Vector2 screen;
  Rect safeArea;
  desktop::BannerSpec spec;
  Rect expected;  // pixels, y up
};

class BannerPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BannerPlacement, LandsWhereThePhoneWouldShowIt) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(desktop::PlaceBanner(c.screen, c.safeArea, c.spec), c.expected);
}

// A Smart case passes an empty size because the fit picks the banner, and a FullWidth case passes
// width 0 because the area decides it.
desktop::BannerSpec Spec(engine::Vector2 dp, BannerFit fit, BannerPlace place, bool safe = true) {
  desktop::BannerSpec s;
  s.size = dp;
  s.fit = fit;
  s.position = place;
  s.insideSafeArea = safe;
  return s;
}

// 1080 x 1920 is 3 px per dp; the safe area leaves 120 px at the bottom and 120 px at the top.
constexpr engine::Vector2 kPhone{1080, 1920};
// The usable band runs from y = 120 to 120 + 1680 = 1800, so a banner 150 px high at its top
// starts at 1650.
constexpr Rect kNotched{0, 120, 1080, 1680};
// Top right: 320 x 50 dp at 3 px is 960 x 150, so x = 1080 - 960 = 120. Wide screen: 728 dp * 1000
// / 360 gives 2022 px after rounding, centred at 589. Too large: at 1.5 px per dp the banner would
// be 1092 x 135; only the width is cut to 540, and the height stays 135.
INSTANTIATE_TEST_SUITE_P(Cases, BannerPlacement,
                         ::testing::Values(PlaceCase{"TopRightInsideTheNotch",
                                                     kPhone,
                                                     kNotched,
                                                     Spec({320, 50}, BannerFit::Fixed, BannerPlace::TopRight),
                                                     {120, 1650, 960, 150}},
                                           PlaceCase{"BottomLeftIgnoringTheSafeArea",
                                                     kPhone,
                                                     kNotched,
                                                     Spec({300, 250}, BannerFit::Fixed, BannerPlace::BottomLeft, false),
                                                     {0, 0, 900, 750}},
                                           PlaceCase{"FullWidthSpansTheSafeArea",
                                                     kPhone,
                                                     {30, 120, 1020, 1680},
                                                     Spec({0, 50}, BannerFit::FullWidth, BannerPlace::Top),
                                                     {30, 1650, 1020, 150}},
                                           PlaceCase{"SmartOnAPhoneIsTheSmallBanner",
                                                     kPhone,
                                                     kNotched,
                                                     Spec({}, BannerFit::Smart, BannerPlace::Bottom),
                                                     {60, 120, 960, 150}},
                                           // 2.78 px per dp: 1152 dp across, room for the 728 dp leaderboard.
                                           PlaceCase{"SmartOnAWideScreenIsTheLeaderboard",
                                                     {3200, 1000},
                                                     {0, 0, 3200, 1000},
                                                     Spec({}, BannerFit::Smart, BannerPlace::Bottom),
                                                     {589, 0, 2022, 250}},
                                           PlaceCase{"TooLargeShrinksToTheArea",
                                                     {540, 960},
                                                     {0, 0, 540, 960},
                                                     Spec({728, 90}, BannerFit::Fixed, BannerPlace::Bottom),
                                                     {0, 0, 540, 135}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
