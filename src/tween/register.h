// Registers the tween components and the curve library asset by type name, so scenes,
// templates and asset files can name them. Call once at start-up (idempotent).
//   tween::RegisterTweenTypes();
// Does not do: create any tween.
#pragma once

namespace tween {

void RegisterTweenTypes();

}  // namespace tween
