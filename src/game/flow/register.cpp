/*
 * Makes the session's component types known to the engine's registry and ties the lifecycle events
 * to this layer. LifecycleLink::Bind is given two Sheduler functions, so the progress layer is
 * handed its targets from above. Nothing is created here; RegisterAllTypes calls this after the
 * other layers' registrations.
 */
#include "game/flow/register.h"

#include "engine/core/registry.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/live_plots.h"
#include "game/flow/round_watchdog.h"
#include "game/flow/sheduler.h"
#include "game/progress/lifecycle_link.h"
#include "game/flow/social_debug_page.h"
#include "game/flow/social_hooks.h"

namespace game {

void RegisterFlowTypes() {
  engine::ComponentRegistry::Register<Game>();
  engine::ComponentRegistry::Register<SceneArena>();
  engine::ComponentRegistry::Register<ScenePlayer>();
  engine::ComponentRegistry::Register<AutoplayBot>();
  engine::ComponentRegistry::Register<RoundWatchdog>();
  engine::ComponentRegistry::Register<LivePlots>();
  // The offline bank and the reminders live below this layer and follow its events.
  LifecycleLink::Bind(&Sheduler::OnGameFocus, &Sheduler::OnGameQuit);
  engine::ComponentRegistry::Register<SocialHooks>();
  engine::ComponentRegistry::Register<SocialDebugPage>();
}

}  // namespace game
