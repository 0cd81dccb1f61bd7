// Pooled one-shot visual effects (muzzle flashes, impacts, hit flashes, coin sparkles,
// confetti): an effect template is any object with an `Effect` component; callers hand
// the template to `EffectPlayer::Play`, which takes a copy from the template's pool, places
// it and plays it. A played copy returns to its pool by itself.
//   EffectPlayer::Play(shootEffect, weapon->GetTransform()->Position(), weapon->GetTransform());
// An absent template (an empty field) does nothing, so templates may leave effects out.
// Does not do: looping effects, stopping an effect early from outside, sound (callers play
// their own clips).
//
// Sections: Effect - ParticleEffect - EffectPlayer.
#pragma once

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class ParticleSystem;
}

namespace foundation {
class ObjectPool;
class PoolManager;
}  // namespace foundation

namespace game {

// ---- Effect ------------------------------------------------------------------------

// The kind of effect a template carries; each kind decides how it plays and when it is done.
class Effect : public engine::Behaviour {
 public:
  // Plays at `position` (world units); the copy returns to its pool when it is done.
  virtual void Play(engine::Vector3 position) = 0;
  // Returns the effect's object to its pool now (deactivating it).
  void Stop();
};

// ---- ParticleEffect ----------------------------------------------------------------

// A particle system (children included) played once; back to the pool after the system's
// `Duration` seconds of scaled time (one frame when the duration is 0).
class ParticleEffect final : public Effect {
  PINATA_TYPE(ParticleEffect)
 public:
  void Awake() override;
  void Play(engine::Vector3 position) override;
  // A copy whose parent was switched off mid-play lost its return timer; it goes back to the
  // pool as soon as it is active again instead of staying out for good.
  void Update() override;

  // The system on the same object; looked up when created unless set in the template.
  [[nodiscard]] engine::ParticleSystem* System() const { return effect.Get(); }
  // "effect": a reference to the ParticleSystem (optional).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Routine ReturnAfter(float seconds);

  engine::Ref<engine::ParticleSystem> effect;
  engine::RoutineHandle returning;
  bool playing = false;
};

// ---- EffectPlayer ------------------------------------------------------------------

// Process-wide state of EffectPlayer (a runtime module).
struct EffectPlayerState {
  engine::Ref<foundation::PoolManager> poolManager;   // taken on first use, again if its scene went
  engine::Ref<foundation::ObjectPool> poolForObject;  // the pool of the latest call
};

class EffectPlayer {
 public:
  // Takes a copy of `effect`'s object from its pool (made on first use). With a parent the
  // copy takes the parent's orientation and follows it; without one it is a scene root.
  // Null `effect` or `effectTemplate`: nothing happens. A template whose root has no
  // Effect is bad content: logged once per template, nothing plays. Returns the copy
  // played, or null.
  static Effect* Play(const Effect* effect, engine::Vector3 position, engine::Transform* parent = nullptr);
  static Effect* Play(const std::shared_ptr<engine::Prefab>& effectTemplate, engine::Vector3 position,
                      engine::Transform* parent = nullptr);
  // The pool used by the latest call (null before the first one).
  [[nodiscard]] static foundation::ObjectPool* LastPool();
};

}  // namespace game
