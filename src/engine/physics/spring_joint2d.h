// A spring between this object's Rigidbody2D and a connected body (or a fixed world point):
// the pinata's rope. A Box2D distance joint with stiffness and damping from a frequency and
// damping ratio (the masses of both bodies are taken into account).
//   joint->SetConnectedBody(anchor);  joint->SetDistance(2.5f);  joint->SetEnabled(true);
// The joint exists while it is enabled, its object is active and this object has a
// Rigidbody2D; switching it off removes the spring at once (or after the contact dispatch
// when done in a handler), switching it on builds it again from the current fields.
// With autoConfigureDistance the distance is measured between the anchors when the joint is
// built; setting a distance explicitly turns that off. Frequency 0 makes a rigid rod.
// Does not do: break forces, reaction forces, automatic connected anchor.
#pragma once

#include "engine/core/fields.h"
#include "engine/physics/physics_world.h"

class b2Joint;

namespace engine {

class SpringJoint2D final : public PhysicsComponent {
  PINATA_TYPE(SpringJoint2D)
 public:
  ~SpringJoint2D() override;

  // Null: the spring holds on to the world point `ConnectedAnchor`.
  [[nodiscard]] Rigidbody2D* ConnectedBody() const { return connectedBody.Get(); }
  void SetConnectedBody(Rigidbody2D* body);
  // In this body's local space (metres, unscaled).
  [[nodiscard]] Vector2 Anchor() const { return anchor; }
  void SetAnchor(Vector2 value);
  // In the connected body's local space, or world space without a connected body.
  [[nodiscard]] Vector2 ConnectedAnchor() const { return connectedAnchor; }
  void SetConnectedAnchor(Vector2 value);
  // Rest length, metres (at least 0.005).
  [[nodiscard]] float Distance() const { return distance; }
  void SetDistance(float metres);
  [[nodiscard]] bool AutoConfigureDistance() const { return autoConfigureDistance; }
  void SetAutoConfigureDistance(bool value);
  // Oscillation frequency in hertz (0: rigid) and damping ratio (0: none, 1: critical).
  [[nodiscard]] float Frequency() const { return frequency; }
  void SetFrequency(float hertz);
  [[nodiscard]] float DampingRatio() const { return dampingRatio; }
  void SetDampingRatio(float ratio);
  // Whether the two bodies still collide with each other.
  [[nodiscard]] bool EnableCollision() const { return enableCollision; }
  void SetEnableCollision(bool value);

  // Built in the world.
  [[nodiscard]] bool IsBuilt() const { return joint != nullptr; }
  // Current distance between the two anchors, world units (0 when not built).
  [[nodiscard]] float CurrentLength() const;

  void Fields(FieldVisitor& v) override;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  friend struct PhysicsWorldAccess;
  void Sync() override;
  void DestroyJoint();
  void ApplySpring();
  void JointLost();

  Ref<Rigidbody2D> connectedBody;
  Vector2 anchor{};
  Vector2 connectedAnchor{};
  float distance = 1.0f;
  bool autoConfigureDistance = true;
  float frequency = 1.0f;
  float dampingRatio = 0.0f;
  bool enableCollision = false;

  // Runtime state.
  b2Joint* joint = nullptr;
  Rigidbody2D* builtConnected = nullptr;
  bool jointDirty = false;  // a field that needs a rebuilt joint changed
  bool warnedSameBody = false;
  int listIndex = -1;
};

}  // namespace engine
