/*
 * Toggles the debug overlay from an input gesture and raises the drawing event while it shows.
 * Update turns the gesture into state kept in a runtime module, then enables or disables the
 * GUIDebug component, whose OnGUI runs the subscribed routines.
 */
#include "foundation/utils/custom_gui.h"

#include "engine/core/runtime.h"
#include "engine/debug/debug_gui.h"
#include "foundation/utils/custom_debug.h"

namespace foundation {
namespace {

CustomGUIState& State() { return engine::Runtime::Current().Module<CustomGUIState>(); }

// Four fingers on phones; elsewhere the right button going down in this frame.
bool SwitchGesture() {
  const engine::DebugGui& gui = engine::DebugGui::Get();
  const engine::DebugGuiInput& in = gui.Input();
  if (gui.IsTouchPlatform()) return in.touchCount == 4;
  return in.buttonPressed[1];
}

}  // namespace

void GUIDebug::OnGUI() {
  if (CustomGUI::NeedShowDebugGUI()) CustomGUI::OnDebugGUI().Raise();
}

bool CustomGUI::NeedShowDebugGUI() { return CustomDebug::Enable() && State().needShowDebugGUI; }

engine::Event<>& CustomGUI::OnDebugGUI() { return State().OnDebugGUI; }

void CustomGUI::EnsureCreated() {
  if (CustomDebug::Enable()) (void)Instance();
}

void CustomGUI::OnSingletonAwake() {
  (void)engine::DebugGui::Get();  // the overlay frame that calls OnGUI
  guiDebug.Reset(GetGameObject()->AddComponent<GUIDebug>());
  // Takes the stored switch, so a newly made singleton matches the current overlay state.
  guiDebug->SetEnabled(State().needShowDebugGUI);
}

void CustomGUI::Update() {
  if (!CustomDebug::Enable()) return;
  auto& s = State();
  if (SwitchGesture()) {
    // needShowDebugSwitch latches the gesture: four fingers held for 30 frames toggle once, and
    // the latch clears when the gesture ends.
    if (!s.needShowDebugSwitch) {
      s.needShowDebugSwitch = true;
      s.needShowDebugGUI = !s.needShowDebugGUI;
    }
  } else {
    s.needShowDebugSwitch = false;
  }
  if (GUIDebug* g = guiDebug.Get()) g->SetEnabled(NeedShowDebugGUI());
}

}  // namespace foundation
