/*
 * Exercises the debug GUI with no render backend, on a recording backend, on offscreen pixels and
 * through pointer input. The fixture puts one Panel in the scene; each Step runs its OnGUI, and
 * the tests then compare the counters the panel kept with what DebugGui remembers of its last
 * frame. Input or a simulated press is set before a Step and its effect is read after it. Every
 * test that steps frames calls DebugGui::Get() first.
 */
#include "engine/debug/debug_gui.h"

#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/screen.h"
#include "testing/runtime_fixture.h"

namespace engine {
namespace {

// Draws one window with a label, a button and a checkbox, and counts what came back, so a test can
// tell "OnGUI ran" (guiCalls) from "a control was pressed" (clicks, flag).
class Panel : public Behaviour {
  PINATA_TYPE(Panel)
 public:
  int guiCalls = 0;
  int clicks = 0;
  bool flag = false;
  // Cleared by a test to leave the window open on purpose at the end of OnGUI.
  bool closeWindow = true;
  void OnGUI() override {
    ++guiCalls;
    if (DebugGui::BeginWindow("Debug panel")) {
      DebugGui::Label("coins: 12");
      // As in ImGui, the part after ## belongs to the control's identity and not to its text, so
      // tests find this button as "Add coins".
      if (DebugGui::Button("Add coins##panel")) ++clicks;
      DebugGui::Checkbox("Slow", flag);
    }
    // Called even when BeginWindow returned false: begin and end have to pair up whether or not
    // the contents were drawn.
    if (closeWindow) DebugGui::EndWindow();
  }
};

// A second window, like the game's and the coin spawner's.
class OtherPanel : public Behaviour {
  PINATA_TYPE(OtherPanel)
 public:
  void OnGUI() override {
    if (DebugGui::BeginWindow("Other panel")) DebugGui::Label("a longer line of text in the other window");
    DebugGui::EndWindow();
  }
};

class DebugGuiTest : public pinata_testing::RuntimeTest {
 protected:
  DebugGuiTest() {
    // OnGUI runs only in a debug build unless the GUI is set always on, so the fixture turns it on
    // for every test here.
    Rt().SetDebugBuild(true);
    panel = GameObject::Create("Panel")->AddComponent<Panel>();
  }
  Panel* panel;
};

TEST_F(DebugGuiTest, WithoutABackendTheLogicRunsAndTestsPressControlsByLabel) {
  DebugGui& gui = DebugGui::Get();
  Step();
  EXPECT_EQ(panel->guiCalls, 1);
  EXPECT_FALSE(gui.DrewLastFrame());
  // The label is not counted: only the button and the checkbox are controls.
  ASSERT_EQ(gui.LastFrameControls().size(), 2u);
  EXPECT_EQ(gui.LastFrameControls()[0].label, "Add coins");
  EXPECT_EQ(gui.LastFrameControls()[1].label, "Slow");

  // A press by label waits for the next GUI frame, where the matching control reports it.
  gui.PressButton("Add coins");
  gui.PressButton("Slow");
  Step();
  EXPECT_EQ(panel->clicks, 1);
  EXPECT_TRUE(panel->flag);
  // A further frame shows that each press was used up once: clicks stays 1 and the checkbox does
  // not flip back.
  Step();
  EXPECT_EQ(panel->clicks, 1);
  EXPECT_TRUE(panel->flag);
}

TEST_F(DebugGuiTest, ReleaseRuntimesRunNoGuiFrame) {
  Rt().SetDebugBuild(false);
  DebugGui::Get();
  StepFrames(3);
  EXPECT_EQ(panel->guiCalls, 0);
  // Always-on overrides the release setting, so the same runtime now runs its first GUI frame.
  DebugGui::Get().SetAlwaysOn(true);
  Step();
  EXPECT_EQ(panel->guiCalls, 1);
}

TEST_F(DebugGuiTest, ControlsOutsideAGuiFrameDoNothing) {
  // Even with a press waiting for this label, Button returns false, because no GUI frame is
  // running to take it.
  DebugGui::Get().PressButton("Add coins");
  EXPECT_FALSE(DebugGui::Button("Add coins"));
  EXPECT_FALSE(DebugGui::BeginWindow("x"));
  DebugGui::EndWindow();
  EXPECT_FALSE(DebugGui::InGuiFrame());
}

TEST_F(DebugGuiTest, AWindowLeftOpenIsClosedAndReported) {
  panel->closeWindow = false;
  DebugGui::Get();
  StepFrames(2);
  // One report for each of the two frames; both GUI frames still complete and are counted.
  EXPECT_EQ(log.Count("not closed with EndWindow"), 2);
  EXPECT_EQ(DebugGui::Get().GuiFrames(), 2);
}

TEST_F(DebugGuiTest, OnABackendTheOverlayIsDrawnAsTexturedTrianglesOncePerFrame) {
  NullRenderBackend& backend = UseNullRendering(Rt(), 540, 960);
  DebugGui& gui = DebugGui::Get();
  StepFrames(2);  // an auto-sized window is measured in its first frame, shown from the second
  EXPECT_EQ(panel->guiCalls, 2);
  EXPECT_TRUE(gui.DrewLastFrame());
  int geometry = 0;
  for (const RecordedDraw& d : backend.Recorded())
    if (d.kind == RecordedDraw::Kind::Geometry) {
      ++geometry;
      EXPECT_NE(d.texture, nullptr);
    }
  EXPECT_GT(geometry, 0);
  // One more Step adds exactly one OnGUI call, from 2 to 3, so drawing does not run the GUI a
  // second time.
  Step();
  EXPECT_EQ(panel->guiCalls, 3);
}

TEST_F(DebugGuiTest, TheOverlayAppearsInOffscreenPixels) {
  if (!UseOffscreenRendering(Rt(), 540, 960)) GTEST_SKIP() << "no software renderer";
  DebugGui::Get();
  StepFrames(2);
  auto pixels = RenderSystem::Get().Backend()->ReadPixels();
  ASSERT_TRUE(pixels.has_value());
  // The window sits at ImGui's default place near the top-left corner; its title bar is
  // not the clear colour.
  Color32 clear = pixels->At(530, 950);
  // One differing pixel is enough, so the scan along row 70 stops at the first. The reference
  // colour comes from the opposite corner, away from the window.
  bool differs = false;
  for (int x = 60; x < 120 && !differs; ++x) differs = !(pixels->At(x, 70) == clear);
  EXPECT_TRUE(differs);
}

TEST_F(DebugGuiTest, APointerClickOnAButtonCountsAsAClick) {
  DebugGui& gui = DebugGui::Get();
  Step();
  const DebugGuiControl* button = gui.FindControl("Add coins");
  ASSERT_NE(button, nullptr);
  DebugGuiInput in;
  // The middle of the button, in GUI coordinates with y down from the top.
  in.pointer = {button->rect.x + button->rect.width / 2, button->rect.y + button->rect.height / 2};
  gui.SetInput(in);
  Step();  // hover
  // Pressed marks the frame the button goes down, held that it is down; the click counts only once
  // it is released over the same control.
  in.buttonHeld[0] = in.buttonPressed[0] = true;
  gui.SetInput(in);
  Step();
  EXPECT_TRUE(gui.WantsPointer());
  in.buttonHeld[0] = in.buttonPressed[0] = false;
  gui.SetInput(in);
  Step();  // released over the button
  EXPECT_EQ(panel->clicks, 1);
}

// Through the input system: screen pixels with y up, as the host feeds them.
TEST_F(DebugGuiTest, PressesOnTheOverlayReachItAndNotTheGame) {
  DebugGui& gui = DebugGui::Get();
  InputSystem& input = InputSystem::Get();
  StepFrames(2);  // the window shows from its second frame
  const DebugGuiControl* button = gui.FindControl("Add coins");
  ASSERT_NE(button, nullptr);
  float h = static_cast<float>(Screen::Height());
  // The rect has y down and the input system y up, so y is flipped: with a height of 960, a centre
  // 100 below the top becomes 860.
  Vector2 at{button->rect.x + button->rect.width / 2, h - (button->rect.y + button->rect.height / 2)};
  input.FeedMouseButton(0, true, at);
  Step();
  input.FeedMouseButton(0, false, at);
  Step();
  EXPECT_EQ(panel->clicks, 1);
  // The overlay takes its press the way a raycaster does, so it is counted there.
  EXPECT_EQ(input.Stats().toRaycasters, 1);

  input.FeedMouseButton(0, true, {at.x, 20.0f});  // far below the window
  input.FeedMouseButton(0, false, {at.x, 20.0f});
  Step();
  // The second press is counted, but toRaycasters stays at 1: the overlay let it pass.
  EXPECT_EQ(input.Stats().presses, 2);
  EXPECT_EQ(input.Stats().toRaycasters, 1);
}

// Strict comparisons: windows that only share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(DebugGuiTest, WindowsOpenSideBySideAndWrapBelowWhenTheRowIsFull) {
  GameObject::Create("Other")->AddComponent<OtherPanel>();
  DebugGui::Get();
  Screen::SetSize(2400, 1920);
  StepFrames(3);
  auto rects = DebugGui::Get().WindowRects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FALSE(Overlap(rects[0], rects[1]));
  EXPECT_NEAR(rects[0].y, rects[1].y, 0.5f) << "one row";

  // Room for the wider window, not for both: the second goes below the first.
  Screen::SetSize(static_cast<int>(std::max(rects[0].width, rects[1].width)) + 40, 1920);
  // Enough frames for the layout to react to the new screen size before the rects are read again.
  StepFrames(3);
  rects = DebugGui::Get().WindowRects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FALSE(Overlap(rects[0], rects[1]));
  EXPECT_NEAR(rects[0].x, rects[1].x, 0.5f) << "two rows";
}

}  // namespace
}  // namespace engine
