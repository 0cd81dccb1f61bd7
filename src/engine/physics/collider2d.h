// 2D colliders (box, circle, convex or concave polygon) and the contact records handed to
// OnCollisionEnter2D.
//   auto* c = shell->AddComponent<CircleCollider2D>();  c->SetRadius(0.1f);  c->SetIsTrigger(true);
// A collider belongs to the nearest Rigidbody2D at or above its object; without one it is a
// static collider that follows its Transform when code moves it. Shapes are in the object's
// local space: they take its world z rotation and lossy scale (x/y rotations, which only
// foreshorten sprites, do not change the shape), so a spinning coin keeps its circle.
// Switching a collider off (SetEnabled(false) or deactivating its object) removes it from
// the world at once, or right after the contact dispatch when done in a handler; its
// touching trigger contacts end with OnTriggerExit2D.
// Does not do: edge and chain shapes, composite colliders, physics material assets (friction
// and bounciness are fields of the collider).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/fields.h"
#include "engine/physics/physics_world.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class AboveStamps;

struct ContactPoint2D {
  Vector2 Point{};   // world
  Vector2 Normal{};  // unit, pointing from the other collider towards the receiver's
  float Separation = 0.0f;  // negative when overlapping, world units
};

// One begin of a solid contact, seen from the receiving side: `Collider` is the other
// object's collider, `OtherCollider` the receiver's own (the engine naming this mimics).
struct Collision2D {
  Collider2D* Collider = nullptr;
  Collider2D* OtherCollider = nullptr;
  Rigidbody2D* Rigidbody = nullptr;       // of `Collider`; null for a static collider
  Rigidbody2D* OtherRigidbody = nullptr;  // of `OtherCollider`
  // Velocity of `Collider`'s body relative to the receiver's, just before the impact, m/s.
  Vector2 RelativeVelocity{};
  int ContactCount = 0;
  std::array<ContactPoint2D, 2> Contacts{};

  [[nodiscard]] GameObject* GetGameObject() const;  // the other object
  [[nodiscard]] Transform* GetTransform() const;
  [[nodiscard]] const ContactPoint2D& GetContact(int index) const;
};

class Collider2D : public PhysicsComponent {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Collider2D;
  using KindOwner = Collider2D;
  ~Collider2D() override;

  [[nodiscard]] bool IsTrigger() const { return isTrigger; }
  void SetIsTrigger(bool value);
  // Local offset of the shape from the object's origin.
  [[nodiscard]] Vector2 Offset() const { return offset; }
  void SetOffset(Vector2 value);
  // Material: friction (0.. , default 0.4) and bounciness (0..1, default 0); a contact uses
  // the geometric mean of the frictions and the larger bounciness.
  [[nodiscard]] float Friction() const { return friction; }
  void SetFriction(float value);
  [[nodiscard]] float Bounciness() const { return bounciness; }
  void SetBounciness(float value);

