// The game drawn off-screen at phone proportions (540 x 960), in Chinese: a round in
// progress with coins falling, and the result screen. Checks a few regions by colour and
// writes the pictures to the test's temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "foundation/localisation/lang.h"
#include "game/arena/pinata/pinata.h"
#include "game/progress/player.h"
#include "game_fixture.h"
#include "testing/pixels.h"

namespace game::e2e {
namespace {

using engine::Color;
using engine::Color32;

class ScreenshotTest : public GameTest {
 protected:
  ScreenshotTest() : GameTest(/*pixels=*/true, 540, 960) {}

  engine::Image Frame(const std::string& name) {
    Step();
    return pixels::Shown(name);
  }
  static bool Near(Color32 a, const char* hex, int tolerance) { return pixels::Near(a, hex, tolerance); }
  // Pixels of about that colour in [x0, x1) x [y0, y1), y down from the top.
  static int Count(const engine::Image& img, int x0, int y0, int x1, int y1, const char* hex, int tolerance = 30) {
    return pixels::Count(img, x0, y0, x1, y1, hex, tolerance);
  }
};

TEST_F(ScreenshotTest, RoundInProgressShowsTheHudTheHitPinataFallingCoinsAndTheShooter) {
  ASSERT_TRUE(foundation::Lang::Instance().IsCn());
  StartBot(false);
  ASSERT_TRUE(RunUntil(
      [&] {
        Pinata* p = GetArena()->CurrentPinata();
        return p && !p->IsBroken() && p->Health() * 2 <= p->MaxHealth() && GetArena()->CoinsCount() >= 2;
      },
      30));
  bot->SetEnabled(false);  // hold fire while the hit's coins spread
  StepFrames(20);
  Pinata* pinata = GetArena()->CurrentPinata();
  float damage = 1.0f - static_cast<float>(pinata->Health()) / static_cast<float>(pinata->MaxHealth());
  engine::Image img = Frame("round_in_progress.png");
  ASSERT_EQ(img.width, 540);

  EXPECT_GT(Count(img, 0, 10, 540, 140, "#9b7bff"), 20000) << "the HUD's violet top bar";
  // The damage bar runs across the bar's row, about as far as the damage done.
  int barPink = 0;
  for (int x = 30; x < 510; ++x) barPink += Near(img.At(x, 45), "#ff4fa3", 40) ? 1 : 0;
  EXPECT_GT(barPink, static_cast<int>(480 * damage * 0.6f));
  EXPECT_LT(barPink, 480) << "not full before the break";
  EXPECT_GT(Count(img, 300, 70, 510, 125, "#ffd23f", 40), 150) << "the coin count's digits";
  EXPECT_GT(Count(img, 0, 150, 540, 820, "#ffc234", 40), 40) << "coins in the air";
  EXPECT_GT(Count(img, 0, 650, 540, 820, "#2ec4b6", 40), 150) << "the shooter's shirt";
  EXPECT_GT(Count(img, 0, 200, 540, 480, "#ff4fa3", 40), 800) << "the pinata";
}

TEST_F(ScreenshotTest, ResultScreenInChineseShowsTheEarnedCoinsAndTwoBigButtons) {
  StartBot(false);
  ASSERT_TRUE(RunUntil([&] { return GetArena()->RoundsFinished() == 1; }, 60));
  bot->SetEnabled(false);  // leave the screen open
  UILevelResult* screen = Result();
  ASSERT_TRUE(RunUntil([&] { return screen->InputEnabled(); }, 5));
  engine::Image img = Frame("result_screen_zh.png");

  const foundation::Lang& lang = foundation::Lang::Instance();
  auto caption = [&](const char* path) {
    return screen->GetGameObject()->GetTransform()->Find(path)->GetComponent<engine::ui::Text>()->GetText();
  };
  EXPECT_EQ(caption("Panel/Ribbon/Title"), lang.getWord("YOU EARNED"));
  EXPECT_EQ(caption("Panel/CollectX2/Label"), "收集 X2");
  EXPECT_EQ(caption("Panel/Collect/Label"), "收集");
  std::string shown = screen->TextCoins()->GetText();
  EXPECT_EQ(shown, screen->TextButtonCollect()->GetText());

  EXPECT_GT(Count(img, 100, 160, 440, 230, "#ff4fa3"), 8000) << "the pink ribbon";
  EXPECT_GT(Count(img, 170, 175, 370, 215, "#fff7ec"), 400) << "the caption's glyphs on the ribbon";
  EXPECT_GT(Count(img, 60, 240, 480, 500, "#fff7ec"), 30000) << "the cream panel";
  EXPECT_GT(Count(img, 150, 415, 320, 485, "#ffc234", 40), 800) << "the coin beside the amount";
  EXPECT_GT(Count(img, 215, 420, 320, 485, "#2b1b3d"), 400) << "the earned amount's digits";
  EXPECT_GT(Count(img, 80, 520, 460, 590, "#2ec4b6"), 8000) << "the doubled collect";
  EXPECT_GT(Count(img, 110, 628, 430, 688, "#ffd23f"), 6000) << "the plain collect";
  EXPECT_EQ(Count(img, 0, 10, 540, 140, "#9b7bff", 10), 0) << "the HUD is hidden while the result shows";
}

}  // namespace
}  // namespace game::e2e
