/*
 * Blends world position and Euler angles between two referenced transforms on each sample.
 * SetTransform makes the object its own begin, so the pose written by one sample is the starting
 * point of the next.
 */
#include "tween/tween_transform.h"

namespace tween {

TweenTransform* TweenTransform::SetTransform(engine::GameObject* object, engine::Transform* transform, float duration) {
  auto* t = InitGO<TweenTransform>(object, duration);
  t->beginTransform = t->CachedTransform();
  t->endTransform = transform;
  t->SetIsReversed(false);
  t->SetEnabled(true);
  return t;
}

void TweenTransform::TweenUpdateRuntime(float f, bool) {
  engine::Transform* from = beginTransform.Get();
  engine::Transform* to = endTransform.Get();
  if (!from || !to) return;
  engine::Transform* own = CachedTransform();
  // Read both ends before writing: the object may be its own begin.
  const engine::Vector3 fromEuler = from->EulerAngles();
  // When the object is its own begin the path is not linear: from x 0 to 10, f = 0.2 gives 2, then
  // f = 0.5 gives 2 * 0.5 + 5 = 6.
  engine::Vector3 p = from->Position() * (1.0f - f) + to->Position() * f;
  if (ignoreZ) p.z = own->Position().z;
  engine::Vector3 e = ignoreRotation ? fromEuler : fromEuler * (1.0f - f) + to->EulerAngles() * f;
  own->SetPosition(p);
  own->SetEulerAngles(e);
}

void TweenTransform::Fields(engine::FieldVisitor& v) {
  Tweener::Fields(v);
  v("ignoreZ", ignoreZ);
  v("ignoreRotation", ignoreRotation);
  v("beginTransform", beginTransform);
  v("endTransform", endTransform);
}

}  // namespace tween
