/*
 * Checks when the debug overlay is switched on and what runs while it is shown. Input is fed to
 * the debug GUI, a frame is stepped, and the overlay's flag or the effects of subscribed routines
 * are read back. Touch platforms toggle by a four-finger gesture and desktops by the right button,
 * and a release runtime ignores both.
 */
#include "foundation/utils/custom_gui.h"

#include <gtest/gtest.h>

#include "engine/debug/debug_gui.h"
#include "testing/runtime_fixture.h"
#include "testing/debug_overlay.h"

namespace foundation {
namespace {

class CustomGuiTest : public pinata_testing::RuntimeTest {
 protected:
  CustomGuiTest() { Rt().SetDebugBuild(true); }
  engine::DebugGui& Gui() { return engine::DebugGui::Get(); }
  // Input is seen only when a frame runs, so each call stands for one frame with that many fingers
  // down.
  void Fingers(int count) {
    engine::DebugGuiInput in;
    in.touchCount = count;
    Gui().SetInput(in);
    Step();
  }
  void RightClick() { pinata_testing::ToggleOverlay([&] { Step(); }); }
};

TEST_F(CustomGuiTest, HoldingFourFingersTogglesOnceAndTouchingAgainTogglesBack) {
  CustomGUI::EnsureCreated();
  Gui().SetTouchPlatform(true);
  Step();
  // Five frames of the same touch must count as one gesture; toggling on each frame would also end
  // up shown, but the latch is what makes the later Fingers(4) a new press.
  for (int i = 0; i < 5; ++i) Fingers(4);
  EXPECT_TRUE(CustomGUI::NeedShowDebugGUI());
  EXPECT_TRUE(CustomGUI::Instance()->GuiDebug()->Enabled());
  Fingers(3);  // not the gesture: the latch opens
  EXPECT_TRUE(CustomGUI::NeedShowDebugGUI());
  Fingers(4);
  EXPECT_FALSE(CustomGUI::NeedShowDebugGUI());
  EXPECT_FALSE(CustomGUI::Instance()->GuiDebug()->Enabled());
}

TEST_F(CustomGuiTest, EachRightButtonPressTogglesOnTheDesktop) {
  CustomGUI::EnsureCreated();
  Step();
  RightClick();
  EXPECT_TRUE(CustomGUI::NeedShowDebugGUI());
  RightClick();
  EXPECT_FALSE(CustomGUI::NeedShowDebugGUI());
  Fingers(4);  // touches do not switch it on a desktop
  EXPECT_FALSE(CustomGUI::NeedShowDebugGUI());
}

TEST_F(CustomGuiTest, OverlayRoutinesRunInOrderOnlyWhileShownAndTheirButtonsCanBePressed) {
  std::vector<std::string> order;
  int wins = 0;
  CustomGUI::OnDebugGUI().Subscribe([&] {
    order.push_back("first");
    // Button is reached only if BeginWindow returns true, while EndWindow runs either way.
    if (engine::DebugGui::BeginWindow("Arena") && engine::DebugGui::Button("Win")) ++wins;
    engine::DebugGui::EndWindow();
  });
  CustomGUI::OnDebugGUI().Subscribe([&] { order.push_back("second"); });
  CustomGUI::EnsureCreated();
  StepFrames(3);
  EXPECT_TRUE(order.empty());

  RightClick();
  // Drops what the frames inside RightClick recorded, so the order below comes from exactly one
  // frame.
  order.clear();
  Gui().PressButton("Win");
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(wins, 1);
  Step();
  EXPECT_EQ(wins, 1);  // a press acts once
  ASSERT_NE(Gui().FindControl("Win"), nullptr);
}

TEST_F(CustomGuiTest, ReleaseRuntimesNeverShowTheOverlay) {
  Rt().SetDebugBuild(false);
  CustomGUI::EnsureCreated();
  EXPECT_EQ(CustomGUI::InstanceIfExist(), nullptr);
  (void)CustomGUI::Instance();
  int runs = 0;
  CustomGUI::OnDebugGUI().Subscribe([&] { ++runs; });
  // An odd number of presses: if toggling worked here, the overlay would end up shown.
  RightClick();
  RightClick();
  RightClick();
  EXPECT_FALSE(CustomGUI::NeedShowDebugGUI());
  EXPECT_EQ(runs, 0);
}

TEST_F(CustomGuiTest, TheOverlayStartsHiddenInEveryRun) {
  CustomGUI::EnsureCreated();
  Step();
  RightClick();
  ASSERT_TRUE(CustomGUI::NeedShowDebugGUI());
  auto o = pinata_testing::TestOptions();
  o.debugBuild = true;
  // Starts while the fixture's runtime still exists with its overlay shown; the flag must not
  // carry over.
  engine::Runtime fresh(std::move(o));
  EXPECT_FALSE(CustomGUI::NeedShowDebugGUI());
}

}  // namespace
}  // namespace foundation
