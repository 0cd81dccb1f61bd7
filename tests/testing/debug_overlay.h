// Switches the debug overlay on or off as a player does, with a press of the right mouse
// button: one frame with the button down, then one with it up. `step` runs one frame.
//   pinata_testing::ToggleOverlay([&] { Step(); });
#pragma once

#include "engine/debug/debug_gui.h"

namespace pinata_testing {

template <class StepFn>
void ToggleOverlay(StepFn&& step) {
  engine::DebugGuiInput right;
  right.buttonPressed[1] = right.buttonHeld[1] = true;
  engine::DebugGui::Get().SetInput(right);
  step();
  engine::DebugGui::Get().SetInput({});
  step();
}

}  // namespace pinata_testing
