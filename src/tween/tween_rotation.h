// Turns a transform (its own unless `targetTransform` is set) from the Euler angles
// `beginRotation` to `endRotation` (degrees, local), component by component.
//   tween::TweenRotation::SetRatation(arrow, {0, 0, 90}, 0.5f);
// The angles are interpolated as numbers, so 350 to 10 turns back through 180.
// Does not do: shortest-path (quaternion) interpolation.
#pragma once

#include "tween/tweener.h"

namespace tween {

class TweenRotation : public Tweener {
  PINATA_TYPE(TweenRotation)
 public:
  engine::Vector3 beginRotation{0.0f, 0.0f, 0.0f};
  engine::Vector3 endRotation{1.0f, 1.0f, 1.0f};
  engine::Ref<engine::Transform> targetTransform;  // own transform when unset

  // From the current local Euler angles to `rotation` in `duration` seconds.
  static TweenRotation* SetRatation(engine::GameObject* object, engine::Vector3 rotation, float duration);

  [[nodiscard]] engine::Vector3 BeginRotation() const { return beginRotation; }
  void SetBeginRotation(engine::Vector3 r) { beginRotation = r; }
  [[nodiscard]] engine::Vector3 EndRotation() const { return endRotation; }
  void SetEndRotation(engine::Vector3 r) { endRotation = r; }
  [[nodiscard]] engine::Transform* TargetTransform() const;
  [[nodiscard]] engine::Vector3 CurrentRotation() const { return TargetTransform()->LocalEulerAngles(); }
  void SetCurrentRotation(engine::Vector3 e) { TargetTransform()->SetLocalEulerAngles(e); }

  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void TweenUpdateRuntime(float factor, bool isFinished) override;
};

}  // namespace tween
