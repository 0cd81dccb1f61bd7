/*
 * Feeds pointer events into InputSystem and checks which widget answers them, through overlapping
 * canvases, disabled parts and scrolled content. Each helper feeds its event and then steps a
 * frame, and buttons write their names into a shared list, so a test sees the order of clicks as
 * well as double or missing ones. The scroll tests add a clipped list on top of this and compare
 * the content's offset with the distance the pointer moved.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiTest;

// Screen 1080 x 1920 with no backend: one canvas unit is one screen pixel (y up).
class UiInputTest : public UiTest {
 protected:
  // Anchors and pivot are all at the bottom left, so r is measured from the parent's bottom left
  // corner. The Image gives the button an area that can be hit. The name is captured by value
  // because the handler outlives this call.
  Button* AddButton(const std::string& name, Rect r, GameObject* parent = nullptr) {
    auto* rt = AddRect(name, {0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height}, parent);
    rt->GetGameObject()->AddComponent<Image>();
    auto* b = rt->GetGameObject()->AddComponent<Button>();
    b->OnClick().Subscribe([this, name] { clicks.push_back(name); });
    return b;
  }
  // Press and release both happen before a single Step. Press and Release below take a frame each,
  // which is what holding and dragging need.
  void Tap(Vector2 p) {
    InputSystem::Get().Tap(p);
    Step();
  }
  void Press(Vector2 p) {
    InputSystem::Get().FeedMouseButton(0, true, p);
    Step();
  }
  void MoveTo(Vector2 p) {
    InputSystem::Get().FeedMouseMove(p);
    Step();
  }
  void Release(Vector2 p) {
    InputSystem::Get().FeedMouseButton(0, false, p);
    Step();
  }
  std::vector<std::string> clicks;
};

TEST_F(UiInputTest, TapOnAButtonClicksItOnce) {
  AddButton("Collect", {100, 100, 300, 150});
  Tap({200, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"Collect"});
  // A tap counts once here, although it is a press and a release.
  EXPECT_EQ(InputSystem::Get().Stats().toRaycasters, 1);
}

TEST_F(UiInputTest, ACaptionOnAButtonClicksTheButton) {
  auto* b = AddButton("Collect", {100, 100, 300, 150});
  // Anchored to all four corners with no extra size, the caption covers the whole button, so the
  // tap lands on the text first.
  auto* caption = AddRect("Caption", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, b->GetGameObject());
  caption->GetGameObject()->AddComponent<Text>()->SetText("收集");
  Tap({200, 150});
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiInputTest, SwitchedOffRaycasterLetsThePressThrough) {
  AddButton("Collect", {100, 100, 300, 150});
  raycaster->SetEnabled(false);
  Tap({200, 150});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(InputSystem::Get().Stats().toRaycasters, 0);
  raycaster->SetEnabled(true);
  Tap({200, 150});
  EXPECT_EQ(clicks.size(), 1u);
}

// (50,50) is on the panel but outside Ok, so the second tap must click nothing. With the popup's
// raycaster off, the same tap reaches the button below, though the popup is still there.
TEST_F(UiInputTest, TheTopmostCanvasTakesThePressAndBlocksTheOneBelow) {
  AddButton("Below", {0, 0, 1080, 1920});
  GameObject* popupObject = GameObject::Create("Popup");
  popupObject->AddComponent<Canvas>()->SetSortingOrder(10);
  auto* popupRaycaster = popupObject->AddComponent<GraphicRaycaster>();
  auto* panel = AddRect("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, popupObject);
  panel->GetGameObject()->AddComponent<Image>();  // no handler: blocks anyway
  AddButton("Ok", {400, 400, 200, 100}, popupObject);
  Tap({500, 450});
  Tap({50, 50});
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
  popupRaycaster->SetEnabled(false);
  Tap({50, 50});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Ok", "Below"}));
}

// The button belongs to the nested canvas, so the outer raycaster, which stays on, must not pick
// it up in place of the one switched off.
TEST_F(UiInputTest, NestedCanvasWithItsRaycasterOffIsSkipped) {
  GameObject* screen = AddRect("Screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {})->GetGameObject();
  screen->AddComponent<Canvas>();
  auto* screenRaycaster = screen->AddComponent<GraphicRaycaster>();
  AddButton("Collect", {100, 100, 300, 150}, screen);
  screenRaycaster->SetEnabled(false);
  Tap({200, 150});
  EXPECT_TRUE(clicks.empty());
  screenRaycaster->SetEnabled(true);
  Tap({200, 150});
  EXPECT_EQ(clicks.size(), 1u);
}

// Buy is added later and so lies above Below. While not interactable it still takes the press, and
// Below gets no click.
TEST_F(UiInputTest, DisabledButtonDoesNotClickButStillBlocks) {
  AddButton("Below", {0, 0, 1080, 1920});
  auto* b = AddButton("Buy", {100, 100, 300, 150});
  b->SetInteractable(false);
  Tap({200, 150});
  EXPECT_TRUE(clicks.empty());
  b->SetInteractable(true);
  Tap({200, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"Buy"});
}

TEST_F(UiInputTest, ReleasingOutsideTheButtonDoesNotClick) {
  auto* b = AddButton("Buy", {100, 100, 300, 150});
  Press({200, 150});
  EXPECT_TRUE(b->IsPressed());
  EXPECT_NEAR(b->GetTransform()->LocalScale().x, 0.94f, 1e-5f);  // squashed while held
  // The button ends at y 250, so the release at 600 is well outside it.
  MoveTo({200, 600});
  Release({200, 600});
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(b->GetTransform()->LocalScale().x, 1.0f);
}

class ScrollTest : public UiInputTest {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so this can use only what the base
  // constructors have set up.
  ScrollTest() {
    viewport = AddRect("Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 400});  // y 760..1160
    viewport->GetGameObject()->AddComponent<Image>();
    scroll = viewport->GetGameObject()->AddComponent<ScrollRect>();
    // Hung from the viewport's top edge: the content spans y 1160 down to -40 and can move 1200 -
    // 400 = 800 units. A larger anchored y moves it up and shows lower rows.
    content = AddRect("Content", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 1200}, viewport->GetGameObject());
    scroll->SetContent(content);
    scroll->SetInertia(false);
    // A row at the top of the list and one far below the viewport.
    AddButton("Top", {0, 0, 600, 100}, content->GetGameObject())
        ->GetComponent<RectTransform>()->SetAnchors({0, 1}, {0, 1});
    // The pivot is at the row's bottom left, so -100 from the top puts this 100-high row at y
    // 1060..1160, flush with the viewport's top.
    content->GetGameObject()->Children()[0]->GetComponent<RectTransform>()->SetAnchoredPosition({0, -100});
    hidden = AddButton("Hidden", {0, 100, 600, 100}, content->GetGameObject());  // content y 100..200: off view
  }
  RectTransform* viewport = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  Button* hidden = nullptr;
};

TEST_F(ScrollTest, ContentOutsideTheViewportIsNotHit) {
  Rect r = hidden->GetComponent<RectTransform>()->ScreenRect();
  // The row is at y 60..160: on the screen but below the viewport, so only the clipping can make
  // the tap miss.
  ASSERT_LT(r.y + r.height, 760.0f);
  Tap({r.x + 10, r.y + 10});
  EXPECT_TRUE(clicks.empty());
  Tap({300 + 240, 1100});  // the top row, inside the viewport
  EXPECT_EQ(clicks, std::vector<std::string>{"Top"});
}

// The pointer moves 1250 - 1100 = 150 units and the content follows by all of it, even once the
// pointer is above the viewport. The normalised position counts down from 1 at the top: 1 - 150 /
// 800 = 0.8125.
TEST_F(ScrollTest, DraggingMovesTheContentAndCancelsTheButtonPress) {
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
  Press({540, 1100});  // on the top row
  MoveTo({540, 1200});
  MoveTo({540, 1250});
  Release({540, 1250});
  EXPECT_TRUE(clicks.empty());
  EXPECT_NEAR(content->AnchoredPosition().y, 150.0f, 1e-3f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f - 150.0f / 800.0f, 1e-4f);
}

// The first drag asks for 1100 units up and the second for 1000 down. Both exceed the 800
// available and stop exactly at an end.
TEST_F(ScrollTest, DragStopsAtTheEndsOfTheContent) {
  Press({540, 800});
  MoveTo({540, 1900});  // far beyond the 800 units the content can move
  Release({540, 1900});
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-5f);
  Press({540, 1100});
  MoveTo({540, 100});
  Release({540, 100});
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-5f);
}

TEST_F(ScrollTest, WheelScrollsBySensitivityPerNotch) {
  scroll->SetScrollSensitivity(50);
  // The pointer has to be over the viewport before the wheel turns. Three notches of 50 then give
  // 150 units.
  InputSystem::Get().FeedMouseMove({540, 960});
  InputSystem::Get().FeedMouseWheel({0, -3});  // towards the user: down the list
  Step();
  EXPECT_NEAR(content->AnchoredPosition().y, 150.0f, 1e-3f);
}

// Two moves of 30 units in successive frames give the fling its speed. It has to carry on after
// the release, end with a velocity of exactly 0, and not pass the 800-unit limit.
TEST_F(ScrollTest, InertiaCarriesAFlingAndComesToRest) {
  scroll->SetInertia(true);
  Press({540, 800});
  MoveTo({540, 830});
  MoveTo({540, 860});
  Release({540, 860});
  float afterRelease = content->AnchoredPosition().y;
  StepFrames(10);
  EXPECT_GT(content->AnchoredPosition().y, afterRelease);
  StepFrames(600);
  EXPECT_EQ(scroll->Velocity(), 0.0f);
  EXPECT_LE(content->AnchoredPosition().y, 800.0f + 1e-3f);
}

}  // namespace
}  // namespace engine::ui
