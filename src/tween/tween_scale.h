// Scales a transform (its own unless `targetTransform` is set) from `beginScale` to
// `endScale`.
//   tween::TweenScale::SetScale(coin, {0, 0, 1}, 0.3f);
// The factor is not clamped, so an overshooting response curve scales past `endScale`.
// Does not do: world (lossy) scale.
#pragma once

#include "tween/tweener.h"

namespace tween {

class TweenScale : public Tweener {
  PINATA_TYPE(TweenScale)
 public:
  engine::Vector3 beginScale{0.0f, 0.0f, 0.0f};
  engine::Vector3 endScale{1.0f, 1.0f, 1.0f};
  engine::Ref<engine::Transform> targetTransform;  // own transform when unset

  // From the current local scale to `scale` in `duration` seconds; reuses the tween.
  static TweenScale* SetScale(engine::GameObject* object, engine::Vector3 scale, float duration);

  [[nodiscard]] engine::Vector3 BeginScale() const { return beginScale; }
  void SetBeginScale(engine::Vector3 s) { beginScale = s; }
  [[nodiscard]] engine::Vector3 EndScale() const { return endScale; }
  void SetEndScale(engine::Vector3 s) { endScale = s; }
  // The animated transform: `targetTransform`, or the own one.
  [[nodiscard]] engine::Transform* TargetTransform() const;
  void SetTargetTransform(engine::Transform* t);
  [[nodiscard]] engine::Vector3 CurrentScale() const { return TargetTransform()->LocalScale(); }
  void SetCurrentScale(engine::Vector3 s) { TargetTransform()->SetLocalScale(s); }

  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void TweenUpdateRuntime(float factor, bool isFinished) override;
};

}  // namespace tween
