// The immediate-mode debug overlay on Dear ImGui: once per rendered frame it begins an
// ImGui frame, runs every active behaviour's OnGUI, ends the frame and draws it as an
// overlay pass of the render system (through the backend's geometry calls, so windows,
// off-screen surfaces and screenshots all show it). Game code never includes ImGui; it
// draws through the small API below, valid inside OnGUI:
//   void OnGUI() override {
//     if (DebugGui::BeginWindow("Arena")) { if (DebugGui::Button("Win")) Win(); }
//     DebugGui::EndWindow();   // always, like ImGui's End
//   }
// The frame runs only in debug runtimes (Runtime::IsDebugBuild) unless SetAlwaysOn; with
// no render backend (headless, null) the logic still runs and nothing is drawn, and tests
// press controls by label with PressButton.
// Input is read from the input system each frame (or from SetInput in tests); while the
// overlay shows, it is a pointer raycaster above every canvas, so presses on its windows
// do not reach the game. Does not do: keyboard text entry, docking, or saving window
// layouts (no imgui.ini is written).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine {

class RenderBackend;

// Pointer and touch state of one frame, in backend pixels (origin top-left).
struct DebugGuiInput {
  Vector2 pointer{-1.0f, -1.0f};                  // negative: no pointer
  bool buttonHeld[3] = {false, false, false};     // left, right, middle
  bool buttonPressed[3] = {false, false, false};  // went down this frame
  float wheel = 0.0f;                             // notches, positive away from the user
  int touchCount = 0;                             // fingers on the screen
};

// A control drawn in the last GUI frame: its visible label and its box in backend pixels.
struct DebugGuiControl {
  std::string label;
  Rect rect;
};

class DebugGui final : public EngineSystem, public IPointerRaycaster {
 public:
  DebugGui();
  ~DebugGui() override;
  DebugGui(const DebugGui&) = delete;
  DebugGui& operator=(const DebugGui&) = delete;

  // The current runtime's overlay (made on first use; it joins the render system).
  static DebugGui& Get();
  [[nodiscard]] static DebugGui* TryGet();

  // ---- drawing, inside OnGUI (outside a GUI frame these do nothing and return false) ----
  // A window; false when it is collapsed. Always pair with EndWindow. Windows open side by
  // side in the order they are begun, in rows across the display (by last frame's sizes),
  // so two never lie on top of each other.
  static bool BeginWindow(std::string_view title);
  static void EndWindow();
  // True in the frame the button was clicked (or pressed by a test).
  static bool Button(std::string_view label);
  static void Label(std::string_view text);
  // Flips `value` and returns true when clicked.
  static bool Checkbox(std::string_view label, bool& value);
  static bool SliderFloat(std::string_view label, float& value, float min, float max);
  // A line plot of `values` (oldest first) `height` pixels high, scaled from `min` to
  // `max`, with `overlay` written over it; tests find it by its label among the controls.
  static void PlotLines(std::string_view label, const float* values, int count, std::string_view overlay, float min,
                        float max, float height = 60.0f);
  static void SameLine();
  static void Separator();
  [[nodiscard]] static bool InGuiFrame();

  // ---- input ----
  // Replaces the input system as the source (null: back to it).
  void SetInputProvider(std::function<DebugGuiInput()> provider) { inputProvider = std::move(provider); }
  // Fixed input for the next frames (tests); replaces any source until ClearInput.
  void SetInput(const DebugGuiInput& input);
  void ClearInput();
  // This frame's input (the provider's, or the one set).
  [[nodiscard]] const DebugGuiInput& Input() const { return input; }
  // Phones switch the overlay with a four-finger touch, desktops with the right button.
  [[nodiscard]] bool IsTouchPlatform() const { return touchPlatform; }
  void SetTouchPlatform(bool on) { touchPlatform = on; }
  // The pointer was over the overlay or dragging one of its controls last frame.
  [[nodiscard]] bool WantsPointer() const { return wantsPointer; }

  // IPointerRaycaster: takes presses on the overlay's windows while it shows.
  [[nodiscard]] int Priority() const override { return 1 << 20; }
  [[nodiscard]] bool IsEnabled() const override { return !windowRects.empty(); }
  bool Raycast(Vector2 screenPos, PointerEvent& event) override;

  // ---- running ----
  // Runs the GUI frame also in release runtimes.
  void SetAlwaysOn(bool on) { alwaysOn = on; }
  [[nodiscard]] bool Active() const;
  // Frames in which the GUI ran, and controls drawn in the last one (tests, diagnostics).
  [[nodiscard]] long long GuiFrames() const { return guiFrames; }
  [[nodiscard]] const std::vector<DebugGuiControl>& LastFrameControls() const { return lastControls; }
  // The control of the last frame with this visible label; null when none.
  [[nodiscard]] const DebugGuiControl* FindControl(std::string_view label) const;
  [[nodiscard]] bool DrewLastFrame() const { return drewLastFrame; }
  // The visible windows of the last frame, backend pixels (origin top-left).
  [[nodiscard]] const std::vector<Rect>& WindowRects() const { return windowRects; }

  // Tests: the next Button or Checkbox with this label (the text before any "##") acts
  // as clicked, once.
  void PressButton(std::string_view label);

  void EarlyUpdate() override;
  void Render() override;

 private:
  struct Impl;
  void RunFrame(RenderBackend* backend);
  [[nodiscard]] DebugGuiInput ReadInputSystem() const;
  bool TakePress(std::string_view label);
  void NoteControl(std::string_view label);  // after the ImGui item was submitted

  std::unique_ptr<Impl> impl;
  std::function<DebugGuiInput()> inputProvider;
  DebugGuiInput input;
  bool inputFixed = false;
  bool touchPlatform = false;
  bool alwaysOn = false;
  bool wantsPointer = false;
  bool inFrame = false;
  bool drewLastFrame = false;
  int windowDepth = 0;
  int passToken = 0;
  long long lastFrameRun = -1;
  long long guiFrames = 0;
  std::vector<std::string> pendingPresses;
  std::vector<DebugGuiControl> controls;
  std::vector<DebugGuiControl> lastControls;
  std::vector<Rect> windowRects;  // visible windows of the last frame, backend pixels
  Vector2 displaySize{};
  // Where the next window of this frame goes (the row's cursor and the row's height).
  Vector2 nextWindow{};
  float rowHeight = 0.0f;
};

}  // namespace engine
