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
// Input comes from a provider the input system or host installs (SetInputProvider), or
// from SetInput in tests. Does not do: keyboard text entry, docking, or saving window
// layouts (no imgui.ini is written).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

class RenderBackend;

// Pointer and touch state of one frame, in backend pixels (origin top-left).
struct DebugGuiInput {
  Vector2 pointer{-1.0f, -1.0f};  // negative: no pointer
  bool buttonHeld[3] = {false, false, false};     // left, right, middle
  bool buttonPressed[3] = {false, false, false};  // went down this frame
  float wheel = 0.0f;                              // notches, positive away from the user
  int touchCount = 0;                              // fingers on the screen
};

class DebugGui final : public EngineSystem {
 public:
  DebugGui();
  ~DebugGui() override;
  DebugGui(const DebugGui&) = delete;
  DebugGui& operator=(const DebugGui&) = delete;

  // The current runtime's overlay (made on first use; it joins the render system).
  [[nodiscard]] static DebugGui& Get();
  [[nodiscard]] static DebugGui* TryGet();

  // ---- drawing, inside OnGUI (outside a GUI frame these do nothing and return false) ----
  // A window; false when it is collapsed. Always pair with EndWindow.
  static bool BeginWindow(std::string_view title);
  static void EndWindow();
  // True in the frame the button was clicked (or pressed by a test).
  static bool Button(std::string_view label);
  static void Label(std::string_view text);
  // Flips `value` and returns true when clicked.
  static bool Checkbox(std::string_view label, bool& value);
  static bool SliderFloat(std::string_view label, float& value, float min, float max);
  static void SameLine();
  static void Separator();
  [[nodiscard]] static bool InGuiFrame();

  // ---- input ----
  void SetInputProvider(std::function<DebugGuiInput()> provider) { inputProvider = std::move(provider); }
  // Fixed input for the next frames (tests); replaces the provider until ClearInput.
  void SetInput(const DebugGuiInput& input);
  void ClearInput();
  // This frame's input (the provider's, or the one set).
  [[nodiscard]] const DebugGuiInput& Input() const { return input; }
  // Phones switch the overlay with a four-finger touch, desktops with the right button.
  [[nodiscard]] bool IsTouchPlatform() const { return touchPlatform; }
  void SetTouchPlatform(bool on) { touchPlatform = on; }
  // The overlay took the pointer last frame (the input system should not pass it on).
  [[nodiscard]] bool WantsPointer() const { return wantsPointer; }

  // ---- running ----
  // Runs the GUI frame also in release runtimes.
  void SetAlwaysOn(bool on) { alwaysOn = on; }
  [[nodiscard]] bool Active() const;
  // Frames in which the GUI ran, and controls drawn in the last one (tests, diagnostics).
  [[nodiscard]] long long GuiFrames() const { return guiFrames; }
  [[nodiscard]] const std::vector<std::string>& LastFrameControls() const { return lastControls; }
  [[nodiscard]] bool DrewLastFrame() const { return drewLastFrame; }

  // Tests: the next Button or Checkbox with this label (the text before any "##") acts
  // as clicked, once.
  void PressButton(std::string_view label);

  void EarlyUpdate() override;
  void Render() override;

 private:
  struct Impl;
  void RunFrame(RenderBackend* backend);
  bool TakePress(std::string_view label);
  void NoteControl(std::string_view label);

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
  std::vector<std::string> controls;
  std::vector<std::string> lastControls;
};

}  // namespace engine
