/*
 * Blends a begin and an end value by the tween's factor and writes the result to the camera, which
 * the shared base looks up before the general tween set-up runs.
 */
#include "tween/tween_camera.h"

namespace tween {

void CameraTweener::Awake() {
  camera = GetComponent<engine::Camera>();
  Tweener::Awake();
}

void TweenCameraSize::TweenUpdateRuntime(float f, bool) {
  if (engine::Camera* c = camera.Get()) c->SetOrthographicSize(beginSize * (1.0f - f) + endSize * f);
}

void TweenCameraSize::Fields(engine::FieldVisitor& v) {
  Tweener::Fields(v);
  v("beginSize", beginSize);
  v("endSize", endSize);
}

void TweenCameraHeight::TweenUpdateRuntime(float f, bool) {
  engine::Camera* c = camera.Get();
  if (!c) return;
  float h = beginHeight * (1.0f - f) + endHeight * f;
  // The space left over is split evenly: a height of 0.8 puts the bottom edge at 0.1 and the top
  // at 0.9.
  c->SetRect({0.0f, (1.0f - h) * 0.5f, 1.0f, h});
}

void TweenCameraHeight::Fields(engine::FieldVisitor& v) {
  Tweener::Fields(v);
  v("beginHeight", beginHeight);
  v("endHeight", endHeight);
}

}  // namespace tween
