// The daily gift calendar (a fresh player, and day 10 of the shipped 7-day cycle) and the
// offline reward drawn off-screen in Chinese and in English with the shipped content, and
// the three small popups in Chinese; checks regions by colour and keeps the pictures
// (gift_fresh_zh.png, gift_day10_en.png, offline_zh.png, offline_en.png, rate_us_zh.png,
// social_zh.png, no_internet_zh.png in the test temp folder) for a look.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "foundation/localisation/language.h"
#include "game/progress/daily_gifts.h"
#include "game/progress/offline_reward.h"
#include "game/screens/menu/prefabs.h"
#include "game/screens/menu/ui_daily_gift.h"
#include "game/screens/menu/ui_offline_reward.h"
#include "game/screens/menu/ui_popups.h"
#include "game/screens/uint_extension.h"
#include "menu_fixture.h"
#include "testing/pixels.h"

namespace game {
namespace {

using engine::Color;
using engine::Color32;

class PopupScreenshotTest : public testing::MenuTest {
 protected:
  PopupScreenshotTest() {
    // Drops the 1080 x 1920 set by the base fixture, so that layout and picture share the 540 x
    // 960 target and the positions below fit.
    engine::Screen::ClearSize();
    EXPECT_TRUE(engine::UseOffscreenRendering(Rt(), 540, 960));
  }
  // Steps once to draw the current state, then takes the picture under the given file name.
  engine::Image Frame(const std::string& name) {
    Step();
    return pixels::Shown(name);
  }
  static bool Near(Color32 a, const char* hex, int tolerance = 24) { return pixels::Near(a, hex, tolerance); }
  static int Count(const engine::Image& img, int x0, int y0, int x1, int y1, const char* hex, int tolerance = 24) {
    return pixels::Count(img, x0, y0, x1, y1, hex, tolerance);
  }
  // The argument is the number of gifts already claimed, which is also today's index from zero: 0
  // opens day 1 and 9 opens day 10. It is stored before the popup is shown, since the calendar is
  // built from it.
  UIDailyGift* ShowGift(int claimed) {
    DailyGifts::SetDailyGiftDay(claimed);
    auto* gift = At<UIDailyGift>(Spawn(DAILY_GIFT_PREFAB), "");
    gift->Show(nullptr);
    return gift;
  }
  // A cell's centre on the 540 x 960 picture (y down).
  static std::pair<int, int> Centre(UIDailyGiftCell* cell) {
    // Screen rectangles measure y up from the bottom and pictures down from the top, hence 960
    // minus the centre. A cell centred at y = 700 is found at picture row 260.
    engine::Rect r = cell->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    return {static_cast<int>(r.x + r.width / 2), static_cast<int>(960 - (r.y + r.height / 2))};
  }
};

// Cell positions are taken from the layout and not written as numbers, so the test survives moving
// the calendar; it checks what colour each state has.
TEST_F(PopupScreenshotTest, AFreshCalendarInChineseHasTodayFirstAndSixDaysToCome) {
  UIDailyGift* gift = ShowGift(0);
  auto img = Frame("gift_fresh_zh.png");
  EXPECT_EQ(gift->TodayDate()->GetText(), "第1天");
  auto [tx, ty] = Centre(gift->DayCells()[0].Get());
  EXPECT_GT(Count(img, tx - 40, ty - 50, tx + 40, ty + 50, "#ff4fa3"), 400) << "today's cell is pink";
  // The six cells after today's must look alike: violet around the edge, with the coins sought in
  // a smaller box at the middle.
  for (int i = 1; i < 7; ++i) {
    auto [x, y] = Centre(gift->DayCells()[i].Get());
    EXPECT_GT(Count(img, x - 40, y - 60, x + 40, y + 60, "#6c4bd8"), 300) << "future cell " << i << " is violet";
    EXPECT_GT(Count(img, x - 30, y - 40, x + 30, y + 40, "#ffc234"), 100) << "with gold coins " << i;
  }
  engine::Rect b = gift->ButtonCollect()->GetComponent<engine::ui::RectTransform>()->ScreenRect();
  int bx = static_cast<int>(b.x + b.width / 2), by = static_cast<int>(960 - (b.y + b.height / 2));
  // The box holds 240 x 60 = 14400 pixels, so about a third of it must be yellow, which leaves
  // room for the caption and rounded corners.
  EXPECT_GT(Count(img, bx - 120, by - 30, bx + 120, by + 30, "#ffd23f"), 5000) << "the collect button";
  EXPECT_GT(Count(img, bx - 120, by - 30, bx + 120, by + 30, "#2b1b3d", 40), 200) << "its caption";
  engine::Rect big = gift->BigImage()->GetComponent<engine::ui::RectTransform>()->ScreenRect();
  EXPECT_GT(big.width, 120.0f) << "the header picture at its native size";
  // Turned over for the picture, the rectangle's upper row is 960 - y - height and its lower row
  // 960 - y.
  EXPECT_GT(Count(img, static_cast<int>(big.x), static_cast<int>(960 - big.y - big.height),
                  static_cast<int>(big.x + big.width), static_cast<int>(960 - big.y), "#ffc234"),
            2500)
      << "today's big coins in the header";
}

// With nine gifts claimed, today's index is 9 and 9 % 7 = 2, so the second week has two claimed
// cells and today is the third.
TEST_F(PopupScreenshotTest, DayTenInEnglishShowsTwoClaimedDaysThenTodayAtTheSecondWeeksAmounts) {
  // Set before the popup is spawned, so its texts are in English from the first frame.
  foundation::LanguageChoice::Set(foundation::GameLanguage::English);
  UIDailyGift* gift = ShowGift(9);
  auto img = Frame("gift_day10_en.png");
  EXPECT_EQ(gift->TodayDate()->GetText(), "Day 10");
  // The reward is looked up with the whole index 9, not the cell index 2, since the second week's
  // amounts differ from the first's.
  EXPECT_EQ(gift->TodayReward()->GetText(), UintExtension::ToShortFormat(DailyGifts::GetConfigsByDay(9).reward));
  for (int i : {0, 1}) {
    auto [x, y] = Centre(gift->DayCells()[i].Get());
    EXPECT_GT(Count(img, x - 30, y - 40, x + 30, y + 40, "#b9b5c9"), 150) << "claimed coins are grey " << i;
    // A tighter tolerance than the default keeps other warm tones out of the count, and the limit
    // of 40 allows for a few stray pixels.
    EXPECT_LT(Count(img, x - 30, y - 40, x + 30, y + 40, "#ffc234", 12), 40) << "and not gold " << i;
  }
  auto [tx, ty] = Centre(gift->DayCells()[2].Get());
  EXPECT_GT(Count(img, tx - 40, ty - 50, tx + 40, ty + 50, "#ff4fa3"), 400) << "the third cell is today";
}

struct OfflineShot {
  const char* name;
  foundation::GameLanguage language;
  const char* file;
  const char* title;
};

// GoogleTest finds this function by argument lookup and prints the case's name in its messages in
// place of the raw bytes of the struct.
void PrintTo(const OfflineShot& s, std::ostream* os) { *os << s.name; }

class OfflineShotTest : public PopupScreenshotTest, public ::testing::WithParamInterface<OfflineShot> {};

TEST_P(OfflineShotTest, TheBankOnTealAndTwiceItOnPink) {
  foundation::LanguageChoice::Set(GetParam().language);
  OfflineReward::SetOfflineCoinsBank(2500);
  auto* popup = At<UIOfflineReward>(Spawn(OFFLINE_REWARD_PREFAB), "");
  popup->Show(2500, nullptr);
  // The slide has to be over before the picture is taken, because the button boxes are worked out
  // from the resting layout.
  StepSeconds(popup->DurationShow() + 0.1f);
  auto img = Frame(GetParam().file);
  EXPECT_EQ(TextAt(popup->GetGameObject(), "Panel/Title"), GetParam().title);
  // The same turn from y up to y down as for the calendar cells, here for a button.
  auto centre = [](engine::ui::Button* b) {
    engine::Rect r = b->GetComponent<engine::ui::RectTransform>()->ScreenRect();
    return std::pair<int, int>{static_cast<int>(r.x + r.width / 2), static_cast<int>(960 - (r.y + r.height / 2))};
  };
  auto [cx, cy] = centre(popup->ButtonCollect());
  auto [dx, dy] = centre(popup->ButtonCollectX6());
  // The two buttons are told apart by colour, teal for the plain collect and pink for the doubled
  // one, each in a box of 280 x 60 pixels around its centre.
  EXPECT_GT(Count(img, cx - 140, cy - 30, cx + 140, cy + 30, "#2ec4b6"), 3000) << "collect";
  EXPECT_GT(Count(img, cx - 100, cy - 25, cx + 140, cy + 25, "#fff7ec", 40), 150) << "2.5K on it";
  EXPECT_GT(Count(img, dx - 140, dy - 30, dx + 140, dy + 30, "#ff4fa3"), 3000) << "doubled";
  // A fixed region of the picture, unlike the button boxes, so moving the piggy bank in the
  // template means changing these numbers.
  EXPECT_GT(Count(img, 120, 330, 420, 560, "#ff8cc6"), 1500) << "the piggy bank";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, OfflineShotTest,
    ::testing::Values(OfflineShot{"Chinese", foundation::GameLanguage::Chinese, "offline_zh.png", "离线奖励"},
                      OfflineShot{"English", foundation::GameLanguage::English, "offline_en.png", "OFFLINE REWARD"}),
    [](const ::testing::TestParamInfo<OfflineShot>& i) { return std::string(i.param.name); });

struct SmallShot {
  const char* name;
  const char* prefab;
  const char* file;
  const char* button;  // path of its main button
  const char* colour;  // and that button's colour
};

void PrintTo(const SmallShot& s, std::ostream* os) { *os << s.name; }

class SmallPopupShotTest : public PopupScreenshotTest, public ::testing::WithParamInterface<SmallShot> {};

// One body serves three popups whose Show calls differ. The component found on the root decides
// which call is made.
TEST_P(SmallPopupShotTest, SlidesInWithItsMainButton) {
  engine::GameObject* root = Spawn(GetParam().prefab);
  if (auto* rate = root->GetComponent<UIRateUs>()) rate->Show(0, nullptr);
  if (auto* social = root->GetComponent<UISocialPopUp>())
    social->Show("https://pinatapop.example/community", 150, nullptr);
  // This Show is static and takes no object, so the popup has to be spawned beforehand.
  if (root->GetComponent<UINoInternet>()) UINoInternet::Show();
  // The wait is fixed because the three types share no pointer here to ask for a duration; it
  // steps 32 frames.
  StepSeconds(0.5f);
  auto img = Frame(GetParam().file);
  engine::Rect b = At<engine::ui::RectTransform>(root, GetParam().button)->ScreenRect();
  int bx = static_cast<int>(b.x + b.width / 2), by = static_cast<int>(960 - (b.y + b.height / 2));
  // At least 3000 of the 200 x 50 = 10000 pixels must have the button's colour, which fails if the
  // popup has not arrived or the caption's button is elsewhere.
  EXPECT_GT(Count(img, bx - 100, by - 25, bx + 100, by + 25, GetParam().colour), 3000) << "main button";
}

INSTANTIATE_TEST_SUITE_P(
    Chinese, SmallPopupShotTest,
    ::testing::Values(SmallShot{"RateUs", RATE_US_PREFAB, "rate_us_zh.png", "Panel/Rate", "#ffd23f"},
                      SmallShot{"Social", SOCIAL_PREFAB, "social_zh.png", "Panel/Subscribe", "#2ec4b6"},
                      SmallShot{"NoInternet", NO_INTERNET_PREFAB, "no_internet_zh.png", "Panel/Ok", "#ffd23f"}),
    [](const ::testing::TestParamInfo<SmallShot>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace game
