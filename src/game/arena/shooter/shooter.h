// The player's character: `Shooter` (the whole: coins collected this round, round start and
// end), `ShooterBody` (weapon, ammunition, firing and the upper-body skeleton),
// `ShooterLegs` (walking back and forth and facing the pinata) and `TapZone` (the input).
//   shooter->Init(uiLevel, [this] { OnOutOfAmmo(); });
//   shooter->StartLevel(pinata->Target());   // coins 0, ammunition refilled, taps fire
//   ... shooter->FinishLevel();  uint32_t collected = shooter->Coins();
// One tap fires one magazine (or one throw). The template's root carries ShooterLegs (it
// moves its own object), Shooter, a kinematic Rigidbody2D and a trigger collider that
// collects coins; the body and legs skeletons and the three bone points sit below it.
// Does not do: aiming from input (the character aims by itself), the weapon's shells.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "game/progress/type_weapon.h"

namespace engine {
class SkeletonAnimation;
class TrackEntry;
class Collider2D;
}  // namespace engine

namespace game {

class UILevel;
class Weapon;

// ---- TapZone -----------------------------------------------------------------------

// Process-wide event of TapZone (a runtime module); starts with one empty handler.
struct TapZoneEvents {
  TapZoneEvents() {
    OnTap.Subscribe([] {});
  }
  engine::Event<> OnTap;
};

// A press on this object's collider (routed by the input system) raises OnTap. The scene
// keeps that collider on a layer that touches nothing, so shells and coins pass it.
class TapZone final : public engine::Behaviour, public engine::IPointerDownHandler {
  PINATA_TYPE(TapZone)
 public:
  [[nodiscard]] static engine::Event<>& OnTap();
  void OnPointerDown(const engine::PointerEvent& event) override;
};

// ---- ShooterBody -------------------------------------------------------------------

// Which bone holds a weapon type, which aim pose it scrubs and how it fires.
enum class WeaponGroup { Thrown, ShoulderFirearm, HandFirearm };
// False for a value outside the eleven weapons.
[[nodiscard]] bool WeaponGroupOf(TypeWeapon type, WeaponGroup& out);

class ShooterBody final : public engine::Behaviour {
  PINATA_TYPE(ShooterBody)
 public:
  static constexpr int WALK_INDEX = 0;
  static constexpr int AIM_INDEX = 1;
  static constexpr int FIREARMSHOT_INDEX = 2;

  void Init(UILevel* uiLevel, std::function<void()> outOfAmmo);
  // Refills the ammunition. A round that cannot fire at all (no weapon instance, no
  // ammunition) is logged and reported out of ammunition at once, so it is lost, never
  // stuck.
  void StartLevel(engine::Transform* initTarget);
  void FinishLevel();
  // true: taps no longer fire; false: they fire again. Calls pair up.
  void Lock(bool value);
  // One tap: fires a magazine if there is ammunition and the weapon is ready.
  void TryFire();
  // Re-equips the selected weapon (instance, skin, aim pose).
  void SetWeapon();

  // Aim angle in degrees from straight up, positive to the left; recomputed every frame.
  [[nodiscard]] static float AimAngle(engine::Vector3 from, const engine::Transform* target);

  [[nodiscard]] std::uint32_t Ammo() const { return ammo; }
  [[nodiscard]] Weapon* CurrentWeapon() const { return currentWeapon.Get(); }
  // A magazine (or its reload pause) is running: more shells may still come.
  [[nodiscard]] bool IsFiring() const;
  [[nodiscard]] engine::SkeletonAnimation* Skeleton() const { return body.Get(); }
  [[nodiscard]] const std::string& CurrentAimAnimation() const { return currentAimAnimation; }
  [[nodiscard]] const std::shared_ptr<engine::TrackEntry>& Tracker() const { return tracker; }
  [[nodiscard]] float LastAimAngle() const { return lastAngle; }
  // Subscriptions of TryFire on TapZone::OnTap (0 or 1 in a sound round).
  [[nodiscard]] int Armed() const { return armed; }
  // The skin name of a weapon type; empty for an unknown type.
  [[nodiscard]] const std::string& SkinFor(TypeWeapon type) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // "body" (SkeletonAnimation), "skinAK" ... "skinUzi", "walkBody", "aimShoulder",
  // "aimArm", "aimHead", "shotFirearms", "shotThrowing" (names), "boneShoulder",
  // "boneArm", "boneHead" (Transforms of bone followers).
  void Fields(engine::FieldVisitor& v) override;

