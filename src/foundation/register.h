// Registers the foundation's component types (scheduler, debug overlay, pools) so that
// templates and scenes can name them. Call once at start-up, after the engine's types;
// idempotent.
//   foundation::RegisterFoundationTypes();
#pragma once

namespace foundation {

void RegisterFoundationTypes();

}  // namespace foundation
