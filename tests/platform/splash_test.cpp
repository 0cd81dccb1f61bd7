/*
 * Tests how a loader picture is chosen for a screen and scaled to cover it. The choice weighs the
 * ratio of the sides first, in either orientation, and then the size; the scale is the number by
 * which the picture's sides are divided. Most cases use made-up entries, while the last test loads
 * the pictures listed in the settings.
 */
#include "platform/splash.h"

#include <gtest/gtest.h>

#include "platform/register.h"
#include "testing/runtime_fixture.h"

namespace {

using platform::GkSplashManager;
using platform::SplashInfo;

// The name is built from the size, as in "loader_640x960", so the log check in BestFit can tell
// the entries apart.
SplashInfo Entry(int w, int h) { return {"loader_" + std::to_string(w) + "x" + std::to_string(h), w, h}; }

struct FitCase {
  const char* name;
  engine::Vector2 screen;
  std::vector<SplashInfo> entries;
  SplashInfo expected;
};

class BestFit : public pinata_testing::RuntimeTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(BestFit, ChoosesTheEntry) {
  // The list stays in a local until the end of the test, so a result pointing into it remains
  // valid for the checks.
  auto entries = GetParam().entries;
  const SplashInfo* got = GkSplashManager::GetBestFitSplashScreen(GetParam().screen, entries);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(*got, GetParam().expected);
  EXPECT_TRUE(log.Contains("Loaded splash: " + GetParam().expected.splashName));
}

// In the first case both entries have the ratio 0.5625, so size decides. In the second the screen
// has about 0.462, and 0.5625 is nearer than 0.667. The other two match once the entry is turned.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestFit,
    ::testing::Values(
        FitCase{"SameRatioClosestSize", {1080, 1920}, {Entry(1242, 2208), Entry(1080, 1920)}, Entry(1080, 1920)},
        FitCase{"NoRatioMatchTakesTheClosestRatio", {1125, 2436}, {Entry(640, 960), Entry(1080, 1920)},
                Entry(1080, 1920)},
        FitCase{"LandscapeEntryFitsAPortraitScreen", {1080, 1920}, {Entry(640, 960), Entry(1920, 1080)},
                Entry(1920, 1080)},
        FitCase{"LandscapeScreenTakesAPortraitEntry", {1334, 750}, {Entry(750, 1334), Entry(1080, 1920)},
                Entry(750, 1334)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplashScale, PictureCoversATallerScreenOverhangingItsWidth) {
  // The smaller of the two side ratios wins: 1080/1080 is 1 and 1920/2340 about 0.82. Dividing by
  // it gives 1316.25 by 2340, which leaves no gap at the edges.
  float s = GkSplashManager::CoverScale({1080, 1920}, {1080, 2340});
  EXPECT_FLOAT_EQ(s, 1920.0f / 2340.0f);
  EXPECT_NEAR(1080.0f / s, 1316.25f, 0.01f);
  EXPECT_NEAR(1920.0f / s, 2340.0f, 0.01f);
  // A wider screen: the width fits and the height overhangs.
  float w = GkSplashManager::CoverScale({1080, 1920}, {1536, 2048});
  EXPECT_NEAR(1920.0f / w, 2730.67f, 0.05f);
  EXPECT_NEAR(1080.0f / w, 1536.0f, 0.01f);
}

TEST(SplashBoundary, BothSidesMustBeStrictlySmallerOrLarger) {
  std::vector<SplashInfo> a{Entry(750, 1334), Entry(640, 960)};
  EXPECT_EQ(*GkSplashManager::GetBoundaryInfo(true, a), Entry(640, 960));
  EXPECT_EQ(*GkSplashManager::GetBoundaryInfo(false, a), Entry(750, 1334));
  // 640 is below 750 but 1136 is above 960, so neither entry beats the other and the first one
  // stays for both questions.
  std::vector<SplashInfo> b{Entry(640, 1136), Entry(750, 960)};
  EXPECT_EQ(*GkSplashManager::GetBoundaryInfo(true, b), Entry(640, 1136));
  EXPECT_EQ(*GkSplashManager::GetBoundaryInfo(false, b), Entry(640, 1136));
  EXPECT_EQ(GkSplashManager::GetBoundaryInfo(true, {}), nullptr);
}

class SplashDataTest : public pinata_testing::RuntimeTest {};

TEST_F(SplashDataTest, EmptyListShowsNothingAndLogsOnce) {
  std::vector<SplashInfo> none;
  auto d = GkSplashManager::GetSplashData({1080, 1920}, none);
  auto d2 = GkSplashManager::GetSplashData({1080, 1920}, none);
  EXPECT_EQ(d.texture, nullptr);
  EXPECT_EQ(d2.texture, nullptr);
  EXPECT_EQ(log.Count("no splash is shown"), 1);
}

TEST_F(SplashDataTest, ShippedPicturesLoadAndCoverTheScreen) {
  platform::RegisterPlatformTypes();
  auto& infos = platform::GkSplashSettings::SplashInfos();
  ASSERT_GE(infos.size(), 3u) << "the game ships at least three loader pictures";
  for (auto info : std::vector<SplashInfo>(infos)) {
    // A list of one leaves no choice, so each picture is loaded and measured in turn.
    std::vector<SplashInfo> one{info};
    auto d = GkSplashManager::GetSplashData({540, 960}, one);
    ASSERT_NE(d.texture, nullptr);
    EXPECT_EQ(d.texture->Width(), info.width) << info.splashName;
    EXPECT_EQ(d.texture->Height(), info.height) << info.splashName;
    // The margin of 0.01 allows for float rounding in the division.
    EXPECT_GE(d.newResolution.x, 540.0f - 0.01f);
    EXPECT_GE(d.newResolution.y, 960.0f - 0.01f);
    EXPECT_FALSE(d.needRotate);
  }
}

}  // namespace
