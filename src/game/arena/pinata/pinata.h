// The round's target: a dynamic body hanging from the arena's fixed anchor by a spring joint
// (the rope), with a rope line drawn from the anchor to it. It drops into place, swings and
// loses health when shells hit it, pays coins per hit and a final burst when it breaks, and
// rises away when the round is lost.
//   pinata->Init(arenaAnchor, placePinata->Position(), uiLevel, [this] { OnBreakPinata(); });
//   shooter->StartLevel(pinata->Target());
// The template carries on its root: Rigidbody2D, SpringJoint2D (disabled), a trigger
// collider, TweenScale, two TweenPositions (appear, leave), CoinSpawner and this Pinata;
// below it a `Rope` with a LineRenderer and the aim point.
// Does not do: deciding the round (the arena does), moving the anchor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/vibration.h"

namespace engine {
class Rigidbody2D;
class SpringJoint2D;
class Collider2D;
class LineRenderer;
}  // namespace engine

namespace tween {
class TweenPosition;
class TweenScale;
class ITweener;
}  // namespace tween

namespace game {

class UILevel;
class CoinSpawner;
class Shell;

// ---- Rope --------------------------------------------------------------------------

// The drawn rope: point 0 stays at the anchor, point 1 follows this object every frame.
class Rope final : public engine::Behaviour {
  PINATA_TYPE(Rope)
 public:
  void Init(engine::Vector3 anchor, engine::Vector3 pinataPosition);

  void Awake() override;
  void LateUpdate() override;
  // "lineRenderer": the LineRenderer of the same object (looked up when absent).
  void Fields(engine::FieldVisitor& v) override;

  [[nodiscard]] engine::LineRenderer* Line() const { return lineRenderer.Get(); }

 private:
  engine::Ref<engine::LineRenderer> lineRenderer;
};

// ---- Pinata ------------------------------------------------------------------------

class Pinata final : public engine::Behaviour {
  PINATA_TYPE(Pinata)
 public:
  // Attaches to `anchor` (the arena's fixed body) and drops from one unit above it to
  // `position` (world). `uiLevel` may be null (tests); `initOnBreak` runs once, at the break.
  void Init(engine::Rigidbody2D* anchor, engine::Vector3 position, UILevel* uiLevel, std::function<void()> initOnBreak);
  // The round is lost: off the rope, back up above the anchor, then deactivated.
  void Leave();
  // The point the shooter aims at.
  [[nodiscard]] engine::Transform* Target() const { return terget.Get(); }

  [[nodiscard]] std::uint32_t MaxHealth() const { return maxHealth; }
  [[nodiscard]] std::uint32_t Health() const { return health; }
  [[nodiscard]] bool IsBroken() const { return broken; }
  // The drop has ended and the rope holds it.
  [[nodiscard]] bool IsHanging() const { return arrived && !broken && !leaving; }
  [[nodiscard]] bool IsLeaving() const { return leaving; }
  [[nodiscard]] engine::Rigidbody2D* Body() const { return body.Get(); }
  [[nodiscard]] engine::SpringJoint2D* Joint() const { return joint.Get(); }
  [[nodiscard]] CoinSpawner* Spawner() const { return coinSpawner.Get(); }
  [[nodiscard]] float BreakSoundDelay() const { return delay; }
  [[nodiscard]] const std::shared_ptr<engine::Prefab>& HitEffect() const { return hitEffect; }
  [[nodiscard]] const std::shared_ptr<engine::Prefab>& DestroyEffect() const { return destroyEffect; }

  // A shell's hit, as the trigger contact delivers it (public for the contact dispatch).
  void Hit(Shell& shell);

  void Awake() override;
  // The picture leans along the rope.
  void LateUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  // "terget" (Transform), "appearTween", "leaveTween" (TweenPosition on this object; when
  // absent, the first and second TweenPosition of the root),
  // "hitEffect", "destroyEffect" (prefab paths), "hitVibrationType",
  // "destroyVibrationType", "leaveVibrationType", "hitClip", "destroyClip" (sounds),
  // "delay" (seconds from the break to its sound), "visual" (Transform of the picture,
  // optional: it leans with the rope).
  void Fields(engine::FieldVisitor& v) override;

 private:
  void OnArrived(tween::ITweener& tweener);
  void Arrive();
  void OnLeft(tween::ITweener& tweener);
  void Break();
  // The final burst is complete: effect, then the object goes.
  void DestroyPinata();
  void ShowHealth();

  std::uint32_t maxHealth = 0;
  std::uint32_t health = 0;
  engine::Ref<engine::Transform> terget;
  engine::Ref<tween::TweenPosition> appearTween;
  engine::Ref<tween::TweenPosition> leaveTween;
  engine::Ref<tween::TweenScale> tweenScale;
  std::shared_ptr<engine::Prefab> hitEffect;
  std::shared_ptr<engine::Prefab> destroyEffect;
  platform::VibrationType hitVibrationType = platform::VibrationType::None;
  platform::VibrationType destroyVibrationType = platform::VibrationType::None;
  platform::VibrationType leaveVibrationType = platform::VibrationType::None;
  std::shared_ptr<engine::AudioClip> hitClip;
  std::shared_ptr<engine::AudioClip> destroyClip;
  float delay = 0.0f;
  engine::Ref<engine::Transform> visual;

  engine::Ref<engine::SpringJoint2D> joint;
  engine::Ref<CoinSpawner> coinSpawner;
  engine::Ref<engine::Rigidbody2D> body;
  engine::Ref<UILevel> ui;
  std::function<void()> onBreak;
  bool arrived = false;
  bool broken = false;
  bool leaving = false;
};

}  // namespace game
