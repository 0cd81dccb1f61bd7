// A pooled shell (bullet, pellet, or the thrown weapon itself): launched by its weapon, it
// flies straight, speeding up, until its trigger collider first touches another collider;
// then it lands: raises OnShellDestroy, plays its impact effect and returns to its pool.
//   Shell::OnShellSpawn().Subscribe(this, &Arena::OnShellSpawn);
//   // pinata, in its own trigger handler: health -= shell->Damage; push along shell->Direction() * shell->Force()
// Every launch raises OnShellSpawn once and every landing OnShellDestroy once, so a count
// of live shells stays exact. A shell has no lifetime; it must always land, or the round
// never ends: a move longer than kSweepDistance (a long frame, a very fast shell) is swept
// with a ray and stops where it first meets something it lands on, so it cannot pass
// through a wall or the pinata between two physics steps; and a shell that is outside the
// flight area (the arena sets it from its bounds) lands where it is.
// Does not do: damage (the pinata applies it), physics forces on the shell itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/assets.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "platform/vibration.h"

namespace engine {
class TrailRenderer;
}

namespace game {

// Process-wide events of Shell (a runtime module).
struct ShellEvents {
  engine::Event<> OnShellSpawn;
  engine::Event<> OnShellDestroy;
  std::optional<engine::Rect> flightArea;
};

class Shell final : public engine::Behaviour {
  PINATA_TYPE(Shell)
 public:
  // Damage this shell deals; set at launch.
  std::uint32_t Damage = 0;

  [[nodiscard]] static engine::Event<>& OnShellSpawn();
  [[nodiscard]] static engine::Event<>& OnShellDestroy();
  // World rectangle a flying shell must stay in (none: anywhere), for this runtime.
  static void SetFlightArea(std::optional<engine::Rect> area);
  [[nodiscard]] static std::optional<engine::Rect> FlightArea();
  // World units: shorter moves need no sweep (half the thinnest bound a shell must hit).
  static constexpr float kSweepDistance = 0.5f;

  // Launch from `position` (world) along the unit vector `initDirection`: raises
  // OnShellSpawn, clears the trail, points the picture along the flight.
  void Init(engine::Vector3 position, engine::Vector3 initDirection, std::uint32_t damage);

  [[nodiscard]] engine::Vector3 Direction() const { return direction; }
  [[nodiscard]] float Force() const { return force; }
  [[nodiscard]] float Speed() const { return speed; }
  [[nodiscard]] float Acceleration() const { return acceleration; }
  [[nodiscard]] const std::shared_ptr<engine::Prefab>& DestroyEffect() const { return destroyEffect; }
  [[nodiscard]] float CurrentSpeed() const { return currentSpeed; }
  [[nodiscard]] float RotationsPerSecond() const { return rotationsPerSecond; }
  // Between Init and landing.
  [[nodiscard]] bool IsFlying() const { return flying; }
  [[nodiscard]] engine::GameObject* Sprite() const { return sprite.Get(); }

  // Flight: move, speed up, spin.
  void Update() override;
  // Landing, on the first trigger contact of a flight.
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  // "speed", "acceleration", "force", "rotationsPerSecond", "sprite" (child object),
  // "trail" (TrailRenderer, optional), "destroyEffect" (prefab path), "destroyVibrationType".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Land();

  float speed = 1.0f;
  float acceleration = 0.0f;
  float force = 1.0f;
  float rotationsPerSecond = 0.0f;
  engine::Ref<engine::GameObject> sprite;
  engine::Ref<engine::TrailRenderer> trail;
  std::shared_ptr<engine::Prefab> destroyEffect;
  platform::VibrationType destroyVibrationType = platform::VibrationType::None;

  engine::Vector3 direction{0.0f, 1.0f, 0.0f};
  float angle = 0.0f;
  float currentSpeed = 0.0f;
  bool flying = false;
};

}  // namespace game
