// The weapon the shooter holds: one Fire() per tap spends one magazine (a burst of shells
// spaced by the fire rate), then a reload pause; until it is over the weapon refuses to fire.
//   weapon->Damage = Player::GetWeaponDamage();
//   if (weapon->Fire()) { ... play the firing animation, spend ammunition ... }
// The first shell of a magazine flies along the weapon's up axis times its own x scale and
// carries the full `Damage`; every further shell flies along up and carries
// floor(Damage / SizeMagazine()). Shells come from the shell template's pool.
// Does not do: aiming (the shooter turns the weapon), ammunition (the shooter counts it).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/vibration.h"

namespace foundation {
class ObjectPool;
}

namespace game {

class Shell;

class Weapon final : public engine::Behaviour {
  PINATA_TYPE(Weapon)
 public:
  // Damage of a full shell; the shooter sets it at the start of each round.
  std::uint32_t Damage = 0;

  // False while a magazine or the reload pause runs. Otherwise starts the magazine and
  // returns true; its first shell has left when this returns.
  bool Fire();

  [[nodiscard]] std::uint32_t SizeMagazine() const { return sizeMagazine; }
  [[nodiscard]] bool IsReady() const { return isReady; }
  // Seconds between two shells of a magazine, and of the reload pause after the last one.
  [[nodiscard]] float RateOfFire() const { return rateOfFire; }
  [[nodiscard]] float TimeReload() const { return timeReload; }
  [[nodiscard]] float Spray() const { return spray; }
  [[nodiscard]] const std::shared_ptr<engine::Prefab>& ShellTemplate() const { return shellTemplate; }
  [[nodiscard]] const std::shared_ptr<engine::Prefab>& ShootEffect() const { return shootEffect; }
  [[nodiscard]] foundation::ObjectPool* Pool() const;

  // Looks up the shell pool.
  void Awake() override;
  // A weapon switched off mid-magazine has lost its routine; it is ready when it comes back.
  void OnDisable() override;
  // "shellTemplate" (prefab path), "sizeMagazine", "rateOfFire", "timeReload", "spray",
  // "shootEffect" (prefab path), "magazineVibrationType", "shellVibrationType",
  // "shotClip", "magazineClip", "reloadClip" (sound paths).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Routine Magazine();
  void Shot(bool first);

  std::shared_ptr<engine::Prefab> shellTemplate;
  std::uint32_t sizeMagazine = 1;
  float rateOfFire = 0.1f;
  float timeReload = 0.0f;
  float spray = 0.0f;
  std::shared_ptr<engine::Prefab> shootEffect;
  platform::VibrationType magazineVibrationType = platform::VibrationType::None;
  platform::VibrationType shellVibrationType = platform::VibrationType::None;
  std::shared_ptr<engine::AudioClip> shotClip;
  std::shared_ptr<engine::AudioClip> magazineClip;
  std::shared_ptr<engine::AudioClip> reloadClip;

  bool isReady = true;
  engine::Ref<foundation::ObjectPool> poolForObject;
};

}  // namespace game
