// A mediation banner over the player menu, drawn off-screen at phone proportions
// (540 x 960): the library's IronSource banner at the bottom, from the desktop stand-in,
// while the game itself keeps its publisher ads. Writes the picture to the test's
// temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "desktop/desktop_stand_ins.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/ui_level_result.h"
#include "game_fixture.h"
#include "testing/pixels.h"
#include "platform/gk_ironsource.h"

namespace game::e2e {
namespace {

using engine::Color;
using engine::Color32;

desktop::PublisherOptions QuickAds() {
  desktop::PublisherOptions ads;
  ads.autoClose = true;
  ads.interstitialSeconds = 0.5f;
  return ads;
}

class MediationBannerScreenshot : public GameTest {
 protected:
  MediationBannerScreenshot() : GameTest(/*pixels=*/true, 540, 960, QuickAds()) {}
  static int Count(const engine::Image& img, int x0, int y0, int x1, int y1, const char* hex, int tolerance = 30) {
    Color32 c = Color32::From(Color::FromHex(hex));
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Color32 p = img.At(x, y);
        n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
      }
    return n;
  }
};

TEST_F(MediationBannerScreenshot, BottomBannerSitsOverTheMenuAtItsSize) {
  UIPlayerMenu* menu = game->GetScenePlayer()->GetUIPlayerMenu();
  UILevelResult* result = game->GetSceneArena()->GetUILevelResult();
  AutoplayBot* bot = StartAutoplay(nullptr, [] {});
  ASSERT_TRUE(
      RunUntil([&] { return game->GetSceneArena()->GetArena()->RoundsFinished() == 1 && result->InputEnabled(); }, 90));
  bot->SetEnabled(false);
  result->Collect();
  // The game's own interstitial comes and goes through the publisher bridge first.
  ASSERT_TRUE(RunUntil([&] { return menu->InputEnabled() && !standIns.publisher->Showing(); }, 15));

  auto& settings = platform::GkIronSourceSettings::Instance();
  settings.modules = settings.modules | platform::IronSourceModule::Banner;
  settings.bannerSettings.sizeType = platform::IronSourceBannerSizeType::Default;
  settings.bannerSettings.position = platform::IronSourceBannerPosition::Bottom;
  platform::GkIronSourceManager::SetUserConsent(true);
  platform::GkIronSourceManager::Initialize();
  ASSERT_TRUE(RunUntil(
      [&] {
        standIns.ironSource->WaitForCallbacks();
        return platform::GkIronSourceManager::IsBannerAvailable();
      },
      5));
  platform::GkIronSourceManager::ShowBanner();
  StepFrames(2);

  const engine::Image img = pixels::Shown("mediation_banner_over_menu.png");
  ASSERT_FALSE(img.Empty());

  // 320 x 50 dp at 1.5 px per dp: 480 x 75 px, centred on the bottom edge (rows 885-959).
  EXPECT_GT(Count(img, 34, 889, 506, 956, "#2ec4b6"), 480 * 75 * 6 / 10) << "the banner's teal face";
  EXPECT_GT(Count(img, 30, 885, 510, 888, "#2b1b3d"), 900) << "its dark outline along the top edge";
  EXPECT_GT(Count(img, 150, 900, 390, 945, "#2b1b3d"), 200) << "the label's glyphs";
  // Beside it the menu still shows: the banner is no wider than its size.
  EXPECT_LT(Count(img, 0, 890, 28, 955, "#2ec4b6", 8), 28 * 65 / 2);
  EXPECT_TRUE(menu->InputEnabled());
}

}  // namespace
}  // namespace game::e2e
