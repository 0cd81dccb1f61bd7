#include "game/arena/coins/coin.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/effects/effect.h"
#include "game/arena/shooter/shooter.h"
#include "tween/tween_scale.h"

namespace game {
namespace {

constexpr float kCollectVolume = 0.3f;
// Same tolerance as the routine clock, so a lifetime ends in the frame a wait would.
constexpr double kClockEpsilon = 1e-7;

// By type name, so a test can stand in for the shooter with any behaviour of that name.
engine::Component* FindShooter(const engine::GameObject* go) {
  if (!go) return nullptr;
  for (const auto& c : go->Components())
    if (c->IsAlive() && c->TypeName() == Shooter::kTypeName) return c.get();
  return nullptr;
}

// The shooter may carry its coin collider on a child of the object with its body.
engine::Component* FindShooter(const engine::Collider2D& other) {
  if (engine::Component* c = FindShooter(other.GetGameObject())) return c;
  const engine::Rigidbody2D* rb = other.AttachedRigidbody();
  return rb ? FindShooter(rb->GetGameObject()) : nullptr;
}

}  // namespace

engine::Event<>& Coin::OnCoinSpawn() { return engine::Runtime::Current().Module<CoinEvents>().OnCoinSpawn; }
engine::Event<>& Coin::OnCoinDestroy() { return engine::Runtime::Current().Module<CoinEvents>().OnCoinDestroy; }

void Coin::Fields(engine::FieldVisitor& v) {
  v("rotationsPerSecond", rotationsPerSecond);
  v("scaleIncrease", scaleIncrease);
  v("lifeTime", lifeTime);
  v("destroyEffect", destroyEffect);
  v("collectClip", collectClip);
  v("destroyVibrationType", destroyVibrationType);
}

tween::TweenScale* Coin::GetTweenScale() const { return tweenScale.Get(); }

void Coin::Awake() {
  defaultScale = GetTransform()->LocalScale();
  tweenScale.Reset(GetComponent<tween::TweenScale>());
  if (tween::TweenScale* t = tweenScale.Get()) t->SetBeginScale(defaultScale);
}

void Coin::Init(std::uint32_t price) {
  Price = price;
  live = true;
  // A coin back from its pool may have rested mid-squash.
  if (tween::TweenScale* t = tweenScale.Get()) t->SetEnabled(false);
  GetTransform()->SetLocalScale(defaultScale);
  OnCoinSpawn().Raise();
  expireAt = engine::Time::TimeSinceStart() + lifeTime;
  spawnFrame = engine::Time::FrameCount();
}

void Coin::Update() {
  const float dt = engine::Time::DeltaTime();
  // fmod's result without calling it in the usual case: within one turn either way the
  // angle is already its own remainder, and one turn more comes off exactly (Sterbenz).
  const float turned = angle + dt * 360.0f * rotationsPerSecond;
  angle = turned > -360.0f && turned < 360.0f ? turned
          : turned >= 360.0f && turned < 720.0f ? turned - 360.0f
                                                 : std::fmod(turned, 360.0f);
  GetTransform()->SetLocalEulerAngles({0.0f, angle, 0.0f});

  if (live && engine::Time::FrameCount() > spawnFrame && engine::Time::TimeSinceStart() + kClockEpsilon >= expireAt) {
    live = false;
    OnCoinDestroy().Raise();
    Rest();
  }
}

void Coin::Rest() {
  // A squash cut short stops now rather than when the next Init stops it, so the copy's
  // next pop does not bring the tween back into play only to switch it off again.
  if (tween::TweenScale* t = tweenScale.Get()) t->SetEnabled(false);
  foundation::ObjectPoolHelper::ReturnToPool(GetGameObject());
}

void Coin::OnTriggerEnter2D(engine::Collider2D& other) {
  // `live` also keeps a second shooter contact in the same step from collecting twice.
  if (!live) return;
  engine::Component* shooter = FindShooter(other);
  if (!shooter) return;
  // Collection is decided here alone: the total grows before the coin reports its end, so
  // the arena, which ends the round on the last coin's end, always sees it counted.
  if (auto* real = dynamic_cast<Shooter*>(shooter)) real->CollectCoin(Price);
  Collect();
}

void Coin::Collect() {
  live = false;
  platform::GkVibrationManager::PlayVibration(destroyVibrationType);
  EffectPlayer::Play(destroyEffect, GetTransform()->Position(), nullptr);
  engine::Audio::PlayClipAtPoint(collectClip, engine::Vector3::Zero(), kCollectVolume);
  OnCoinDestroy().Raise();
  // Resting in the pool also ends the pending expiry: Update no longer runs.
  Rest();
}

void Coin::OnCollisionEnter2D(const engine::Collision2D& collision) {
  const engine::GameObject* other = collision.GetGameObject();
  if (!other) return;
  if (other->CompareTag("Wall"))
    Squash(-scaleIncrease, scaleIncrease);
  else if (other->CompareTag("Floor"))
    Squash(scaleIncrease, -scaleIncrease);
}

void Coin::Squash(float dx, float dy) {
  tween::TweenScale* t = tweenScale.Get();
  if (!t) return;
  t->ResetTween();
  t->SetBeginScale(defaultScale);
  t->SetEndScale({defaultScale.x + dx, defaultScale.y + dy, defaultScale.z});
  t->Play(true);
}

}  // namespace game