  // The body this collider is built on; null for a static collider or when not built.
  [[nodiscard]] Rigidbody2D* AttachedRigidbody() const { return parked ? nullptr : attachedBody; }
  // In play: built in the world (enabled and its object active).
  [[nodiscard]] bool IsBuilt() const { return !fixtures.empty() && !parked; }
  // Whether a world point lies inside (false when not built).
  [[nodiscard]] bool OverlapPoint(Vector2 worldPoint) const;
  // World bounding box (empty rectangle at the object's position when not built).
  [[nodiscard]] Rect Bounds() const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider2D() { AddKind(kKind); }
  // Called when a shape field changes: the collider is rebuilt before the next step.
  void ShapeChanged();
  // Local-space geometry, before the object's scale and the offset: convex pieces.
  struct Piece {
    bool circle = false;
    Vector2 center{};
    float radius = 0.0f;
    int count = 0;  // convex, counter-clockwise, 3..8 points
    std::array<Vector2, 8> points{};
  };
  virtual void BuildPieces(std::vector<Piece>& out) const = 0;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  friend struct PhysicsWorldAccess;
  void Sync() override;
  void DestroyFixtures(bool dying);
  // Puts new geometry into the built fixtures; false when their number or kinds differ.
  bool Reshape(const std::vector<Piece>& pieces);
  void DestroyOwnBody();
  void HomeLost();
  // Whether switching off may keep the fixtures on the body, which goes off with it.
  [[nodiscard]] bool CanPark() const;
  void Park(PhysicsWorld::Impl& w);
  void Unpark(PhysicsWorld::Impl& w);
  // Parked and would come back as it is: Sync would only unpark it.
  [[nodiscard]] bool UnparksAsIs();
  // Placement of the shapes relative to the body they are built on.
  struct Placement {
    Vector2 position{};
    float angle = 0.0f;  // degrees
    Vector2 scale{1, 1};
    bool operator==(const Placement&) const = default;
  };
  [[nodiscard]] Placement ComputePlacement(const Rigidbody2D* rb) const;
  // Whether the collider must be built again; its placement is computed only when a
  // transform that places it changed since it was last found unchanged.
  [[nodiscard]] bool NeedsRebuild(AboveStamps& above);
  // Moved in the hierarchy in a way that may change the body it belongs to.
  [[nodiscard]] bool Rehomed() const;
  [[nodiscard]] bool NeedsRebuild(const Placement& now) const;

  bool isTrigger = false;
  Vector2 offset{};
  float friction = 0.4f;
  float bounciness = 0.0f;

  // Runtime state.
  std::vector<b2Fixture*> fixtures;
  b2Body* home = nullptr;      // the body the fixtures are on
  b2Body* ownBody = nullptr;   // for colliders without a Rigidbody2D
  Rigidbody2D* attachedBody = nullptr;
  GameObject* builtParent = nullptr;
  Placement builtPlacement{};
  int builtLayer = 0;
  bool builtTrigger = false;
  bool shapeDirty = true;
  // Off together with its body: the fixtures stay on the disabled body (no broad-phase
  // proxies, no contacts) so switching back on rebuilds nothing. Reads as not built.
  bool parked = false;
  Vector2 ownSyncedPosition{};
  float ownSyncedAngle = 0.0f;
  std::uint64_t ownPoseSeen = 0;    // when ownSynced* was read (Transform::StampNow)
  std::uint64_t placementSeen = 0;  // when the placement was last found as built
  int listIndex = -1;  // slot in the world's built-collider list
};

class BoxCollider2D final : public Collider2D {
  PINATA_TYPE(BoxCollider2D)
 public:
  [[nodiscard]] Vector2 Size() const { return size; }  // local units, default 1 x 1
  void SetSize(Vector2 value);
  void Fields(FieldVisitor& v) override;

 protected:
  void BuildPieces(std::vector<Piece>& out) const override;

 private:
  Vector2 size{1.0f, 1.0f};
};

class CircleCollider2D final : public Collider2D {
  PINATA_TYPE(CircleCollider2D)
 public:
  // Local units, default 0.5; scaled by the larger of the object's |scale x| and |scale y|.
  [[nodiscard]] float Radius() const { return radius; }
  void SetRadius(float value);
  void Fields(FieldVisitor& v) override;

 protected:
  void BuildPieces(std::vector<Piece>& out) const override;

 private:
  float radius = 0.5f;
};

// A simple polygon (convex or concave, either winding, no self-crossing); concave outlines
// and outlines of more than 8 points are split into convex pieces. Fewer than 3 usable
// points build nothing (logged).
class PolygonCollider2D final : public Collider2D {
  PINATA_TYPE(PolygonCollider2D)
 public:
  [[nodiscard]] const std::vector<Vector2>& Points() const { return points; }
  void SetPoints(std::vector<Vector2> value);
  void Fields(FieldVisitor& v) override;

 protected:
  void BuildPieces(std::vector<Piece>& out) const override;

 private:
  std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
