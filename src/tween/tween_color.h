// Fades the colour of a target object (its own unless `target` is set) from `beginColor`
// to `endColor`, per channel as `useChanelMask` allows.
//   tween::TweenColor::SetColor(face, {1, 1, 1, 0}, 0.3f);  // fade out from the colour it has
// Target kinds, first present wins: a SpriteRenderer, a UI Text, a UI Image (its colour,
// not the button tint), then any component implementing ITweenColor; none reads as black
// and writes nothing (OnColorChanged still runs). A masked-off channel keeps the target's
// own value. With `needHandleMeshRenderer` a sprite or text is switched off while its
// alpha is 0.01 or less. The factor is clamped, so an overshooting curve stops at
// `endColor`. Does not do: materials (the engine has none) or the sprite kit's meshes.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tween/tweener.h"

namespace tween {

class TweenColor : public Tweener {
  PINATA_TYPE(TweenColor)
 public:
  std::function<void()> OnColorChanged;                       // after every colour write
  std::array<bool, 4> useChanelMask{true, true, true, true};  // r, g, b, a
  engine::Color beginColor{1.0f, 1.0f, 1.0f, 0.0f};
  engine::Color endColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool needHandleMeshRenderer = false;  // set at start: this build has no batcher to exempt objects

  // From the target's current colour to `color` in `duration` seconds; reuses the tween.
  static TweenColor* SetColor(engine::GameObject* object, engine::Color color, float duration);

  // The animated object; the own object when none was given.
  [[nodiscard]] engine::GameObject* Target() const;
  // Null selects the own object; the references are looked up again.
  void SetTarget(engine::GameObject* object);
  [[nodiscard]] bool IsReferenceSetUp() const;
  [[nodiscard]] engine::Color CurrentColor();
  void SetCurrentColor(engine::Color value);
  [[nodiscard]] bool IsOnlyAlphaTween() const;
  [[nodiscard]] std::string TargetName() const override;
  // Finds the target's colour component. Unforced, it returns at once when a sprite, text
  // or image is known (an ITweenColor target is looked up again on every call).
  void InitReference(bool force);

  void Awake() override;
  void Start() override;
  void Fields(engine::FieldVisitor& v) override;

 protected:
  void TweenUpdateRuntime(float factor, bool isFinished) override;

 private:
  [[nodiscard]] engine::Color Masked(engine::Color wanted, engine::Color current) const;

  mutable engine::Ref<engine::GameObject> target;
  engine::Ref<engine::SpriteRenderer> sprite;
  engine::Ref<engine::ui::Text> label;
  engine::Ref<engine::ui::Image> quad;
  engine::Ref<engine::Component> objectColorOwner;  // liveness of `objectColor`
  ITweenColor* objectColor = nullptr;
};

}  // namespace tween
