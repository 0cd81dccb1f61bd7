// The player menu and the settings popup drawn off-screen in Chinese with the shipped
// weapon table; checks a few pixels and keeps the pictures (menu_shop_zh.png,
// menu_settings_zh.png in the test temp folder) for a look.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_system.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/ui_settings.h"
#include "game/screens/uint_extension.h"
#include "menu_fixture.h"
#include "testing/pixels.h"

namespace game {
namespace {

using engine::Color;
using engine::Color32;

// Unlike the player menu tests this one puts in no weapon table of its own, so prices and pictures
// come from the shipped content.
class MenuScreenshotTest : public testing::MenuTest {
 protected:
  MenuScreenshotTest() {
    // The base constructor has already set 1080 x 1920. Clearing that lets the screen take the
    // size of the 540 x 960 target, on which the pixel positions below depend.
    engine::Screen::ClearSize();
    EXPECT_TRUE(engine::UseOffscreenRendering(Rt(), 540, 960));
  }
  // Steps once so the current state is drawn, then reads it back. A failed read is recorded and
  // gives an empty image.
  engine::Image Frame() {
    Step();
    auto img = engine::RenderSystem::Get().Backend()->ReadPixels();
    EXPECT_TRUE(img.has_value());
    return img ? *img : engine::Image{};
  }
  static bool Near(Color32 a, const char* hex, int tolerance = 16) { return pixels::Near(a, hex, tolerance); }
  // Counts the pixels near a colour inside a box. Text and icons are checked this way because
  // their exact shapes depend on font and smoothing, while a single pixel suits flat areas.
  static int Count(const engine::Image& img, int x0, int y0, int x1, int y1, const char* hex, int tolerance = 24) {
    return pixels::Count(img, x0, y0, x1, y1, hex, tolerance);
  }
  // Saves the picture for a person to look at; it is not compared with a stored one.
  static void Keep(const engine::Image& img, const std::string& name) {
    std::string file = ::testing::TempDir() + name;
    engine::SavePng(img, file);
    std::printf("screenshot: %s\n", file.c_str());
  }
};

TEST_F(MenuScreenshotTest, TheShopInChineseWithAffordableAndGreyedRowsAndATapOnStartCloses) {
  ASSERT_GE(Arsenal::GetAll().size(), 11u) << "the shipped table";
  // Enough for the first two weapons on sale, too little for the rest.
  const std::uint32_t coins = Arsenal::Get(TypeWeapon::Uzi).Price;
  // Guards the premise of the colour counts: if the shipped prices changed so that Batarang cost
  // no more than Uzi, the split into yellow and grey buttons would no longer hold.
  ASSERT_LT(coins, Arsenal::Get(TypeWeapon::Batarang).Price);
  Player::AddCoins(coins);
  engine::GameObject* menuObject = Spawn(PLAYER_MENU_PREFAB);
  auto* menu = At<UIPlayerMenu>(menuObject, "");
  int closed = 0;
  menu->Show([&](std::shared_ptr<UnitResult>) { ++closed; });
  StepSeconds(menu->DurationShow() + 0.1f);
  auto img = Frame();
  Keep(img, "menu_shop_zh.png");

  EXPECT_EQ(menu->TextCoins()->GetText(), UintExtension::ToShortFormat(coins));
  EXPECT_EQ(TextAt(menuObject, "Body/BottomPanel/Start/Label"), "开始");
  EXPECT_TRUE(Near(img.At(270, 900), "#ffd23f")) << "start button";
  EXPECT_GT(Count(img, 170, 860, 370, 930, "#2b1b3d", 40), 300) << "start caption glyphs";
  EXPECT_GT(Count(img, 80, 40, 200, 95, "#fff7ec", 40), 200) << "balance digits on the pill";
  EXPECT_GT(Count(img, 20, 40, 70, 95, "#ffc234", 30), 300) << "coin beside the balance";
  EXPECT_TRUE(Near(img.At(150, 185), "#fff7ec")) << "the selected tab";
  EXPECT_TRUE(Near(img.At(390, 185), "#9b7bff")) << "the other tab";
  EXPECT_TRUE(Near(img.At(19, 600), "#2b1b3d", 40)) << "panel outline";
  // The narrow tolerance of 10 keeps the grey and yellow counts apart from other colours in the
  // list.
  EXPECT_GT(Count(img, 200, 220, 520, 830, "#8e8aa3", 10), 2000) << "greyed buy buttons of weapons too dear";
  EXPECT_GT(Count(img, 200, 220, 520, 830, "#ffd23f", 10), 2000) << "yellow buy buttons of affordable weapons";

  // The upgrades tab, pressed where it is drawn.
  auto& ui = engine::ui::UiSystem::Get();
  // Pointer positions count y up from the bottom, picture positions down from the top, so the tab
  // seen at 185 is pressed at 960 - 185 = 775.
  ui.PointerDown({390, 960 - 185});
  ui.PointerUp({390, 960 - 185});
  auto upgrades = Frame();
  Keep(upgrades, "menu_upgrades_zh.png");
  EXPECT_TRUE(Near(upgrades.At(150, 185), "#9b7bff")) << "the shop tab is no longer selected";
  EXPECT_GT(Count(upgrades, 40, 220, 500, 830, "#2ec4b6", 10), 6000) << "three affordable upgrade buttons";

  // A tap on the start button where it is drawn closes the menu.
  ui.PointerDown({270, 66});
  ui.PointerUp({270, 66});
  StepSeconds(menu->DurationHide());
  EXPECT_EQ(closed, 1);
}

TEST_F(MenuScreenshotTest, SettingsOverTheMenu) {
  engine::GameObject* menuObject = Spawn(PLAYER_MENU_PREFAB);
  auto* menu = At<UIPlayerMenu>(menuObject, "");
  auto* settings = At<UISettings>(Spawn(SETTINGS_PREFAB), "");
  menu->Show(nullptr);
  StepSeconds(menu->DurationShow());
  settings->Show();
  // Pressed during the slide in by calling the button directly, so the picture shows the
  // switched-off caption.
  settings->ButtonVibration()->Press();
  StepSeconds(settings->DurationShow() + 0.1f);
  auto img = Frame();
  Keep(img, "menu_settings_zh.png");

  EXPECT_EQ(settings->ButtonVibrationText()->GetText(), "震动:关");
  EXPECT_TRUE(Near(img.At(270, 660), "#fff7ec")) << "panel below the buttons";
  EXPECT_TRUE(Near(img.At(420, 390), "#2ec4b6")) << "sound button";
  // The last check reads (270, 900), the pixel that is the yellow start button when the menu
  // stands alone. It must no longer look yellow, even with a tolerance of 40.
  EXPECT_GT(Count(img, 220, 290, 320, 345, "#2b1b3d", 40), 200) << "title glyphs";
  // The background fade darkens the menu behind it.
  EXPECT_FALSE(Near(img.At(270, 900), "#ffd23f", 40));
}

}  // namespace
}  // namespace game
