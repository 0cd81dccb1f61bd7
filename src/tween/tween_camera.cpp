#include "tween/tween_camera.h"

namespace tween {

void TweenCameraSize::Awake() {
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

}  // namespace tween
