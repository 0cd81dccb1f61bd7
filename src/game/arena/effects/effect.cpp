/*
 * Plays one-shot effects on pooled copies. An `EffectPlayer::Play` overload turns down an unusable
 * template, finds its pool through the cached manager and has `PlayFrom` pop, orient, parent and
 * start a copy. A `ParticleEffect` then runs its system and a coroutine that hands the object back
 * after the duration, with `Update` as the fallback when that coroutine is gone. The manager and
 * the latest pool live in a runtime module, so they belong to the current runtime.
 */
#include "game/arena/effects/effect.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/particle_system.h"
#include "foundation/pool/object_pool.h"

namespace game {

// ---- Effect ------------------------------------------------------------------------

void Effect::Stop() { foundation::ObjectPoolHelper::ReturnToPool(GetGameObject()); }

// ---- ParticleEffect ----------------------------------------------------------------

void ParticleEffect::Awake() {
  // A system set in the template wins; the lookup only fills an empty reference.
  if (!effect) effect.Reset(GetComponent<engine::ParticleSystem>());
}

void ParticleEffect::Fields(engine::FieldVisitor& v) { v("effect", effect); }

void ParticleEffect::Play(engine::Vector3 position) {
  GetTransform()->SetPosition(position);
  float duration = 0.0f;
  if (engine::ParticleSystem* ps = effect.Get()) {
    ps->Play(true);
    duration = ps->Duration;
  } else {
    engine::Log::Warning("Effect: '" + GetGameObject()->Name() + "' has no particle system; returned at once");
  }
  // Played twice, one copy still keeps a single return timer.
  returning.Stop();
  // Pairs with the timer started next: `Update` reads this flag without a running timer as a lost
  // timer.
  playing = true;
  returning = engine::StartCoroutine(this, ReturnAfter(duration));
}

engine::Routine ParticleEffect::ReturnAfter(float seconds) {
  // A zero wait still ends in the next frame, so a zero-length effect shows one frame.
  co_await engine::WaitForSeconds(seconds);
  // Cleared before the return, or `Update` would take the finished routine for a lost one and
  // return the copy again on its next use.
  playing = false;
  Stop();
}

void ParticleEffect::Update() {
  if (playing && !returning.Running()) {
    playing = false;
    Stop();
  }
}

// ---- EffectPlayer ------------------------------------------------------------------

namespace {

struct EffectPlayerWarnings {
  // Templates already reported as lacking an Effect (by instance id), so a bad template
  // played every frame logs once.
  std::vector<int> reported;
};

EffectPlayerState& State() { return engine::Runtime::Current().Module<EffectPlayerState>(); }

foundation::PoolManager* Manager() {
  EffectPlayerState& s = State();
  if (!s.poolManager) s.poolManager.Reset(foundation::PoolManager::Instance());
  return s.poolManager.Get();
}

Effect* PlayFrom(foundation::ObjectPool* pool, engine::Vector3 position, engine::Transform* parent) {
  if (!pool) return nullptr;
  // Recorded before the pop, so `LastPool` names this pool even if the copy turns out to have no
  // Effect; a null pool leaves the previous entry.
  State().poolForObject.Reset(pool);
  Effect* played = nullptr;
  pool->Pop([&](engine::GameObject* instance) {
    engine::Transform* t = instance->GetTransform();
    if (parent) t->SetLocalEulerAngles(parent->EulerAngles());
    // Attached before `Play` sets the world position, so parenting cannot shift the copy away from
    // `position`.
    t->SetParent(parent, true);
    played = instance->GetComponent<Effect>();
    if (played) played->Play(position);
  });
  return played;
}

// Looks at the root only, since `PlayFrom` fetches the Effect from the copy's root too.
bool HasEffect(const engine::GameObject& root) {
  if (root.GetComponent<Effect>()) return true;
  auto& warned = engine::Runtime::Current().Module<EffectPlayerWarnings>().reported;
  if (std::find(warned.begin(), warned.end(), root.InstanceId()) == warned.end()) {
    warned.push_back(root.InstanceId());
    engine::Log::Error("Effect: template '" + root.Name() + "' has no Effect component; nothing is played");
  }
  return false;
}

}  // namespace

Effect* EffectPlayer::Play(const Effect* effect, engine::Vector3 position, engine::Transform* parent) {
  if (!effect || !effect->GetGameObject()) return nullptr;
  foundation::PoolManager* m = Manager();
  if (!m) return nullptr;
  return PlayFrom(m->PoolForObject(effect->GetGameObject()), position, parent);
}

Effect* EffectPlayer::Play(const std::shared_ptr<engine::Prefab>& effectTemplate, engine::Vector3 position,
                           engine::Transform* parent) {
  if (!effectTemplate || !effectTemplate->Root()) return nullptr;
  // Checked before the pool lookup, so a template without an Effect never gets as far as asking
  // for a pool.
  if (!HasEffect(*effectTemplate->Root())) return nullptr;
  foundation::PoolManager* m = Manager();
  if (!m) return nullptr;
  return PlayFrom(m->PoolForObject(effectTemplate), position, parent);
}

foundation::ObjectPool* EffectPlayer::LastPool() {
  // `TryModule` lets a mere query pass without needing the state to exist.
  auto* s = engine::Runtime::Current().TryModule<EffectPlayerState>();
  return s ? s->poolForObject.Get() : nullptr;
}

}  // namespace game
