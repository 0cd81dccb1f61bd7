// A 2D rigid body: the object moves under gravity, forces and contacts (dynamic), moves
// only as code tells it and pushes dynamic bodies aside (kinematic), or stays put (static).
//   auto* body = coin->AddComponent<Rigidbody2D>();  body->AddForce({0, 2}, ForceMode2D::Impulse);
// The body takes every enabled collider on its object and its descendants (down to the next
// Rigidbody2D). Its pose is written to the Transform after each step; moving the Transform
// from code teleports the body before the next step (velocity kept). A body switched off
// (component disabled or object deactivated) comes to rest: a pooled object starts still.
// Units: metres, kilograms, seconds; angles in degrees.
// Does not do: interpolation, per-axis position freeze, automatic mass from collider area.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fields.h"
#include "engine/physics/physics_world.h"

class b2Body;

namespace engine {

class ParentFrame;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
// Continuous keeps fast small bodies from tunnelling through other dynamic bodies too
// (against static ones Box2D always sweeps).
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

template <>
struct EnumNames<RigidbodyType2D> {
  static std::vector<std::pair<RigidbodyType2D, const char*>> Get() {
    return {{RigidbodyType2D::Dynamic, "Dynamic"}, {RigidbodyType2D::Kinematic, "Kinematic"}, {RigidbodyType2D::Static, "Static"}};
  }
};
template <>
struct EnumNames<CollisionDetectionMode2D> {
  static std::vector<std::pair<CollisionDetectionMode2D, const char*>> Get() {
    return {{CollisionDetectionMode2D::Discrete, "Discrete"}, {CollisionDetectionMode2D::Continuous, "Continuous"}};
  }
};

class Rigidbody2D final : public PhysicsComponent {
  PINATA_TYPE(Rigidbody2D)
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  [[nodiscard]] RigidbodyType2D BodyType() const { return bodyType; }
  void SetBodyType(RigidbodyType2D type);
  // Kilograms, above 0; the colliders' shapes only place the centre of mass.
  [[nodiscard]] float Mass() const { return mass; }
  void SetMass(float kg);
  // Linear and angular damping, per second, 0 or more.
  [[nodiscard]] float Drag() const { return drag; }
  void SetDrag(float value);
  [[nodiscard]] float AngularDrag() const { return angularDrag; }
  void SetAngularDrag(float value);
  [[nodiscard]] float GravityScale() const { return gravityScale; }
  void SetGravityScale(float value);
  [[nodiscard]] bool FreezeRotation() const { return freezeRotation; }
  void SetFreezeRotation(bool value);
  [[nodiscard]] CollisionDetectionMode2D CollisionDetection() const { return collisionDetection; }
  void SetCollisionDetection(CollisionDetectionMode2D mode);

  // Metres per second, world space.
  [[nodiscard]] Vector2 Velocity() const;
  void SetVelocity(Vector2 v);
  // Degrees per second, counter-clockwise positive.
  [[nodiscard]] float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // The body's world position and z rotation (degrees); the Transform's when no body is built.
  [[nodiscard]] Vector2 Position() const;
  [[nodiscard]] float Rotation() const;
  // World centre of mass.
  [[nodiscard]] Vector2 WorldCenterOfMass() const;

  // Force (newtons, applied over the next step) or impulse (newton-seconds, at once) at the
  // centre of mass. Dynamic bodies only; others ignore it.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  // Newton-metres, or an angular impulse.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Moves the body to a world position (rotation) during the next step, sweeping through
  // the way so contacts happen; meant for kinematic bodies.
  void MovePosition(Vector2 position);
  void MoveRotation(float degrees);

  [[nodiscard]] bool IsAwake() const;
  void WakeUp();
  void Sleep();
  // Built and taking part in the step.
  [[nodiscard]] bool IsSimulated() const;
  // Colliders currently built on this body.
  [[nodiscard]] const std::vector<Collider2D*>& AttachedColliders() const { return attached; }

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  friend class SpringJoint2D;
  friend struct PhysicsWorldAccess;
  void Sync() override;
  b2Body* EnsureBody();
  b2Body* EnsureCarrier();
  void CreateBody();
  // Teleports the body to its Transform when code moved it; true if it did.
  bool PushPose();
  bool PushPose(ParentFrame& frame);
  bool PushPose(Vector2 position, float angle);
  // Switches a body that came back into play on, where its Transform is now.
  void EnableNow(ParentFrame& frame);
  // Sync's two ways for a built body: waiting to go on, or off.
  void QueueEnable(PhysicsWorld::Impl& w);
  void SwitchOff(PhysicsWorld::Impl& w);
  // Box2D's switch, with inWorld kept beside it: every switch of `body` goes through here.
  void SwitchBody(bool on);
  void ApplyMass();
  void Detach(Collider2D* c);

  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float gravityScale = 1.0f;
  bool freezeRotation = false;
  CollisionDetectionMode2D collisionDetection = CollisionDetectionMode2D::Discrete;

  // Runtime state (not designer fields).
  b2Body* body = nullptr;
  PhysicsWorld::Impl* owner = nullptr;  // the world of `body`; read only while `body` is set
  // Whether `body` is switched on in Box2D (SwitchBody): the passes over every body each
  // step skip those switched off (pooled copies) without reaching into Box2D's memory.
  bool inWorld = false;
  b2Body* carrier = nullptr;  // dynamic twin carrying the triggers of a kinematic/static body
  bool typeDirty = false;
  Vector2 pendingVelocity{};
  float pendingAngularVelocity = 0.0f;
  Vector2 pendingForce{};
  float pendingTorque = 0.0f;
  bool hasMoveTarget = false, hasRotateTarget = false;
  Vector2 moveTarget{};
  float rotateTarget = 0.0f;
  Vector2 savedVelocity{};
  float savedAngularVelocity = 0.0f;
  // Pose last exchanged with the Transform, to see moves made by code, and when it was read
  // from there (Transform::StampNow).
  Vector2 syncedPosition{};
  float syncedAngle = 0.0f;  // degrees
  std::uint64_t poseSeen = 0;
  int listIndex = -1;        // slot in the world's body list
  int enableIndex = -1;      // slot in the world's list of bodies waiting to go on
  std::vector<Collider2D*> attached;
  Collider2D* parked = nullptr;  // the collider resting with this body, switched off
};

}  // namespace engine