 private:
  // The selected weapon's group; false, logged "Unknow weapon type" once per bad value,
  // when the selection is none of the eleven weapons.
  bool CurrentGroup(WeaponGroup& group);
  void Attach();
  void Detach();
  void SetAimAnimation();
  // The shot animation has finished: back to aiming.
  void OnShotComplete(engine::TrackEntry& entry);
  void ForgetShot();
  [[nodiscard]] engine::Transform* BoneOf(WeaponGroup group) const;
  void ShowAmmo();
  void LoseIfCannotFire();

  engine::Ref<engine::SkeletonAnimation> body;
  std::string skinAK = "ak", skinPickaxe = "pickaxe", skinBatarang = "batarang", skinHummer = "hummer",
              skinKatana = "katana", skinLightSword = "lightsword", skinPistol = "pistol", skinScar = "scar",
              skinSaw = "saw", skinShotgun = "shotgun", skinUzi = "uzi";
  std::string walkBody = "walk";
  std::string aimShoulder = "aim_shoulder", aimArm = "aim_arm", aimHead = "aim_head";
  std::string shotFirearms = "shot_firearms", shotThrowing = "shot_throwing";
  engine::Ref<engine::Transform> boneShoulder, boneArm, boneHead;

  std::string currentAimAnimation;
  std::shared_ptr<engine::TrackEntry> tracker;
  std::weak_ptr<engine::TrackEntry> pendingShot;  // subscribed to its completion
  engine::Ref<Weapon> currentWeapon;
  std::uint32_t ammo = 0;
  engine::Ref<engine::Transform> target;
  engine::Ref<UILevel> ui;
  std::function<void()> onOutOfAmmo;
  int armed = 0;
  float lastAngle = 0.0f;
  bool subscribedWeapon = false;
  bool started = false;
  bool reported = false;
  TypeWeapon reportedType = TypeWeapon::Ak;
};

// ---- ShooterLegs -------------------------------------------------------------------

// Walks its object between x = -border and +border and mirrors it to face `Target`.
class ShooterLegs final : public engine::Behaviour {
  PINATA_TYPE(ShooterLegs)
 public:
  engine::Ref<engine::Transform> Target;

  [[nodiscard]] float Direction() const { return direction; }
  [[nodiscard]] bool AtLeft() const { return atLeft; }
  [[nodiscard]] float Border() const { return border; }
  // The walk animation on the legs' track 0 (empty without a skeleton).
  [[nodiscard]] const std::string& CurrentWalk() const { return currentWalk; }

  void Start() override;
  void Update() override;
  // "border", "legs" (SkeletonAnimation), "WALK_FORWARD", "WALK_BACK" (names).
  void Fields(engine::FieldVisitor& v) override;

 private:
  void SwitchWalk();
  void PlayWalk(const std::string& name);

  float border = 2.0f;
  engine::Ref<engine::SkeletonAnimation> legs;
  std::string WALK_FORWARD = "walk_forward";
  std::string WALK_BACK = "walk_back";
  float direction = 1.0f;
  bool atLeft = true;
  std::string currentWalk;
};

// ---- Shooter -----------------------------------------------------------------------

class Shooter final : public engine::Behaviour {
  PINATA_TYPE(Shooter)
 public:
  void Init(UILevel* uiLevel, std::function<void()> onOutOfAmmo);
  // Coins to 0, ammunition refilled, aiming at `initTarget` (null: straight up), taps fire.
  void StartLevel(engine::Transform* initTarget);
  // Taps no longer fire.
  void FinishLevel();
  void Lock(bool value);
  // Value of the coins collected this round.
  [[nodiscard]] std::uint32_t Coins() const { return coins; }
  // Adds a collected coin's value (saturating) and shows the total. The coin calls it when
  // it touches the shooter, before it reports its own end, so the round's total never
  // depends on which collider hears the contact first.
  void CollectCoin(std::uint32_t price);

  [[nodiscard]] ShooterBody* Body() const { return shooterBody.Get(); }
  [[nodiscard]] ShooterLegs* Legs() const { return shooterLegs.Get(); }

  void Awake() override;
  // "shooterBody", "shooterLegs" (looked up below the object when absent).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<ShooterBody> shooterBody;
  engine::Ref<ShooterLegs> shooterLegs;
  std::uint32_t coins = 0;
  engine::Ref<UILevel> ui;
};

}  // namespace game
