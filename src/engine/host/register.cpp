/*
 * Runs the core, physics, render, audio, animation and UI registrations in that order, giving
 * callers one entry point for all six.
 */
#include "engine/host/register.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"

namespace engine {

void RegisterEngineTypes() {
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterAnimTypes();
  RegisterUiTypes();
}

}  // namespace engine
