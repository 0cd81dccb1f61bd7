// Moves and turns its object in world space between two other transforms.
//   tween::TweenTransform::SetTransform(card, slot->GetTransform(), 0.4f);
// With SetTransform the object is its own begin, so every sample moves it the fraction f
// of the remaining way and it arrives exactly at f = 1. Angles are interpolated per
// component as numbers (350 to 10 turns through 180).
// Does not do: anything while either end is missing (a misplaced tween has no target).
#pragma once

#include "tween/tweener.h"

namespace tween {

class TweenTransform : public Tweener {
  PINATA_TYPE(TweenTransform)
 public:
  bool ignoreZ = false;         // keep the object's own world z
  bool ignoreRotation = false;  // hold the begin transform's rotation
  engine::Ref<engine::Transform> beginTransform;
  engine::Ref<engine::Transform> endTransform;

  // From where the object is to `transform` in `duration` seconds.
  static TweenTransform* SetTransform(engine::GameObject* object, engine::Transform* transform, float duration);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void TweenUpdateRuntime(float factor, bool isFinished) override;
};

}  // namespace tween
