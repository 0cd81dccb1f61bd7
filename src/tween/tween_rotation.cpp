/*
 * Blends two sets of Euler angles onto a chosen transform, or the object's own if none is set.
 */
#include "tween/tween_rotation.h"

namespace tween {

TweenRotation* TweenRotation::SetRatation(engine::GameObject* object, engine::Vector3 rotation, float duration) {
  auto* t = InitGO<TweenRotation>(object);
  t->beginRotation = t->CurrentRotation();
  t->endRotation = rotation;
  t->duration = duration;
  t->SetIsReversed(false);
  t->SetEnabled(true);
  return t;
}

engine::Transform* TweenRotation::TargetTransform() const {
  if (engine::Transform* t = targetTransform.Get()) return t;
  return CachedTransform();
}

void TweenRotation::Awake() {
  // A transform assigned earlier is kept.
  if (!targetTransform) targetTransform = CachedTransform();
  Tweener::Awake();
}

void TweenRotation::TweenUpdateRuntime(float f, bool) {
  // Each angle is blended as a plain number, not along the shortest turn: from 350 to 10 the
  // halfway value is 180, not 0.
  TargetTransform()->SetLocalEulerAngles(beginRotation + (endRotation - beginRotation) * f);
}

void TweenRotation::Fields(engine::FieldVisitor& v) {
  Tweener::Fields(v);
  v("beginRotation", beginRotation);
  v("endRotation", endRotation);
  v("targetTransform", targetTransform);
}

}  // namespace tween
