// A pooled coin: a small physics body with a value that falls, bounces with a squash on
// "Wall" and "Floor", spins, and goes away when the shooter touches it (collected) or when
// its lifetime has passed (expired).
//   Coin::OnCoinDestroy().Subscribe(this, &Arena::OnCoinDestroy);
//   // shooter, in its own trigger handler: if (auto* c = other.GetComponent<Coin>()) coins += c->Price;
// Every Init raises OnCoinSpawn once, and every coin raises OnCoinDestroy exactly once
// afterwards, collected or expired, so a count of live coins stays exact.
// Does not do: adding its value anywhere (the shooter does), spawning (CoinSpawner).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "platform/vibration.h"

namespace tween {
class TweenScale;
}

namespace game {

// Process-wide events of Coin (a runtime module).
struct CoinEvents {
  engine::Event<> OnCoinSpawn;
  engine::Event<> OnCoinDestroy;
};

class Coin final : public engine::Behaviour {
  PINATA_TYPE(Coin)
 public:
  // The coin's value.
  std::uint32_t Price = 0;

  [[nodiscard]] static engine::Event<>& OnCoinSpawn();
  [[nodiscard]] static engine::Event<>& OnCoinDestroy();

  // Price := price, raises OnCoinSpawn and starts the lifetime (seconds of scaled time).
  void Init(std::uint32_t price);

  // Between Init and collection or expiry.
  [[nodiscard]] bool IsLive() const { return live; }
  [[nodiscard]] float LifeTime() const { return lifeTime; }
  [[nodiscard]] const std::shared_ptr<engine::Prefab>& DestroyEffect() const { return destroyEffect; }
  [[nodiscard]] float ScaleIncrease() const { return scaleIncrease; }
  [[nodiscard]] engine::Vector3 DefaultScale() const { return defaultScale; }
  [[nodiscard]] tween::TweenScale* GetTweenScale() const;

  // Takes the scale tween and the resting scale.
  void Awake() override;
  // Spin, and the expiry check.
  void Update() override;
  // Collection, when the other side is the shooter.
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  // Bounce squash on "Wall" and "Floor".
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  // "rotationsPerSecond", "scaleIncrease", "lifeTime", "destroyEffect" (prefab path),
  // "collectClip" (sound path), "destroyVibrationType".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Collect();
  // Back to the pool, squash stopped.
  void Rest();
  void Squash(float dx, float dy);

  float rotationsPerSecond = 1.0f;
  float scaleIncrease = 0.0f;
  float lifeTime = 3.0f;
  std::shared_ptr<engine::Prefab> destroyEffect;
  std::shared_ptr<engine::AudioClip> collectClip;
  platform::VibrationType destroyVibrationType = platform::VibrationType::None;

  float angle = 0.0f;
  engine::Ref<tween::TweenScale> tweenScale;
  engine::Vector3 defaultScale{1.0f, 1.0f, 1.0f};
  bool live = false;
  // Expiry without a routine per coin: the scaled clock value it ends at, checked in Update
  // from the frame after Init on.
  double expireAt = 0.0;
  long long spawnFrame = 0;
};

}  // namespace game
