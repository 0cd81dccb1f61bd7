// Moves its object's local position from `beginPosition` to `endPosition`.
//   tween::TweenPosition::SetPosition(pinata, {0, 3, 0}, 0.8f)->AddOnFinishedDelegate(onArrived);
// The factor is not clamped, so an overshooting response curve overshoots the position.
// Does not do: rescaling the positions to the screen size (`useAbsolutePosValues` and
// `needRecalculatePositions` are kept for the data; this build has no screen-size layout or
// double-resolution sprite kit, so positions are always used as stored).
#pragma once

#include "tween/tweener.h"

namespace tween {

class TweenPosition : public Tweener {
  PINATA_TYPE(TweenPosition)
 public:
  engine::Vector3 beginPosition{0.0f, 0.0f, 0.0f};
  engine::Vector3 endPosition{1.0f, 1.0f, 1.0f};
  bool useAbsolutePosValues = false;
  bool needRecalculatePositions = false;

  // From the current local position to `position` (local, world units) in `duration`
  // seconds; reuses the object's tween. Returns it for callbacks.
  static TweenPosition* SetPosition(engine::GameObject* object, engine::Vector3 position, float duration);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void TweenUpdateRuntime(float factor, bool isFinished) override;
};

}  // namespace tween
