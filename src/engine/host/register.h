// Registers every engine type that templates, scenes and asset files can name: prefabs,
// physics, rendering, audio, skeletons and UI. Idempotent.
//   engine::RegisterEngineTypes();   // from game::RegisterAllTypes
// Tests of one engine folder may call that folder's own Register...Types instead.
#pragma once

namespace engine {

void RegisterEngineTypes();

}  // namespace engine
