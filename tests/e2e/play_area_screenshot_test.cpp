// The game in three window shapes (a phone, a wide window, a very tall one): a round, the
// result screen and the menu with its settings popup, drawn off-screen and checked by
// region inside the portrait play area, where everything must lie whatever the window.
// The regions are those of the 540 x 960 picture, carried into the play area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "game/arena/pinata/pinata.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/ui_settings.h"
#include "game_fixture.h"
#include "testing/pixels.h"

namespace game::e2e {
namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;

struct WindowCase {
  const char* name;
  int width, height;
};

class PlayAreaScreenshotTest : public GameTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  PlayAreaScreenshotTest() : GameTest(/*pixels=*/true, GetParam().width, GetParam().height) {
    area = engine::Screen::PlayArea();
  }

  engine::Image Frame(const std::string& what) {
    Step();
    return pixels::Shown(what + "_" + GetParam().name + ".png");
  }
  static bool Near(Color32 a, const char* hex, int tolerance) { return pixels::Near(a, hex, tolerance); }
  // Pixels of about that colour in the region [x0, x1) x [y0, y1) of the 540 x 960 picture
  // (y down from the top), carried into the play area.
  int Count(const engine::Image& img, int x0, int y0, int x1, int y1, const char* hex, int tolerance = 30) const {
    float k = area.width / 540.0f;
    float top = static_cast<float>(img.height) - (area.y + area.height);  // play area's top row, y down
    int px0 = static_cast<int>(area.x + x0 * k), px1 = static_cast<int>(area.x + x1 * k);
    int py0 = static_cast<int>(top + y0 * k), py1 = static_cast<int>(top + y1 * k);
    int n = 0;
    for (int y = py0; y < py1; ++y)
      for (int x = px0; x < px1; ++x) n += Near(img.At(x, y), hex, tolerance) ? 1 : 0;
    return n;
  }
  // A count of the 540 x 960 picture, scaled to the play area's pixels.
  [[nodiscard]] int Scaled(int count) const {
    float k = area.width / 540.0f;
    return static_cast<int>(count * k * k);
  }
  // Pixels of about that colour outside the play area.
  int CountOutside(const engine::Image& img, const char* hex, int tolerance = 12) const {
    int top = img.height - static_cast<int>(area.y + area.height), bottom = img.height - static_cast<int>(area.y);
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        bool inside = x >= area.x && x < area.x + area.width && y >= top && y < bottom;
        if (!inside) n += Near(img.At(x, y), hex, tolerance) ? 1 : 0;
      }
    return n;
  }
  // Every shown button lies wholly in the play area.
  void ExpectButtonsInside() {
    for (const auto& root : Rt().GetScene().Roots())
      for (engine::ui::Button* b : root->GetComponentsInChildren<engine::ui::Button>(false)) {
        if (b->GetGameObject()->GetComponentInParent<engine::ui::RectMask2D>()) continue;  // scrolled rows
        Rect r = b->GetGameObject()->GetComponent<engine::ui::RectTransform>()->ScreenRect();
        EXPECT_TRUE(r.x >= area.x - 1 && r.y >= area.y - 1 && r.x + r.width <= area.x + area.width + 1 &&
                    r.y + r.height <= area.y + area.height + 1)
            << b->GetGameObject()->Name() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      }
  }

  void MenuRegions(const engine::Image& img) const {
    EXPECT_GT(Count(img, 120, 860, 420, 930, "#ffd23f"), Scaled(12000)) << "the start button";
    EXPECT_GT(Count(img, 30, 30, 80, 80, "#ffc234", 40), Scaled(600)) << "the coin of the balance";
    EXPECT_GT(Count(img, 40, 220, 500, 820, "#fff7ec"), Scaled(40000)) << "the shop's cream panel";
    EXPECT_EQ(CountOutside(img, "#ffd23f"), 0) << "nothing of the menu outside the play area";
  }
  void SettingsRegions(const engine::Image& img) const {
    EXPECT_GT(Count(img, 445, 258, 490, 305, "#ff5a5f", 40), Scaled(600)) << "the red close button";
    EXPECT_GT(Count(img, 110, 370, 430, 630, "#2ec4b6"), Scaled(30000)) << "the three switches";
    EXPECT_EQ(CountOutside(img, "#ff5a5f", 20), 0) << "nothing of the popup outside the play area";
  }

  Rect area;
};

