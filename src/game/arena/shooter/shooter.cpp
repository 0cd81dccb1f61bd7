#include "game/arena/shooter/shooter.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/arena/coins/coin.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/screens/ui_level.h"

namespace game {

namespace {

constexpr float kRadToDeg = 57.29578f;

}  // namespace

// ---- TapZone -----------------------------------------------------------------------

engine::Event<>& TapZone::OnTap() { return engine::Runtime::Current().Module<TapZoneEvents>().OnTap; }

void TapZone::OnPointerDown(const engine::PointerEvent&) { OnTap().Raise(); }

// ---- weapon groups -----------------------------------------------------------------

bool WeaponGroupOf(TypeWeapon type, WeaponGroup& out) {
  switch (type) {
    case TypeWeapon::Pickaxe:
    case TypeWeapon::Batarang:
    case TypeWeapon::Hummer:
    case TypeWeapon::Katana:
    case TypeWeapon::LightSword:
    case TypeWeapon::Saw:
      out = WeaponGroup::Thrown;
      return true;
    case TypeWeapon::Ak:
    case TypeWeapon::Scar:
    case TypeWeapon::Shotgun:
      out = WeaponGroup::ShoulderFirearm;
      return true;
    case TypeWeapon::Pistol:
    case TypeWeapon::Uzi:
      out = WeaponGroup::HandFirearm;
      return true;
  }
  return false;
}

// ---- ShooterBody -------------------------------------------------------------------

void ShooterBody::Fields(engine::FieldVisitor& v) {
  v("body", body);
  v("skinAK", skinAK);
  v("skinPickaxe", skinPickaxe);
  v("skinBatarang", skinBatarang);
  v("skinHummer", skinHummer);
  v("skinKatana", skinKatana);
  v("skinLightSword", skinLightSword);
  v("skinPistol", skinPistol);
  v("skinScar", skinScar);
  v("skinSaw", skinSaw);
  v("skinShotgun", skinShotgun);
  v("skinUzi", skinUzi);
  v("walkBody", walkBody);
  v("aimShoulder", aimShoulder);
  v("aimArm", aimArm);
  v("aimHead", aimHead);
  v("shotFirearms", shotFirearms);
  v("shotThrowing", shotThrowing);
  v("boneShoulder", boneShoulder);
  v("boneArm", boneArm);
  v("boneHead", boneHead);
}

const std::string& ShooterBody::SkinFor(TypeWeapon type) const {
  static const std::string none;
  switch (type) {
    case TypeWeapon::Ak:
      return skinAK;
    case TypeWeapon::Pickaxe:
      return skinPickaxe;
    case TypeWeapon::Batarang:
      return skinBatarang;
    case TypeWeapon::Hummer:
      return skinHummer;
    case TypeWeapon::Katana:
      return skinKatana;
    case TypeWeapon::LightSword:
      return skinLightSword;
    case TypeWeapon::Pistol:
      return skinPistol;
    case TypeWeapon::Scar:
      return skinScar;
    case TypeWeapon::Saw:
      return skinSaw;
    case TypeWeapon::Shotgun:
      return skinShotgun;
    case TypeWeapon::Uzi:
      return skinUzi;
  }
  return none;
}

engine::Transform* ShooterBody::BoneOf(WeaponGroup group) const {
  switch (group) {
    case WeaponGroup::Thrown:
      return boneHead.Get();
    case WeaponGroup::ShoulderFirearm:
      return boneShoulder.Get();
    case WeaponGroup::HandFirearm:
      return boneArm.Get();
  }
  return nullptr;
}

void ShooterBody::Init(UILevel* uiLevel, std::function<void()> outOfAmmo) {
  ui.Reset(uiLevel);
  onOutOfAmmo = std::move(outOfAmmo);
}

void ShooterBody::Awake() {
  // Start equips the weapon in the first frame; its template loads with the scene instead.
  (void)Player::GetWeaponTemplate();
}

void ShooterBody::Start() {
  if (engine::SkeletonAnimation* s = body.Get(); s && s->Valid()) s->State().SetAnimation(WALK_INDEX, walkBody, true);
  Player::OnChangeWeapon().Subscribe(this, &ShooterBody::SetWeapon);
  subscribedWeapon = true;
  SetWeapon();
  started = true;
  if (armed > 0) LoseIfCannotFire();  // a round began before this body was equipped
}

void ShooterBody::ForgetShot() {
  if (auto entry = pendingShot.lock()) entry->Complete.Unsubscribe(this, &ShooterBody::OnShotComplete);
  pendingShot.reset();
}

void ShooterBody::OnShotComplete(engine::TrackEntry& entry) {
  entry.Complete.Unsubscribe(this, &ShooterBody::OnShotComplete);
  pendingShot.reset();
  SetAimAnimation();
}

void ShooterBody::OnDestroy() {
  ForgetShot();  // the entry may outlive us
  if (subscribedWeapon) Player::OnChangeWeapon().Unsubscribe(this, &ShooterBody::SetWeapon);
  subscribedWeapon = false;
  while (armed > 0) Detach();
}

bool ShooterBody::CurrentGroup(WeaponGroup& group) {
  TypeWeapon type = Player::CurrentWeapon();
  if (WeaponGroupOf(type, group)) {
    reported = false;
    return true;
  }
  // Once per bad value, not every frame the aim runs.
  if (!reported || reportedType != type) engine::Log::Error("Shooter: Unknow weapon type");
  reported = true;
  reportedType = type;
  return false;
}

void ShooterBody::SetWeapon() {
  WeaponGroup group;
  if (!CurrentGroup(group)) return;

  if (Weapon* old = currentWeapon.Get()) {
    // Deactivated first so its magazine stops now, not at the end of the frame.
    old->GetGameObject()->SetActive(false);
    engine::Destroy(old->GetGameObject());
  }
  currentWeapon.Reset();

  std::shared_ptr<engine::Prefab> weaponTemplate = Player::GetWeaponTemplate();
  engine::Transform* bone = BoneOf(group);
  if (weaponTemplate && weaponTemplate->Root()) {
    engine::GameObject* go = engine::Instantiate(*weaponTemplate->Root(), bone ? bone : GetTransform());
    currentWeapon.Reset(go->GetComponent<Weapon>());
    // The skin draws the weapon in the hands, posed with the arm and hidden while a thrown
    // one is in the air; the instance is the muzzle and the line of fire.
    for (engine::SpriteRenderer* picture : go->GetComponentsInChildren<engine::SpriteRenderer>(true))
      picture->SetEnabled(false);
    // A weapon changed between rounds fires at once with the damage it has been bought up to.
    if (Weapon* w = currentWeapon.Get()) w->Damage = Player::GetWeaponDamage();
    if (!currentWeapon)
      engine::Log::Error("Shooter: the weapon template of " + std::string(TypeWeaponName(Player::CurrentWeapon())) +
                         " has no Weapon; taps will not fire");
  }

  if (engine::SkeletonAnimation* s = body.Get(); s && s->Valid()) s->SetSkin(SkinFor(Player::CurrentWeapon()));
  SetAimAnimation();
  // The first round of a launch starts before the weapon arrives: the count shown then
  // used a magazine of one, so it is shown again with the real magazine.
  ShowAmmo();
  // Changed mid-round to a weapon that cannot fire: the ammunition left would never go.
  if (started && armed > 0 && ammo > 0 && !currentWeapon) LoseIfCannotFire();
}

void ShooterBody::SetAimAnimation() {
  WeaponGroup group;
  if (!CurrentGroup(group)) return;
  switch (group) {
    case WeaponGroup::Thrown:
      currentAimAnimation = aimHead;
      break;
    case WeaponGroup::ShoulderFirearm:
      currentAimAnimation = aimShoulder;
      break;
    case WeaponGroup::HandFirearm:
      currentAimAnimation = aimArm;
      break;
  }
  engine::SkeletonAnimation* s = body.Get();
  if (!s || !s->Valid()) {
    tracker.reset();
    return;
  }
  s->State().ClearTrack(AIM_INDEX);
  s->State().ClearTrack(FIREARMSHOT_INDEX);
  tracker = s->State().SetAnimation(AIM_INDEX, currentAimAnimation, false);
  // Scrubbed, never played: a running clock would complete it and fight the angle.
  tracker->SetTimeScale(0.0f);
}

float ShooterBody::AimAngle(engine::Vector3 from, const engine::Transform* aimTarget) {
  engine::Vector3 d{0.0f, 1.0f, 0.0f};
  if (aimTarget) d = aimTarget->Position() - from;
  return std::atan2(-d.x, d.y) * kRadToDeg;
}

void ShooterBody::Update() {
  WeaponGroup group;
  if (!CurrentGroup(group)) return;
  engine::Transform* bone = BoneOf(group);
  if (!bone) bone = GetTransform();

  // The character mirrors itself to face the pinata. The weapon must not: its up axis is
  // the line of fire, and under a mirrored parent the picture's up axis and the rotation's
  // would point to opposite sides. The bone point takes the mirror back out.
  for (engine::Transform* point : {boneShoulder.Get(), boneArm.Get(), boneHead.Get()}) {
    if (!point || !point->Parent()) continue;
    engine::Vector3 parentScale = point->Parent()->LossyScale();
    engine::Vector3 s = point->LocalScale();
    float sign = parentScale.x * parentScale.y < 0.0f ? -1.0f : 1.0f;
    point->SetLocalScale({std::fabs(s.x) * sign, s.y, s.z});
  }

  lastAngle = AimAngle(bone->Position(), target.Get());
  if (Weapon* w = currentWeapon.Get()) w->GetTransform()->SetEulerAngles({0.0f, 0.0f, lastAngle});
  if (tracker) tracker->SetTrackTime(std::fabs(lastAngle) / 90.0f * tracker->GetAnimation().Duration());
}

void ShooterBody::StartLevel(engine::Transform* initTarget) {
  target.Reset(initTarget);
  ammo = Player::GetWeaponMaxAmmo();
  if (Weapon* w = currentWeapon.Get()) w->Damage = Player::GetWeaponDamage();
  ShowAmmo();
  Attach();
  // Before Start the weapon is not equipped yet; Start checks then.
  if (started) LoseIfCannotFire();
}

void ShooterBody::LoseIfCannotFire() {
  if (!currentWeapon || ammo == 0) {
    engine::Log::Error("Shooter: " + std::string(TypeWeaponName(Player::CurrentWeapon())) +
                       (currentWeapon ? " has no ammunition" : " has no weapon to fire") + "; the round is lost");
    ammo = 0;
    ShowAmmo();
    if (onOutOfAmmo) {
      std::function<void()> notify = onOutOfAmmo;
      notify();
    }
  }
}

bool ShooterBody::IsFiring() const {
  Weapon* w = currentWeapon.Get();
  return w && !w->IsReady();
}

void ShooterBody::FinishLevel() { Detach(); }

void ShooterBody::Lock(bool value) {
  if (value)
    Detach();
  else
    Attach();
}

void ShooterBody::Attach() {
  TapZone::OnTap().Subscribe(this, &ShooterBody::TryFire);
  ++armed;
}

void ShooterBody::Detach() {
  if (TapZone::OnTap().Unsubscribe(this, &ShooterBody::TryFire)) --armed;
}

void ShooterBody::ShowAmmo() {
  if (UILevel* u = ui.Get()) {
    std::uint32_t size = currentWeapon ? currentWeapon->SizeMagazine() : 1u;
    u->Ammo(ammo * size);
  }
}

void ShooterBody::TryFire() {
  if (ammo == 0) return;
  WeaponGroup group;
  if (!CurrentGroup(group)) return;
  Weapon* w = currentWeapon.Get();
  if (!w || !w->Fire()) return;

  if (engine::SkeletonAnimation* s = body.Get(); s && s->Valid()) {
    bool thrown = group == WeaponGroup::Thrown;
    auto shot =
        s->State().SetAnimation(thrown ? AIM_INDEX : FIREARMSHOT_INDEX, thrown ? shotThrowing : shotFirearms, false);
    // A member subscription allocates nothing; the previous shot's entry, replaced on its
    // track, will not complete any more.
    ForgetShot();
    shot->Complete.Subscribe(this, &ShooterBody::OnShotComplete);
    pendingShot = shot;
  }

  --ammo;
  ShowAmmo();
  if (ammo == 0 && onOutOfAmmo) {
    // Moved out for the call (the callback may replace itself) and back: a copy would allocate.
    std::function<void()> notify = std::move(onOutOfAmmo);
    onOutOfAmmo = nullptr;
    notify();
    if (!onOutOfAmmo) onOutOfAmmo = std::move(notify);
  }
}

// ---- ShooterLegs -------------------------------------------------------------------

void ShooterLegs::Fields(engine::FieldVisitor& v) {
  v("border", border);
  v("legs", legs);
  v("WALK_FORWARD", WALK_FORWARD);
  v("WALK_BACK", WALK_BACK);
}

void ShooterLegs::Start() {
  direction = 1.0f;
  atLeft = true;
  PlayWalk(WALK_FORWARD);
}

void ShooterLegs::PlayWalk(const std::string& name) {
  currentWalk = name;
  if (engine::SkeletonAnimation* s = legs.Get(); s && s->Valid()) s->State().SetAnimation(0, name, true);
}

void ShooterLegs::SwitchWalk() { PlayWalk(currentWalk == WALK_FORWARD ? WALK_BACK : WALK_FORWARD); }

void ShooterLegs::Update() {
  engine::Transform* t = GetTransform();
  float dt = engine::Time::DeltaTime();

  engine::Vector3 p = t->Position();
  float predicted = p.x + dt * direction * static_cast<float>(PlayerConfig::Instance().Speed);
  if (predicted > border || predicted < -border) {
    direction = -direction;
    SwitchWalk();
    p.x = std::fmin(std::fmax(p.x, -border), border);
    t->SetPosition(p);
  }

  engine::Vector2 step = t->Right() * (direction * Player::GetSpeed() * dt);
  t->SetPosition({p.x + step.x, p.y + step.y, p.z});

  float x = t->Position().x;
  float targetX = Target ? Target->Position().x : 0.0f;
  if ((atLeft && targetX < x) || (!atLeft && targetX > x)) {
    t->SetLocalScale(atLeft ? engine::Vector3{-1.0f, 1.0f, 1.0f} : engine::Vector3{1.0f, 1.0f, 1.0f});
    SwitchWalk();
    atLeft = !atLeft;
  }
}

// ---- Shooter -----------------------------------------------------------------------

void Shooter::Fields(engine::FieldVisitor& v) {
  v("shooterBody", shooterBody);
  v("shooterLegs", shooterLegs);
}

void Shooter::Awake() {
  if (!shooterBody) shooterBody.Reset(GetGameObject()->GetComponentInChildren<ShooterBody>(true));
  if (!shooterLegs) shooterLegs.Reset(GetGameObject()->GetComponentInChildren<ShooterLegs>(true));
}

void Shooter::Init(UILevel* uiLevel, std::function<void()> onOutOfAmmo) {
  if (!shooterBody || !shooterLegs) Awake();
  ui.Reset(uiLevel);
  if (ShooterBody* b = shooterBody.Get()) b->Init(uiLevel, std::move(onOutOfAmmo));
}

void Shooter::StartLevel(engine::Transform* initTarget) {
  if (ShooterLegs* l = shooterLegs.Get()) l->Target.Reset(initTarget);
  coins = 0;
  if (UILevel* u = ui.Get()) u->Coins(0);
  if (ShooterBody* b = shooterBody.Get()) b->StartLevel(initTarget);
}

void Shooter::FinishLevel() {
  if (ShooterBody* b = shooterBody.Get()) b->FinishLevel();
}

void Shooter::Lock(bool value) {
  if (ShooterBody* b = shooterBody.Get()) b->Lock(value);
}

void Shooter::CollectCoin(std::uint32_t price) {
  // A round's total stops at the top of the range rather than wrapping to a few coins.
  std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - coins;
  coins += price < room ? price : room;
  if (UILevel* u = ui.Get()) u->Coins(coins);
}

}  // namespace game
