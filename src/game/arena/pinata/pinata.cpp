#include "game/arena/pinata/pinata.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/outliving_routines.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/spring_joint2d.h"
#include "engine/render/line_renderer.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/effects/effect.h"
#include "game/arena/weapons/shell.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/screens/ui_level.h"
#include "tween/tween_position.h"
#include "tween/tween_scale.h"

namespace game {

namespace {

// The hit thud rises in pitch as the pinata wears down: full health plays it as authored,
// the last hit half an octave up.
constexpr float kHitPitchRise = 0.5f;

engine::Routine PlayBreakSound(float delay, std::shared_ptr<engine::AudioClip> clip) {
  co_await engine::WaitForSeconds(delay);
  engine::Audio::PlayClipAtPoint(clip, engine::Vector3::Zero(), 1.0f);
}

}  // namespace

// ---- Rope --------------------------------------------------------------------------

void Rope::Awake() {
  if (!lineRenderer) lineRenderer.Reset(GetComponent<engine::LineRenderer>());
}

void Rope::Fields(engine::FieldVisitor& v) { v("lineRenderer", lineRenderer); }

void Rope::Init(engine::Vector3 anchor, engine::Vector3 pinataPosition) {
  engine::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  line->SetUseWorldSpace(true);
  line->SetPositions({anchor, pinataPosition});
}

void Rope::LateUpdate() {
  engine::LineRenderer* line = lineRenderer.Get();
  if (!line || line->PositionCount() < 2) return;
  engine::Vector3 end = GetTransform()->Position();
  // Keep the rope's own depth so it stays behind the pinata's picture.
  end.z = line->GetPosition(1).z;
  line->SetPosition(1, end);
}

// ---- Pinata ------------------------------------------------------------------------

void Pinata::Fields(engine::FieldVisitor& v) {
  v("terget", terget);
  v("appearTween", appearTween);
  v("leaveTween", leaveTween);
  v("hitEffect", hitEffect);
  v("destroyEffect", destroyEffect);
  v("hitVibrationType", hitVibrationType);
  v("destroyVibrationType", destroyVibrationType);
  v("leaveVibrationType", leaveVibrationType);
  v("hitClip", hitClip);
  v("destroyClip", destroyClip);
  v("delay", delay);
  v("visual", visual);
}

void Pinata::Awake() {
  tweenScale.Reset(GetComponent<tween::TweenScale>());
  coinSpawner.Reset(GetComponent<CoinSpawner>());
  body.Reset(GetComponent<engine::Rigidbody2D>());
  // A template names its two position tweens in its fields; one that leaves them out has
  // them in that order on its root (a reference in a file can only name the first).
  if (!appearTween || !leaveTween) {
    std::vector<tween::TweenPosition*> tweens;
    for (auto& c : GetGameObject()->Components())
      if (auto* t = dynamic_cast<tween::TweenPosition*>(c.get())) tweens.push_back(t);
    if (!appearTween && !tweens.empty()) appearTween.Reset(tweens[0]);
    if (!leaveTween && tweens.size() > 1) leaveTween.Reset(tweens[1]);
  }
  maxHealth = health = Levels::GetHealth(Player::Level());
}

void Pinata::Init(engine::Rigidbody2D* anchor, engine::Vector3 position, UILevel* uiLevel,
                  std::function<void()> initOnBreak) {
  assert(anchor && "Pinata::Init: the arena must hand over its rope anchor");
  engine::Transform* t = GetTransform();
  engine::Vector2 anchorPos = anchor->Position();

  t->SetParent(anchor->GetTransform(), true);
  t->SetPosition({anchorPos.x, anchorPos.y + 1.0f, t->Position().z});

  // The drop is driven by the tween; the body follows it without gravity until it hangs.
  if (engine::Rigidbody2D* b = body.Get()) {
    b->SetBodyType(engine::RigidbodyType2D::Kinematic);
    b->SetVelocity({});
  }

  if (tween::TweenPosition* appear = appearTween.Get()) {
    appear->RemoveOnFinishedDelegate(tween::TweenCallback::Bind(this, &Pinata::OnArrived));
    appear->AddOnFinishedDelegate(tween::TweenCallback::Bind(this, &Pinata::OnArrived));
    appear->beginPosition = t->LocalPosition();
    appear->endPosition = {position.x, position.y - anchorPos.y, position.z};
    appear->ResetTween();
    appear->Play(true);
  } else {
    engine::Log::Warning("Pinata: '" + GetGameObject()->Name() + "' has no appear tween; it hangs at once");
  }

  joint.Reset(GetComponent<engine::SpringJoint2D>());
  if (engine::SpringJoint2D* j = joint.Get()) {
    j->SetConnectedBody(anchor);
    j->SetDistance(anchorPos.y - position.y);
  }

  if (Rope* rope = GetGameObject()->GetComponentInChildren<Rope>(true)) {
    engine::Vector3 anchorWorld = anchor->GetTransform()->Position();
    rope->Init({anchorPos.x, anchorPos.y, anchorWorld.z}, rope->GetTransform()->Position());
  }

  ui.Reset(uiLevel);
  if (UILevel* u = ui.Get()) u->MaxHealthPinata(static_cast<float>(maxHealth));
  ShowHealth();

  onBreak = std::move(initOnBreak);

  if (!appearTween) Arrive();
}

void Pinata::OnArrived(tween::ITweener&) {
  if (tween::TweenPosition* appear = appearTween.Get())
    appear->RemoveOnFinishedDelegate(tween::TweenCallback::Bind(this, &Pinata::OnArrived));
  Arrive();
}

void Pinata::Arrive() {
  if (leaving) return;  // lost before it had even dropped into place: it stays off the rope
  if (engine::Rigidbody2D* b = body.Get()) {
    b->SetBodyType(engine::RigidbodyType2D::Dynamic);
    b->SetVelocity({});
  }
  if (engine::SpringJoint2D* j = joint.Get()) j->SetEnabled(true);
  arrived = true;
  if (tween::TweenScale* s = tweenScale.Get()) {
    s->ResetTween();
    s->Play(true);
  }
}

void Pinata::OnTriggerEnter2D(engine::Collider2D& other) {
  if (Shell* shell = other.GetComponent<Shell>()) Hit(*shell);
}

void Pinata::Hit(Shell& shell) {
  if (broken) return;  // a second shell in the same step as the killing one

  platform::GkVibrationManager::PlayVibration(hitVibrationType);
  EffectPlayer::Play(hitEffect, GetTransform()->Position());
  if (hitClip) {
    float worn = maxHealth > 0 ? 1.0f - static_cast<float>(health) / static_cast<float>(maxHealth) : 1.0f;
    engine::Audio::PlayClipAtPoint(hitClip, engine::Vector3::Zero(), 0.5f, 1.0f + kHitPitchRise * worn);
  }

  if (tween::TweenScale* s = tweenScale.Get()) {
    s->ResetTween();
    s->Play(true);
  }

  // Sideways pushes are damped to a third so the pinata swings rather than flies off.
  engine::Vector3 dir = shell.Direction();
  if (engine::Rigidbody2D* b = body.Get())
    b->AddForce(engine::Vector2{dir.x / 3.0f, dir.y} * shell.Force(), engine::ForceMode2D::Impulse);

  // The hit pays before its damage counts, so the killing hit pays too.
  if (health != 0)
    if (CoinSpawner* spawner = coinSpawner.Get())
      spawner->SpawnCoins(Player::GetWeaponCoins(), shell.Damage, CoinSpawner::Type::Speed, nullptr);

  health = shell.Damage >= health ? 0u : health - shell.Damage;
  ShowHealth();

  if (health == 0) Break();
}

void Pinata::Break() {
  broken = true;
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(false);

  std::uint32_t level = Player::Level();
  if (CoinSpawner* spawner = coinSpawner.Get()) {
    // The spawner is on this object and runs the callback from its own routine, so it is
    // there to ask for the pinata (gone if only the pinata was destroyed). A pointer fits
    // std::function's own storage; a Ref would be allocated in the frame of the break.
    spawner->SpawnCoins(Levels::GetFinishCoinsCount(level), Levels::GetFinishCoinsValue(level), CoinSpawner::Type::Time,
                        [spawner] {
                          if (Pinata* p = spawner->GetComponent<Pinata>()) p->DestroyPinata();
                        });
  }

  // On the outliving runner: the pinata is gone long before a late sound would play.
  engine::OutlivingRoutines::Play(PlayBreakSound(delay, destroyClip));

  // Taken out first (a pinata breaks once): the arena's handler may start things that
  // replace this pinata's fields.
  std::function<void()> notify = std::move(onBreak);
  onBreak = nullptr;
  if (notify) notify();

  platform::GkVibrationManager::PlayVibration(destroyVibrationType);

  if (!coinSpawner) DestroyPinata();
}

void Pinata::DestroyPinata() {
  EffectPlayer::Play(destroyEffect, GetTransform()->Position());
  engine::Destroy(GetGameObject());
}

void Pinata::Leave() {
  if (engine::SpringJoint2D* j = joint.Get()) j->SetEnabled(false);
  if (engine::Rigidbody2D* b = body.Get()) {
    b->SetBodyType(engine::RigidbodyType2D::Kinematic);
    b->SetVelocity({});
  }
  leaving = true;
  if (tween::TweenPosition* appear = appearTween.Get()) appear->SetEnabled(false);

  engine::Transform* t = GetTransform();
  if (tween::TweenPosition* leave = leaveTween.Get()) {
    leave->RemoveOnFinishedDelegate(tween::TweenCallback::Bind(this, &Pinata::OnLeft));
    leave->AddOnFinishedDelegate(tween::TweenCallback::Bind(this, &Pinata::OnLeft));
    engine::Vector3 world = t->Position();
    leave->beginPosition = t->LocalPosition();
    leave->endPosition = {world.x, 1.0f, world.z};
    leave->ResetTween();
    leave->Play(true);
  }

  if (tween::TweenScale* s = tweenScale.Get()) {
    s->ResetTween();
    s->Play(true);
  }
  platform::GkVibrationManager::PlayVibration(leaveVibrationType);

  if (!leaveTween) {
    engine::Log::Warning("Pinata: '" + GetGameObject()->Name() + "' has no leave tween; it goes at once");
    GetGameObject()->SetActive(false);
  }
}

void Pinata::OnLeft(tween::ITweener&) {
  if (tween::TweenPosition* leave = leaveTween.Get())
    leave->RemoveOnFinishedDelegate(tween::TweenCallback::Bind(this, &Pinata::OnLeft));
  GetGameObject()->SetActive(false);
}

void Pinata::LateUpdate() {
  // The picture leans along the rope; the body itself keeps upright so hits never spin it.
  engine::Transform* v = visual.Get();
  if (!v) return;
  float lean = 0.0f;
  if (arrived && !leaving) {
    if (engine::SpringJoint2D* j = joint.Get(); j && j->ConnectedBody()) {
      engine::Vector2 a = j->ConnectedBody()->Position();
      engine::Vector3 p = GetTransform()->Position();
      lean = std::atan2(p.x - a.x, a.y - p.y) * engine::mathf::Rad2Deg;
    }
  }
  engine::Vector3 e = v->LocalEulerAngles();
  v->SetLocalEulerAngles({e.x, e.y, lean});
}

void Pinata::ShowHealth() {
  if (UILevel* u = ui.Get()) u->HealthPinata(static_cast<float>(health));
}

}  // namespace game
