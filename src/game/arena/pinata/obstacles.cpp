/*
 * Moves level obstacles in local space. `PinataObstacle` recomputes its place every frame from a
 * growing angle around a fixed center, while `ArenaObstacle` sets up its tween once in `Start` and
 * leaves the motion to it.
 */
#include "game/arena/pinata/obstacles.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tween/tween_position.h"

namespace game {

// ---- PinataObstacle ----------------------------------------------------------------

void PinataObstacle::Fields(engine::FieldVisitor& v) {
  v("startPosAngle", startPosAngle);
  v("circleRadius", circleRadius);
  v("rotateSpeed", rotateSpeed);
}

void PinataObstacle::Awake() {
  // Read before `Place` overwrites the position. With 90 degrees and radius 1.2 the angle is about
  // 1.571, so the obstacle starts 1.2 to the right of the center.
  center = GetTransform()->LocalPosition();
  angle = startPosAngle * DEG_TO_RAD;
  Place();
}

void PinataObstacle::Update() {
  angle += rotateSpeed * engine::Time::DeltaTime();
  Place();
}

void PinataObstacle::Place() {
  // Worked out from `center`, not from the last position, so rounding errors do not add up into
  // drift.
  GetTransform()->SetLocalPosition(center + engine::Vector3{std::sin(angle), std::cos(angle), 0.0f} * circleRadius);
}

// ---- ArenaObstacle -----------------------------------------------------------------

void ArenaObstacle::Fields(engine::FieldVisitor& v) {
  v("tweenPosition", tweenPosition);
  v("begin", begin);
  v("end", end);
}

void ArenaObstacle::Start() {
  tween::TweenPosition* t = tweenPosition.Get();
  if (!t || !begin || !end) {
    engine::Log::Warning("Obstacle: '" + GetGameObject()->Name() + "' lacks its tween or path marks; it stands still");
    return;
  }
  // The marks supply only x and y; depth comes from the tweened object.
  float z = t->GetTransform()->Position().z;
  engine::Vector3 from = begin->LocalPosition();
  engine::Vector3 to = end->LocalPosition();
  t->beginPosition = {from.x, from.y, z};
  t->endPosition = {to.x, to.y, z};
  t->Play(true);
}

}  // namespace game
