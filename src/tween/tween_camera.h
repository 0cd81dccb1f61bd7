// Camera tweens: the orthographic size, or the height of a vertically centred viewport
// band, of the camera on the tween's own object.
//   auto* zoom = go->AddComponent<tween::TweenCameraSize>();  zoom->beginSize = 5;  zoom->endSize = 4;
//   zoom->Play(true);
// The camera is taken at creation; without one the tween has no target and writes nothing.
// The factor is not clamped, so an overshooting response curve overshoots the size (the
// band's height stops at the full output, the camera clamps its viewport).
// Does not do: field of view (the engine's camera is orthographic only).
#pragma once

#include "engine/render/camera.h"
#include "tween/tweener.h"

namespace tween {

// The camera on the tween's own object, taken at creation; both camera tweens write to it.
class CameraTweener : public Tweener {
 public:
  [[nodiscard]] engine::Camera* TargetCamera() const { return camera.Get(); }

  void Awake() override;

 protected:
  engine::Ref<engine::Camera> camera;
};

class TweenCameraSize : public CameraTweener {
  PINATA_TYPE(TweenCameraSize)
 public:
  float beginSize = 0.0f;  // half the visible height, world units
  float endSize = 0.0f;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void TweenUpdateRuntime(float factor, bool isFinished) override;
};

// Letterbox: the viewport becomes a full-width band of height h (0..1 of the output),
// centred vertically.
class TweenCameraHeight : public CameraTweener {
  PINATA_TYPE(TweenCameraHeight)
 public:
  float beginHeight = 0.0f;  // fraction of the output height
  float endHeight = 0.0f;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void TweenUpdateRuntime(float factor, bool isFinished) override;
};

}  // namespace tween
