/*
 * Drives screens through show and hide and checks when input, callbacks and activation change.
 * With UITweensUnit, Show activates the object and starts the show slide, whose end switches the
 * raycaster on; Hide switches it off, and the end of the hide slide passes Hide's result to the
 * callback given to Show, then deactivates the object. With UIShowable nothing slides here: the
 * tests call FinishShow and FinishHide to end each phase.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "framework_fixture.h"

namespace game {
namespace {

struct TestResult : UnitResult {
  bool flag = false;
};

class TestUnit final : public UITweensUnit<TestResult> {
  PINATA_TYPE(TestUnit)
 public:
  void SetDurations(float show, float hide) {
    durationShow = show;
    durationHide = hide;
  }
};

// A popup on its own canvas: a panel that slides up from below on show and down on hide,
// with a button on it. Starts inactive, like most screens in the scene.
class TweenedUnitTest : public testing::FrameworkTest {
 protected:
  TweenedUnitTest() {
    popup = engine::GameObject::Create("Popup");
    // Activation hands the durations to the slides, so the entry is added and SetDurations called
    // while the popup is still inactive.
    popup->SetActive(false);
    popup->AddComponent<engine::ui::Canvas>()->SetSortingOrder(5);
    raycaster = popup->AddComponent<engine::ui::GraphicRaycaster>();
    unit = popup->AddComponent<TestUnit>();
    panel = AddRect("Panel", popup, {0, 0}, {800, 600});
    auto* show = panel->GetGameObject()->AddComponent<TweenAnchorPosition>();
    show->SetBegin({0, -50});  // still over the centre when it starts
    auto* hide = panel->GetGameObject()->AddComponent<TweenAnchorPosition>();
    hide->SetEnd({0, -1500});
    entry = panel->GetGameObject()->AddComponent<ShowHideTweens>();
    entry->Show = show;
    entry->Hide = hide;
    unit->Tweens().push_back(entry);
    unit->SetDurations(0.5f, 0.25f);
    // With the panel at -50 the button covers -125 to 25 around the centre, so an early tap lands
    // on it and only the disabled raycaster holds it back.
    auto* buttonRect = AddRect("Ok", panel->GetGameObject(), {0, 0}, {400, 150});
    buttonRect->GetGameObject()->AddComponent<engine::ui::Image>();
    buttonRect->GetGameObject()->AddComponent<engine::ui::Button>()->OnClick().Subscribe([this] { ++clicks; });
    Step(0.1f);
  }
  void Tap() {
    engine::InputSystem::Get().Tap({540, 960});
    // The tap takes effect in this frame, which also moves the slides on by 0.1 s and so counts
    // towards their durations.
    Step(0.1f);
  }

  engine::GameObject* popup = nullptr;
  engine::ui::GraphicRaycaster* raycaster = nullptr;
  TestUnit* unit = nullptr;
  engine::ui::RectTransform* panel = nullptr;
  ShowHideTweens* entry = nullptr;
  int clicks = 0;
  int hidedCalls = 0;
  std::shared_ptr<TestResult> received;
};

TEST_F(TweenedUnitTest, InputStaysOffWhileShowingAndComesOnWhenTheFirstSlideEnds) {
  unit->Show(nullptr);
  EXPECT_TRUE(popup->ActiveSelf());
  EXPECT_FALSE(unit->InputEnabled());
  EXPECT_EQ(panel->AnchoredPosition().y, -50.0f);  // the first step ran inside Show
  Tap();  // the button is under the tap, but input is off while the panel slides in
  EXPECT_EQ(clicks, 0);
  StepFrames(5, 0.1f);
  EXPECT_TRUE(unit->InputEnabled());
  EXPECT_EQ(panel->AnchoredPosition().y, 0.0f);
  Tap();
  EXPECT_EQ(clicks, 1);
}

TEST_F(TweenedUnitTest, HidingSwitchesInputOffAtOnceThenHandsTheSameResultAndDeactivates) {
  unit->Show([this](std::shared_ptr<TestResult> r) {
    ++hidedCalls;
    received = r;
    EXPECT_TRUE(popup->ActiveSelf()) << "the callback runs before the object goes inactive";
  });
  StepFrames(6, 0.1f);
  ASSERT_TRUE(unit->InputEnabled());
  auto result = std::make_shared<TestResult>();
  result->flag = true;
  unit->Hide(result);
  EXPECT_FALSE(unit->InputEnabled());
  Tap();
  EXPECT_EQ(clicks, 0);
  StepFrames(3, 0.1f);
  EXPECT_EQ(hidedCalls, 1);
  // The callback gets the very object given to Hide, not a copy.
  EXPECT_EQ(received.get(), result.get());
  EXPECT_FALSE(popup->ActiveSelf());
}

TEST_F(TweenedUnitTest, UnitStartingActiveTakesNoInputBeforeItsFirstShow) {
  engine::GameObject* other = engine::GameObject::Create("Hud");
  other->AddComponent<engine::ui::Canvas>();
  auto* r = other->AddComponent<engine::ui::GraphicRaycaster>();
  // This object is already active when the unit is added, so switching the raycaster off can't
  // wait for Show.
  other->AddComponent<TestUnit>();
  EXPECT_FALSE(r->Enabled());
}

TEST_F(TweenedUnitTest, ZeroShowDurationAcceptsInputBeforeShowReturns) {
  // Reaches the slides because the popup has not been active yet; both then end inside Show and
  // Hide, with no frame stepped.
  unit->SetDurations(0.0f, 0.0f);
  unit->Show(nullptr);
  EXPECT_TRUE(unit->InputEnabled());
  unit->Hide(nullptr);  // a null result and an omitted callback are fine
  EXPECT_FALSE(popup->ActiveSelf());
}

TEST_F(TweenedUnitTest, ShowDuringALongerHideSwitchesInputOnUntilTheHideEnds) {
  unit->SetDurations(0.2f, 0.5f);
  popup->SetActive(true);  // creation hook: durations go to the slides
  unit->Show(nullptr);
  StepFrames(3, 0.1f);
  ASSERT_TRUE(unit->InputEnabled());
  unit->Hide(nullptr);
  Step(0.1f);
  // Replaces the null callback but doesn't stop the hide slide, which is 0.1 s into its 0.5 s. Two
  // steps end the 0.2 s show slide, and three more end the hide.
  unit->Show([this](std::shared_ptr<TestResult>) { ++hidedCalls; });
  EXPECT_FALSE(unit->InputEnabled());
  StepFrames(2, 0.1f);
  EXPECT_TRUE(unit->InputEnabled()) << "the show slide's end switches input on";
  StepFrames(3, 0.1f);
  EXPECT_EQ(hidedCalls, 1) << "the hide slide still ends and runs the latest callback";
  EXPECT_FALSE(popup->ActiveSelf());
}

TEST_F(TweenedUnitTest, WithoutEntriesNeitherShowNorHideCompletes) {
  // Completion comes from the ends of the slides, so with no entries there is nothing to switch
  // input on, run the callback or deactivate the popup.
  unit->Tweens().clear();
  unit->Show([this](std::shared_ptr<TestResult>) { ++hidedCalls; });
  StepFrames(10, 0.1f);
  EXPECT_FALSE(unit->InputEnabled());
  unit->Hide(nullptr);
  StepFrames(10, 0.1f);
  EXPECT_EQ(hidedCalls, 0);
  EXPECT_TRUE(popup->ActiveSelf());
}

class PanelTest : public testing::FrameworkTest {};

TEST_F(PanelTest, ShowOnAnInactivePanelMakesEveryCompletedHideDeactivateIt) {
  auto* rt = AddRect("Upgrades", nullptr);
  engine::GameObject* go = rt->GetGameObject();
  go->SetActive(false);
  auto* r = go->AddComponent<engine::ui::GraphicRaycaster>();
  auto* panel = go->AddComponent<UIShowable>();
  int shown = 0;
  // The panel is inactive at this call, and that is what makes the later FinishHide deactivate it.
  panel->Show([&] { ++shown; });
  EXPECT_TRUE(go->ActiveSelf());
  EXPECT_TRUE(panel->DebugShowFlag());
  EXPECT_FALSE(r->Enabled());
  panel->FinishShow();
  EXPECT_TRUE(r->Enabled());
  EXPECT_EQ(shown, 1);
  panel->Hide(nullptr);
  EXPECT_FALSE(r->Enabled());
  panel->FinishHide();
  EXPECT_FALSE(go->ActiveSelf());
}

TEST_F(PanelTest, ShowOnAnActivePanelLeavesItActiveAfterHiding) {
  auto* rt = AddRect("Upgrades", nullptr);
  // No raycaster is added here, and showing and hiding work without one.
  auto* panel = rt->GetGameObject()->AddComponent<UIShowable>();
  panel->Show(nullptr);
  panel->FinishShow();
  int hidden = 0;
  panel->Hide([&] { ++hidden; });
  panel->FinishHide();
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(panel->DebugShowFlag());
  EXPECT_TRUE(rt->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace game
