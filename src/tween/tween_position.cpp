/*
 * Blends two local positions by the tween's factor and writes the result to the object's own
 * transform. The static helper reads the start from the current position before enabling the
 * tween, so a move begins where the object stands.
 */
#include "tween/tween_position.h"

namespace tween {

TweenPosition* TweenPosition::SetPosition(engine::GameObject* object, engine::Vector3 position, float duration) {
  auto* t = InitGO<TweenPosition>(object, duration);
  t->beginPosition = t->CachedTransform()->LocalPosition();
  t->endPosition = position;
  t->SetIsReversed(false);
  t->SetEnabled(true);
  return t;
}

void TweenPosition::TweenUpdateRuntime(float f, bool) {
  CachedTransform()->SetLocalPosition(beginPosition * (1.0f - f) + endPosition * f);
}

void TweenPosition::Fields(engine::FieldVisitor& v) {
  Tweener::Fields(v);
  v("beginPosition", beginPosition);
  v("endPosition", endPosition);
  v("useAbsolutePosValues", useAbsolutePosValues);
  v("needRecalculatePositions", needRecalculatePositions);
}

}  // namespace tween
