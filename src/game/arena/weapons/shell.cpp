/*
 * Carries a launched shell from Init to Land. Init resets the pooled object for a new flight,
 * Update moves it each frame, and either a trigger contact or leaving the flight area calls Land,
 * which hands it back to the pool. `flying` gates both routes, so Init must run before a shell
 * moves or lands. The events and the flight area sit in one runtime module that all shells share.
 */
#include "game/arena/weapons/shell.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/effects/effect.h"

namespace game {

engine::Event<>& Shell::OnShellSpawn() { return engine::Runtime::Current().Module<ShellEvents>().OnShellSpawn; }
engine::Event<>& Shell::OnShellDestroy() { return engine::Runtime::Current().Module<ShellEvents>().OnShellDestroy; }
void Shell::SetFlightArea(std::optional<engine::Rect> area) {
  engine::Runtime::Current().Module<ShellEvents>().flightArea = area;
}
std::optional<engine::Rect> Shell::FlightArea() { return engine::Runtime::Current().Module<ShellEvents>().flightArea; }

namespace {

// The layers a shell on `layer` lands on.
std::uint32_t LandingMask(int layer) {
  std::uint32_t mask = 0;
  // Bit l stands for layer l: if only layers 0 and 3 collide with `layer`, the mask is 1 + 8 = 9.
  for (int l = 0; l < engine::Physics2D::kLayerCount; ++l)
    if (!engine::Physics2D::GetIgnoreLayerCollision(layer, l)) mask |= 1u << l;
  return mask;
}

}  // namespace

void Shell::Fields(engine::FieldVisitor& v) {
  v("speed", speed);
  v("acceleration", acceleration);
  v("force", force);
  v("rotationsPerSecond", rotationsPerSecond);
  v("sprite", sprite);
  v("trail", trail);
  v("destroyEffect", destroyEffect);
  v("destroyVibrationType", destroyVibrationType);
}

void Shell::Init(engine::Vector3 position, engine::Vector3 initDirection, std::uint32_t damage) {
  flying = true;
  // Subscribers run before the launch values are stored, so Direction() and Damage still hold what
  // they held before this launch.
  OnShellSpawn().Raise();
  if (engine::TrailRenderer* t = trail.Get()) t->Clear();
  // Update adds acceleration to currentSpeed, so a reused shell would otherwise start at its last
  // flight's final speed.
  currentSpeed = speed;
  if (engine::GameObject* picture = sprite.Get()) {
    // Unsigned angle from up to the flight, turned the way the flight leans.
    engine::Vector2 d{initDirection.x, initDirection.y};
    float m = d.Magnitude();
    float unsignedAngle = 0.0f;
    // Rounding can push d.y / m just past 1, where acos gives NaN; a zero-length direction keeps
    // angle 0.
    if (m > 1e-6f) unsignedAngle = std::acos(engine::mathf::Clamp(d.y / m, -1.0f, 1.0f)) * engine::mathf::Rad2Deg;
    const float sign = initDirection.x < 0.0f ? -1.0f : 1.0f;
    // A flight along (1, 0) gives acos(0) = 90 and a z angle of -90; (-1, 0) gives +90.
    picture->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, -sign * unsignedAngle});
  }
  GetTransform()->SetPosition(position);
  direction = initDirection;
  Damage = damage;
}

void Shell::Update() {
  if (!flying) return;
  const float dt = engine::Time::DeltaTime();
  engine::Transform* t = GetTransform();
  engine::Vector3 from = t->Position();
  float distance = dt * currentSpeed;
  engine::Vector3 to = from + direction * distance;
  // At speed 20, a 0.016 s frame moves 0.32 and skips the ray; a 0.05 s frame moves 1.0 and is
  // swept.
  if (distance > kSweepDistance) {
    // The trigger contact begins at the next physics step, with the shell at the surface.
    int layer = std::clamp(GetGameObject()->Layer(), 0, engine::Physics2D::kLayerCount - 1);
    engine::RaycastHit2D hit =
        engine::Physics2D::Raycast({from.x, from.y}, {direction.x, direction.y}, distance, LandingMask(layer));
    if (hit) to = {hit.Point.x, hit.Point.y, from.z};
  }
  t->SetPosition(to);
  currentSpeed += acceleration * dt;
  if (!engine::mathf::Approximately(rotationsPerSecond, 0.0f)) {
    // Kept within one turn so a long flight does not lose precision.
    angle = std::fmod(angle + dt * 360.0f * rotationsPerSecond, 360.0f);
    if (engine::GameObject* picture = sprite.Get()) picture->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, angle});
  }
  if (auto area = FlightArea(); area && !area->Contains({to.x, to.y})) Land();
}

void Shell::OnTriggerEnter2D(engine::Collider2D&) {
  // Touching two colliders in one step delivers two begins; only the first lands.
  if (flying) Land();
}

void Shell::Land() {
  // Cleared before anything else, so a second contact that arrives during landing is ignored.
  flying = false;
  OnShellDestroy().Raise();
  platform::GkVibrationManager::PlayVibration(destroyVibrationType);
  EffectPlayer::Play(destroyEffect, GetTransform()->Position(), nullptr);
  // Last, since a pooled object may be launched again and its position is still needed for the
  // effect.
  foundation::ObjectPoolHelper::ReturnToPool(GetGameObject());
}

}  // namespace game
