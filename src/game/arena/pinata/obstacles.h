// Obstacles of the level templates that move on fixed paths and get in the way of shells:
// `PinataObstacle` circles its starting point, `ArenaObstacle` slides between two marks
// with a TweenPosition whose style (loop, ping-pong), duration and curve the template sets.
//   {"type": "PinataObstacle", "startPosAngle": 90, "circleRadius": 1.2, "rotateSpeed": 1.5}
// Both move their own transform; with a kinematic Rigidbody2D on the object the physics
// follows the move and shells land on it.
// Does not do: reacting to hits, changing paths at run time.
#pragma once

#include "engine/core/object.h"

namespace tween {
class TweenPosition;
}

namespace game {

// Circles `center` (its local position at creation) at `circleRadius`. The angle is
// measured from local up towards local right, so a positive speed turns clockwise.
class PinataObstacle final : public engine::Behaviour {
  PINATA_TYPE(PinataObstacle)
 public:
  static constexpr float DEG_TO_RAD = 0.017453292f;

  void Awake() override;
  void Update() override;
  // "startPosAngle" (degrees), "circleRadius", "rotateSpeed" (radians per second).
  void Fields(engine::FieldVisitor& v) override;

  [[nodiscard]] float Angle() const { return angle; }
  [[nodiscard]] engine::Vector3 Center() const { return center; }

 private:
  void Place();

  float startPosAngle = 0.0f;
  float circleRadius = 1.0f;
  float rotateSpeed = 1.0f;
  float angle = 0.0f;
  engine::Vector3 center{};
};

// Slides between the local positions of `begin` and `end` with `tweenPosition`.
class ArenaObstacle final : public engine::Behaviour {
  PINATA_TYPE(ArenaObstacle)
 public:
  void Start() override;
  // "tweenPosition" (TweenPosition), "begin", "end" (Transforms).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<tween::TweenPosition> tweenPosition;
  engine::Ref<engine::Transform> begin;
  engine::Ref<engine::Transform> end;
};

}  // namespace game
