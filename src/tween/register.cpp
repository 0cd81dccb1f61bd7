/*
 * Hands the tween types to the engine's two registries, components to one and the curve asset to
 * the other. A new tween component needs its own line here before scene data can name it. The
 * shared camera base is left out because it declares no type name.
 */
#include "tween/register.h"

#include "engine/core/registry.h"
#include "tween/ignore_time_scale.h"
#include "tween/tween_camera.h"
#include "tween/tween_color.h"
#include "tween/tween_position.h"
#include "tween/tween_rotation.h"
#include "tween/tween_scale.h"
#include "tween/tween_transform.h"
#include "tween/tweens_curves.h"

namespace tween {

void RegisterTweenTypes() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<IgnoreTimeScale>();
  ComponentRegistry::Register<TweenPosition>();
  ComponentRegistry::Register<TweenScale>();
  ComponentRegistry::Register<TweenRotation>();
  ComponentRegistry::Register<TweenTransform>();
  ComponentRegistry::Register<TweenColor>();
  ComponentRegistry::Register<TweenCameraSize>();
  ComponentRegistry::Register<TweenCameraHeight>();
  engine::AssetRegistry::Register<TweensCurves>();
}

}  // namespace tween
