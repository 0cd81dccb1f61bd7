// The debug overlay switch and the hook on which game modules hang their debug controls.
//   CustomGUI::OnDebugGUI().Subscribe([] { if (engine::DebugGui::Button("Win")) ...; });
//   CustomGUI::Instance();   // once, at start-up, in debug builds (EnsureCreated does it)
// The right mouse button toggles the overlay on desktops, a four-finger touch on phones
// (holding the fingers toggles once). It starts hidden in every run, only ever shows
// while CustomDebug::Enable, and its on/off state survives scene loads with the singleton.
// Drawing goes through engine::DebugGui (ImGui); this module never includes ImGui.
// Main thread only, registration of routines included. With single-touch input (the
// game's setting) the input system reports one finger, so phones need multi-touch on for
// the four-finger switch.
#pragma once

#include "engine/core/event.h"
#include "foundation/singleton.h"

namespace foundation {

// The drawing component on the overlay's object: enabled exactly while the overlay shows.
class GUIDebug final : public engine::Behaviour {
  PINATA_TYPE(GUIDebug)
 public:
  void OnGUI() override;
};

// Process-wide overlay state (statics of CustomGUI).
struct CustomGUIState {
  bool needShowDebugGUI = false;
  bool needShowDebugSwitch = false;
  engine::Event<> OnDebugGUI;
};

class CustomGUI final : public SingletonBehaviour<CustomGUI> {
  PINATA_TYPE(CustomGUI)
 public:
  // Enable and the overlay switched on.
  [[nodiscard]] static bool NeedShowDebugGUI();
  // Drawing routines of the overlay, run in order of registration while it draws.
  [[nodiscard]] static engine::Event<>& OnDebugGUI();
  // Makes the singleton when the debug log is on; a no-op in release runtimes.
  static void EnsureCreated();

  [[nodiscard]] GUIDebug* GuiDebug() const { return guiDebug.Get(); }
  void Update() override;

 protected:
  void OnSingletonAwake() override;

 private:
  engine::Ref<GUIDebug> guiDebug;
};

}  // namespace foundation
