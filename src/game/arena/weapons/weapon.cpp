#include "game/arena/weapons/weapon.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/effects/effect.h"
#include "game/arena/weapons/shell.h"

namespace game {
namespace {

void PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
  // The shots are not placed: every weapon sounds from the middle of the screen.
  engine::Audio::PlayClipAtPoint(clip, engine::Vector3::Zero(), 1.0f);
}

}  // namespace

void Weapon::Fields(engine::FieldVisitor& v) {
  v("shellTemplate", shellTemplate);
  v("sizeMagazine", sizeMagazine);
  v("rateOfFire", rateOfFire);
  v("timeReload", timeReload);
  v("spray", spray);
  v("shootEffect", shootEffect);
  v("magazineVibrationType", magazineVibrationType);
  v("shellVibrationType", shellVibrationType);
  v("shotClip", shotClip);
  v("magazineClip", magazineClip);
  v("reloadClip", reloadClip);
  if (v.Reading()) {
    // A magazine of 0 would still fire one shell per tap while the display counts none.
    if (sizeMagazine == 0) v.Fail("sizeMagazine", "must be at least 1");
    if (rateOfFire < 0.0f) v.Fail("rateOfFire", "must be 0 or more");
    if (timeReload < 0.0f) v.Fail("timeReload", "must be 0 or more");
    if (spray < 0.0f) v.Fail("spray", "must be 0 or more");
  }
}

void Weapon::Awake() {
  if (!shellTemplate || !shellTemplate->Root()) {
    engine::Log::Error("Weapon: '" + GetGameObject()->Name() + "' has no shell template; its shots fire nothing");
    return;
  }
  if (!shellTemplate->Root()->GetComponent<Shell>())
    engine::Log::Error("Weapon: the shell template of '" + GetGameObject()->Name() + "' has no Shell component");
  poolForObject.Reset(foundation::PoolManager::Instance()->PoolForObject(shellTemplate));
}

foundation::ObjectPool* Weapon::Pool() const { return poolForObject.Get(); }

void Weapon::OnDisable() {
  // Deactivation ended the magazine routine; without this the weapon would never fire again.
  isReady = true;
}

bool Weapon::Fire() {
  if (!isReady) return false;
  isReady = false;
  engine::StartCoroutine(this, Magazine());
  return true;
}

engine::Routine Weapon::Magazine() {
  Shot(true);
  for (std::uint32_t count = 1; count < sizeMagazine; ++count) {
    co_await engine::WaitForSeconds(rateOfFire);
    Shot(false);
  }
  PlayClip(reloadClip);
  co_await engine::WaitForSeconds(timeReload);
  isReady = true;
}

void Weapon::Shot(bool first) {
  engine::Transform* t = GetTransform();
  const engine::Vector3 position = t->Position();
  EffectPlayer::Play(shootEffect, position, t);
  platform::GkVibrationManager::PlayVibration(first ? magazineVibrationType : shellVibrationType);
  if (first) PlayClip(magazineClip);
  PlayClip(shotClip);

  const float r = engine::Random::Range(-spray, spray);
  engine::Vector2 up = t->Up();
  // The first shell follows the weapon's own mirroring (a thrown weapon held backwards).
  if (first) up = up * t->LocalScale().x;
  engine::Vector2 d{up.x + r, up.y};
  float length = d.Magnitude();
  // A zero x scale leaves no direction at all; fly straight up the weapon rather than stand still.
  if (length < 1e-6f) {
    d = t->Up();
    length = 1.0f;
  }
  const engine::Vector3 direction{d.x / length, d.y / length, 0.0f};
  const std::uint32_t damage =
      first ? Damage
            : static_cast<std::uint32_t>(std::floor(static_cast<float>(Damage) / static_cast<float>(sizeMagazine)));

  if (!poolForObject && shellTemplate && shellTemplate->Root())
    poolForObject.Reset(foundation::PoolManager::Instance()->PoolForObject(shellTemplate));  // its scene went
  foundation::ObjectPool* pool = poolForObject.Get();
  if (!pool) return;
  pool->Pop([&](engine::GameObject* go) {
    if (Shell* shell = go->GetComponent<Shell>()) shell->Init(position, direction, damage);
  });
}

}  // namespace game
