/*
 * Checks where rectangles end up after anchors, canvas scaling, safe areas and layout groups,
 * against positions worked out by hand. Tests build a small tree with the fixture's AddRect, then
 * read CanvasRect in canvas units or ScreenRect in pixels, both with y up from the bottom. Anchor,
 * offset and scale results are read straight after the setters, while tests with layout groups
 * first call UpdateLayout or run a frame with Step. The screen size is static state on Screen,
 * which the fixture's constructor sets to 1080 x 1920 again before the next test.
 */
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing::ExpectRectNear;
using testing::UiTest;

// One row of the anchor table: the arguments for AddRect and the rectangle they must give. The
// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct AnchorCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;  // canvas units, y up
};

// The leading :: matters: inside engine::ui a plain "testing" finds the fixture's own namespace,
// not GoogleTest's.
class AnchorLayoutTest : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorLayoutTest, PlacesTheRectangleInItsCanvas) {
  const auto& c = GetParam();
  auto* rt = AddRect("R", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
  ExpectRectNear(rt->CanvasRect(), c.expected);
}

// The size is added to the span between the anchors, and the pivot point of the box lands at the
// anchor plus the position. For StretchWithNegativeSizeIsInset the width is 1080 - 40 = 1040,
// centred on 540, so x = 540 - 520 = 20. For PivotAtLeftMovesTheBox the left edge itself sits at
// 540 + 10 = 550.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayoutTest,
    ::testing::Values(
        AnchorCase{"CentredBox", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        AnchorCase{"TopBarStretched", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 1720, 1080, 200}},
        AnchorCase{"BottomRightCornerPivot", {1, 0}, {1, 0}, {1, 0}, {-20, 30}, {100, 50}, {960, 30, 100, 50}},
        AnchorCase{"StretchWithNegativeSizeIsInset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80},
                   {20, 40, 1040, 1840}},
        AnchorCase{"PivotAtLeftMovesTheBox", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {10, 0}, {200, 100},
                   {550, 910, 200, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ChildIsLaidOutInsideItsParent) {
  auto* panel = AddRect("Panel", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {-100, 600});  // 980 x 600 at y 100
  // Anchor and pivot are both the top right corner, so the child's corner lies 10 in from the
  // panel's (1030, 700), at (1020, 690), and its origin 50 further in at (970, 640).
  auto* child = AddRect("Child", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, panel->GetGameObject());
  ExpectRectNear(child->CanvasRect(), {50 + 980 - 10 - 50, 100 + 600 - 10 - 50, 50, 50});
}

TEST_F(UiTest, OffsetsMoveOneEdgeAndKeepTheOther) {
  auto* rt = AddRect("R", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Moves the left and bottom edges; the right and top ones must stay, so the size has to shrink
  // along with the move. After both setters the width is 1080 - 30 - 10 = 1040.
  rt->SetOffsetMin({30, 40});
  rt->SetOffsetMax({-10, -20});
  ExpectRectNear(rt->CanvasRect(), {30, 40, 1080 - 40, 1920 - 60});
  // Read after both setters, so this also shows that SetOffsetMax left the lower corner alone.
  EXPECT_EQ(rt->OffsetMin(), Vector2(30, 40));
  EXPECT_EQ(rt->OffsetMax(), Vector2(-10, -20));
}

TEST_F(UiTest, LocalScaleScalesAboutThePivotAndIntoChildren) {
  auto* rt = AddRect("R", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {200, 100});
  auto* child = AddRect("C", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, rt->GetGameObject());
  // The pivot is the bottom centre at (540, 960), which stays put: the width halves around x = 540
  // to 490..590, and the height shrinks down to the fixed bottom edge. The child fills its parent,
  // so it must report the same scaled rectangle.
  rt->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
  ExpectRectNear(rt->CanvasRect(), {490, 960, 100, 50});
  ExpectRectNear(child->CanvasRect(), {490, 960, 100, 50});
}

// A screen in pixels with the scale and canvas size expected for it. A match of 0 takes the scale
// from the width, 1 from the height, and values between blend the two.
struct ScreenCase {
  const char* name;
  int width, height;
  float match;
  float scale;
  Vector2 canvasSize;
};

class CanvasScaleTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScaleTest, ScalesTheReferenceResolutionToTheScreen) {
  const auto& c = GetParam();
  Screen::SetSize(c.width, c.height);
  canvas->SetMatchWidthOrHeight(c.match);
  // The blend is geometric: BlendedHalfway has a width ratio of 1 and a height ratio of 2, giving
  // sqrt(2) = 1.41421, where a plain average would give 1.5. The canvas size is the screen divided
  // by the scale.
  EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
  EXPECT_NEAR(canvas->Size().x, c.canvasSize.x, 0.05f);
  EXPECT_NEAR(canvas->Size().y, c.canvasSize.y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScreenCase{"Reference", 1080, 1920, 0, 1.0f, {1080, 1920}},
                                           ScreenCase{"HalfSize", 540, 960, 0, 0.5f, {1080, 1920}},
                                           ScreenCase{"TallPhoneMatchesWidth", 1080, 2340, 0, 1.0f, {1080, 2340}},
                                           ScreenCase{"TallPhoneMatchesHeight", 1080, 2340, 1, 1.21875f,
                                                      {886.15f, 1920}},
                                           ScreenCase{"BlendedHalfway", 1080, 3840, 0.5f, 1.41421f,
                                                      {763.68f, 2715.29f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ScreenRectIsInScreenPixels) {
  Screen::SetSize(540, 960);
  auto* rt = AddRect("R", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
  ExpectRectNear(rt->ScreenRect(), {0, 860, 540, 100});
  // The bar is 200 units at scale 0.5, so it covers rows 860 to 960; the two points lie on either
  // side of its lower edge.
  EXPECT_TRUE(rt->ContainsScreenPoint({270, 900}));
  EXPECT_FALSE(rt->ContainsScreenPoint({270, 850}));
}

TEST_F(UiTest, TopBarMovedBelowTheNotchByTheSafeArea) {
  // A notch of 130 px at the top and a 60 px home bar at the bottom.
  Screen::SetSize(1080, 2340);
  // y counts from the bottom, so the area ends at 60 + 2150 = 2210, which leaves the notch's 130
  // px above it.
  Screen::SetSafeArea({0, 60, 1080, 2150});
  Rect safe = Screen::SafeArea();
  // Anchors are fractions of the parent, so the insets are divided by the screen height: 130 /
  // 2340 for the top and 60 / 2340 for the bottom.
  float top = (Screen::Height() - (safe.y + safe.height)) / static_cast<float>(Screen::Height());
  float bottom = safe.y / static_cast<float>(Screen::Height());
  // Both anchors share one y, so the bar's height is its own 200, and the pivot at its top makes
  // it hang down from the notch's edge.
  auto* bar = AddRect("TopBar", {0, 1 - top}, {1, 1 - top}, {0.5f, 1}, {0, 0}, {0, 200});
  auto* footer = AddRect("Footer", {0, bottom}, {1, bottom}, {0.5f, 0}, {0, 0}, {0, 150});
  ExpectRectNear(bar->ScreenRect(), {0, 2210 - 200, 1080, 200}, 0.05f);
  ExpectRectNear(footer->ScreenRect(), {0, 60, 1080, 150}, 0.05f);
}

TEST_F(UiTest, SafeAreaDefaultsToTheScreenAndIsClampedToIt) {
  Screen::SetSize(1080, 2340);
  ExpectRectNear(Screen::SafeArea(), {0, 0, 1080, 2340});
  // The edges are clamped, not the size: y runs from 100 to 9100, is cut at 2340, and leaves a
  // height of 2240.
  Screen::SetSafeArea({-50, 100, 5000, 9000});
  ExpectRectNear(Screen::SafeArea(), {0, 100, 1080, 2240});
}

TEST_F(UiTest, VerticalGroupStacksChildrenAndFitsItsHeight) {
  auto* list = AddRect("List", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetPadding({10, 10, 20, 30});
  group->SetSpacing(5);
  // The list starts with no height. Its pivot is at the top, so it grows downwards and its top
  // edge stays at 1920.
  group->SetFitContent(true);
  group->SetControlChildSize(true);
  RectTransform* rows[3];
  for (int i = 0; i < 3; ++i) rows[i] = AddRect("Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100}, list->GetGameObject());
  rows[1]->GetGameObject()->SetActive(false);  // inactive children take no room
  UiSystem::Get().UpdateLayout();
  // Padding 20 + 30, two active rows of 100 and one gap of 5 make 255. Counting the hidden row
  // would give 360.
  ExpectRectNear(list->CanvasRect(), {0, 1920 - 255, 1080, 255});
  // Controlling the child size widens the row from 300 to the 1080 of the list less 10 on either
  // side; its height of 100 is kept.
  ExpectRectNear(rows[0]->CanvasRect(), {10, 1920 - 20 - 100, 1060, 100});
  ExpectRectNear(rows[2]->CanvasRect(), {10, 1920 - 20 - 100 - 5 - 100, 1060, 100});
}

// Frames nobody reads are not drawn, but the layout the game reads (and raycasts hit) is
// still applied every frame, and texts are not rasterised until a frame is drawn.
TEST_F(UiTest, UndrawnFramesStillLayOutAndDrawingResumesWhenWanted) {
  NullRenderBackend& null = UseNullRendering(Rt(), 1080, 1920);
  null.SetDrawsWanted(false);
  auto* list = AddRect("List", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetFitContent(true);
  group->SetControlChildSize(true);
  auto* row = AddRect("Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100}, list->GetGameObject());
  row->GetGameObject()->AddComponent<Image>()->SetColor(Color(1, 0, 0, 1));
  auto* caption = AddRect("Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 100}, list->GetGameObject());
  auto* text = caption->GetGameObject()->AddComponent<Text>();
  text->SetText("12345");
  Step();
  ExpectRectNear(list->CanvasRect(), {0, 1920 - 200, 1080, 200});
  ExpectRectNear(caption->CanvasRect(), {0, 1920 - 200, 1080, 100});
  // Nothing recorded, no graphics drawn and no text rendered, although the rectangles above are
  // already in place.
  EXPECT_TRUE(null.Recorded().empty());
  EXPECT_EQ(UiSystem::Get().LastDrawnGraphics(), 0);
  EXPECT_EQ(text->RenderCount(), 0);

  null.SetDrawsWanted(true);
  Step();
  // The list has no graphic of its own, so the row's image and the caption's text are what is
  // counted.
  EXPECT_EQ(UiSystem::Get().LastDrawnGraphics(), 2);
  EXPECT_EQ(null.Stats().DrawCalls(), 2);  // the row's fill and the caption's text
  EXPECT_EQ(text->RenderCount(), 1);
}

// Groups inside groups: every fit runs children first (the outer list fits around the
// inner one's new height in the same pass), every placing parents first; a group below an
// inactive object is left alone.
TEST_F(UiTest, NestedGroupsFitInnerFirstAndPlaceOuterFirstAndInactiveOnesWait) {
  // The same group on the outer list, the inner one and the waiting one, so the results differ
  // through nesting and activity alone.
  auto group = [](RectTransform* rt) {
    auto* g = rt->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    g->SetFitContent(true);
    g->SetControlChildSize(true);
    return g;
  };
  auto* list = AddRect("List", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  group(list);
  auto* inner = AddRect("Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 0}, list->GetGameObject());
  group(inner);
  RectTransform* rows[2];
  for (auto*& r : rows) r = AddRect("Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100}, inner->GetGameObject());
  auto* last = AddRect("Last", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100}, list->GetGameObject());
  auto* off = AddRect("Off", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
  auto* waiting = AddRect("Waiting", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 0}, off->GetGameObject());
  group(waiting);
  auto* waitingRow = AddRect("Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 50}, waiting->GetGameObject());
  off->GetGameObject()->SetActive(false);
  // Taken before any layout pass, to compare with after a pass that must skip this branch.
  const Rect before = waitingRow->CanvasRect();

  UiSystem::Get().UpdateLayout();
  // The inner group fits to 2 x 100 = 200 first, then the outer one to 200 + 100 = 300. Fitting
  // the outer one first would see an inner height of 0 and stop at 100.
  ExpectRectNear(list->CanvasRect(), {0, 1920 - 300, 1080, 300});
  ExpectRectNear(inner->CanvasRect(), {0, 1920 - 200, 1080, 200});
  ExpectRectNear(rows[0]->CanvasRect(), {0, 1920 - 100, 1080, 100});
  ExpectRectNear(rows[1]->CanvasRect(), {0, 1920 - 200, 1080, 100});
  ExpectRectNear(last->CanvasRect(), {0, 1920 - 300, 1080, 100});
  ExpectRectNear(waitingRow->CanvasRect(), before);
  // Still the height of 0 it was created with, although its row is 50 high.
  ExpectRectNear(waiting->CanvasRect(), {440, 960, 200, 0});

  off->GetGameObject()->SetActive(true);
  UiSystem::Get().UpdateLayout();
  // Once active it is fitted to its row. The pivot is in the middle, so the 50 units spread evenly
  // and the bottom edge drops by 25; the width stays 200.
  ExpectRectNear(waiting->CanvasRect(), {440, 960 - 25, 200, 50});
}

TEST_F(UiTest, HorizontalGroupCentresChildrenAcross) {
  auto* row = AddRect("Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 200});
  auto* group = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
  group->SetSpacing(20);
  group->SetChildAlignment(TextAnchor::MiddleCenter);
  // The children keep their own sizes here, since this group is not told to control them.
  auto* a = AddRect("A", {}, {}, {0.5f, 0.5f}, {}, {100, 100}, row->GetGameObject());
  auto* b = AddRect("B", {}, {}, {0.5f, 0.5f}, {}, {100, 50}, row->GetGameObject());
  UiSystem::Get().UpdateLayout();
  // 220 wide in a 600 box: starts 190 in; heights centred in 200.
  ExpectRectNear(a->CanvasRect(), {240 + 190, 860 + 50, 100, 100});
  // The second child starts after the first one's 100 and the gap of 20.
  ExpectRectNear(b->CanvasRect(), {240 + 190 + 120, 860 + 75, 100, 50});
}

TEST_F(UiTest, GridFillsRowsAndGrowsToFit) {
  auto* grid = AddRect("Grid", {0, 1}, {0, 1}, {0, 1}, {}, {700, 0});
  auto* g = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
  g->SetCellSize({200, 150});
  g->SetCellSpacing({25, 10});
  g->SetFitContent(true);  // columns from the width: 3 of 200 with 25 between fit 700
  // Five cells in three columns need two rows, the second one partly filled.
  RectTransform* cells[5];
  for (auto& c : cells) c = AddRect("Cell", {}, {}, {0.5f, 0.5f}, {}, {1, 1}, grid->GetGameObject());
  UiSystem::Get().UpdateLayout();
  // Two rows of 150 with a gap of 10. A fourth column would need 875 units, more than the 700
  // available.
  EXPECT_NEAR(grid->CanvasRect().height, 310, 0.01f);
  // The last cell of the first row starts at 2 x (200 + 25) = 450; the next one wraps to x = 0.
  // The 1 x 1 size given to the cells is replaced by the cell size.
  ExpectRectNear(cells[2]->CanvasRect(), {450, 1920 - 150, 200, 150});
  ExpectRectNear(cells[3]->CanvasRect(), {0, 1920 - 310, 200, 150});
}

}  // namespace
}  // namespace engine::ui