TEST_P(PlayAreaScreenshotTest, RoundResultAndMenuKeepThePortraitLayoutInsideThePlayArea) {
  const WindowCase& c = GetParam();
  EXPECT_NEAR(area.width / area.height, 1080.0f / 1920.0f, 0.01f);
  EXPECT_TRUE(area.width == static_cast<float>(c.width) || area.height == static_cast<float>(c.height));

  // A round in progress: the HUD's bar on top, the pinata below it, the shooter.
  StartBot(false);
  ASSERT_TRUE(RunUntil(
      [&] {
        Pinata* p = GetArena()->CurrentPinata();
        return p && !p->IsBroken() && p->Health() * 2 <= p->MaxHealth() && GetArena()->CoinsCount() >= 2;
      },
      30));
  bot->SetEnabled(false);
  StepFrames(20);
  engine::Image round = Frame("round");
  EXPECT_GT(Count(round, 0, 10, 540, 140, "#9b7bff"), Scaled(20000)) << "the HUD's violet top bar";
  EXPECT_GT(Count(round, 300, 70, 510, 125, "#ffd23f", 40), Scaled(150)) << "the coin count's digits";
  EXPECT_GT(Count(round, 0, 200, 540, 480, "#ff4fa3", 40), Scaled(800)) << "the pinata, below the HUD";
  EXPECT_GT(Count(round, 0, 650, 540, 820, "#2ec4b6", 40), Scaled(150)) << "the shooter's shirt";
  ExpectButtonsInside();

  // The result screen: panel, amount and both collect buttons.
  bot->SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return GetArena()->RoundsFinished() == 1; }, 60));
  bot->SetEnabled(false);
  ASSERT_TRUE(RunUntil([&] { return Result()->InputEnabled(); }, 5));
  engine::Image result = Frame("result");
  EXPECT_GT(Count(result, 100, 160, 440, 230, "#ff4fa3"), Scaled(8000)) << "the pink ribbon";
  EXPECT_GT(Count(result, 60, 240, 480, 500, "#fff7ec"), Scaled(30000)) << "the cream panel";
  EXPECT_GT(Count(result, 80, 520, 460, 590, "#2ec4b6"), Scaled(8000)) << "the doubled collect";
  EXPECT_GT(Count(result, 110, 628, 430, 688, "#ffd23f"), Scaled(6000)) << "the plain collect";
  EXPECT_EQ(CountOutside(result, "#fff7ec"), 0) << "nothing of the panel outside the play area";
  ExpectButtonsInside();

  // The menu, then its settings popup.
  Result()->Collect();
  UIPlayerMenu* menu = game->GetScenePlayer()->GetUIPlayerMenu();
  ASSERT_TRUE(RunUntil([&] { return menu->InputEnabled(); }, 10));
  engine::Image shop = Frame("menu");
  MenuRegions(shop);
  ExpectButtonsInside();
  menu->OnClickSettings();
  UISettings* settings = game->GetScenePlayer()->GetUISettings();
  ASSERT_TRUE(RunUntil([&] { return settings->InputEnabled(); }, 5));
  engine::Image popup = Frame("settings");
  SettingsRegions(popup);
  ExpectButtonsInside();
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayAreaScreenshotTest,
                         ::testing::Values(WindowCase{"Phone540x960", 540, 960}, WindowCase{"Wide1200x500", 1200, 500},
                                           WindowCase{"Tall400x1000", 400, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::e2e
