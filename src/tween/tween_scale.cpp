/*
 * Writes a local scale for each eased factor the base hands over. SetScale takes the present scale
 * as the begin value before enabling the component, and reads and writes alike go through
 * TargetTransform, so an unset reference falls back to the object's own transform.
 */
#include "tween/tween_scale.h"

namespace tween {

TweenScale* TweenScale::SetScale(engine::GameObject* object, engine::Vector3 scale, float duration) {
  auto* t = InitGO<TweenScale>(object);
  t->beginScale = t->CurrentScale();
  t->endScale = scale;
  t->duration = duration;
  t->SetIsReversed(false);
  t->SetEnabled(true);
  return t;
}

engine::Transform* TweenScale::TargetTransform() const {
  if (engine::Transform* t = targetTransform.Get()) return t;
  return CachedTransform();
}

void TweenScale::SetTargetTransform(engine::Transform* t) {
  if (targetTransform.Get() != t) targetTransform = t;
}

void TweenScale::Awake() {
  if (!targetTransform) targetTransform = CachedTransform();
  Tweener::Awake();
}

void TweenScale::TweenUpdateRuntime(float f, bool) {
  // With begin 1, end 3 and a factor of 1.2, an axis becomes 1 + 2 * 1.2 = 3.4.
  TargetTransform()->SetLocalScale(beginScale + (endScale - beginScale) * f);
}

void TweenScale::Fields(engine::FieldVisitor& v) {
  Tweener::Fields(v);
  v("beginScale", beginScale);
  v("endScale", endScale);
  v("targetTransform", targetTransform);
}

}  // namespace tween
