// Internals of the physics module shared by its .cpp files: the Box2D world, the recorded
// contact events, the lists of built components and the deferred destruction queues.
// Not for use outside src/engine/physics.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/spring_joint2d.h"

namespace engine {

// Box2D grows its broad phase's buffers of moved proxies and of found pairs with malloc,
// in the step that first needs more. A new world gets them grown once, far above what a
// round has (under 60 proxies, a few hundred pairs), leaving it to simulate exactly as a
// world without it.
void GrowBroadPhaseBuffers(b2World& world);

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// Reads a transform's world position and z rotation (degrees), cheaply for roots.
inline void ReadPose(const Transform* t, Vector2& position, float& angle) {
  if (!t->Parent()) {
    Vector3 p = t->LocalPosition();
    position = {p.x, p.y};
    angle = t->LocalEulerAngles().z;
  } else {
    Vector3 p = t->Position();
    position = {p.x, p.y};
    angle = t->EulerAngles().z;
  }
}

// The world matrix of the parent last asked for, for a pass over many bodies that share one
// (the copies of a pool rest and play under it): each Transform's world position then costs
// one product with its local position, instead of a walk up its parents after every write
// and its own rotation's sines; likewise the z rotations above it. Poses come out exactly as
// Transform::Position and EulerAngles compute them (the same sums in the same order).
// Valid while no transform above the parent changes: Forget() after writing a transform
// that has children.
class ParentFrame {
 public:
  const Affine2D& World(const Transform* parent) {
    Fill(parent);
    return world;
  }
  const Affine2D& Inverse(const Transform* parent) {
    Fill(parent);
    if (!hasInverse) {
      inverse = world.Inverse();
      hasInverse = true;
    }
    return inverse;
  }
  // The world z rotation of a child of `parent` whose own is `own` (Transform::EulerAngles).
  float ChildAngle(const Transform* parent, float own) { return SumAbove(parent, own); }
  // The z rotation of `parent` in the world, as Transform::SetEulerAngles takes it off.
  float ParentAngle(const Transform* parent) { return SumAbove(parent, 0.0f); }
  void Forget() { cached = nullptr; }

 private:
  static constexpr int kDepth = 8;
  void Fill(const Transform* parent) {
    if (parent == cached) return;
    cached = parent;
    world = parent->WorldMatrix();
    hasInverse = false;
    depth = 0;
    for (const Transform* p = parent; p; p = p->Parent()) {
      if (depth < kDepth) angles[depth] = p->LocalEulerAngles().z;
      ++depth;
    }
  }
  float SumAbove(const Transform* parent, float z) {
    Fill(parent);
    if (depth <= kDepth) {
      for (int i = 0; i < depth; ++i) z += angles[i];
    } else {
      for (const Transform* p = parent; p; p = p->Parent()) z += p->LocalEulerAngles().z;
    }
    return z;
  }
  const Transform* cached = nullptr;
  Affine2D world, inverse;
  bool hasInverse = false;
  int depth = 0;
  float angles[kDepth] = {};  // the local z rotations from the parent up
};

// ReadPose through a ParentFrame.
inline void ReadPose(const Transform* t, Vector2& position, float& angle, ParentFrame& frame) {
  const Transform* parent = t->Parent();
  if (!parent) {
    ReadPose(t, position, angle);
    return;
  }
  // The translation of parent * local, computed as Transform::Position does: the object's
  // own rotation and scale (their sines) play no part in it.
  Vector3 lp = t->LocalPosition();
  position = frame.World(parent).Apply({lp.x, lp.y});
  angle = frame.ChildAngle(parent, t->LocalEulerAngles().z);
}

// Transform::AboveStamp of the last parent asked for: a pass over bodies or colliders that
// share a parent (a pool's copies) walks up from it once. Valid while no transform changes.
class AboveStamps {
 public:
  std::uint64_t Of(const Transform* t) {
    const Transform* parent = t->Parent();
    if (!filled || parent != cached) {
      cached = parent;
      stamp = t->AboveStamp();
      filled = true;
    }
    return stamp;
  }

 private:
  const Transform* cached = nullptr;
  std::uint64_t stamp = 0;
  bool filled = false;
};

// The moment a pose was read, for skipping it until its transform changes (Transform's
// stamps); 0 for a pose that is not a number, which compares unequal every time.
inline std::uint64_t SeenNow(Vector2 p, float a) {
  return p == p && a == a ? Transform::StampNow() : 0;  // NOLINT(misc-redundant-expression): NaN
}

inline Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
  Impl();
  ~Impl() override;

  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
  struct Event {
    Kind kind = Kind::TriggerEnter;
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    Vector2 velocityA{}, velocityB{};
    Vector2 normal{};  // from a towards b
    int pointCount = 0;
    std::array<Vector2, 2> points{};
    std::array<float, 2> separations{};
  };
  // Touching pairs of colliders with more than one fixture, and every trigger pair: counts
  // fixture contacts so a collider pair enters and exits once.
  struct Pair {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    int count = 0;
    bool delivered = false;
  };

  b2World world;
  int velocityIterations = 8;
  int positionIterations = 3;
  std::array<std::uint32_t, Physics2D::kLayerCount> ignore{};  // bit b of row a: a ignores b
  bool queriesHitTriggers = true;
  bool matrixDirty = false;
  bool dispatching = false;
  int syncDepth = 0;
  long long steps = 0;
  long long shapesBuilt = 0;
  float lastStep = 0.02f;
  b2Body* ground = nullptr;

  std::vector<PhysicsComponent*> pending;
  std::vector<Rigidbody2D*> bodies;
  // Bodies back in play since the last exchange, switched on just before the step (or a
  // query): by then the code that took them has placed them, so each enters the broad
  // phase once, where it is, and one taken and put back in between costs Box2D nothing.
  std::vector<Rigidbody2D*> enabling;
  std::vector<Collider2D*> colliders;  // built ones
  std::vector<SpringJoint2D*> joints;  // every joint that asked to be built
  std::vector<b2Joint*> doomedJoints;
  std::vector<std::pair<b2Body*, b2Fixture*>> doomedFixtures;
  std::vector<b2Body*> doomedBodies;
  std::vector<Event> events;
  std::vector<Pair> pairs;
  std::vector<Collider2D::Piece> scratchPieces;

  // One more body or collider read (a template, or a copy cloned ahead of play that wakes
  // in a frame of play): the lists it may join have room for every one read so far.
  std::size_t componentsRead = 0;
  void ExpectComponent() {
    ++componentsRead;
    auto room = [this](auto& list) {
      if (list.capacity() < componentsRead) list.reserve(std::max(componentsRead, 2 * list.capacity()));
    };
    room(pending);
    room(bodies);
    room(enabling);
    room(colliders);
  }

  // Lists of components with their slot stored in the component (O(1) removal).
  template <class T>
  static void ListAdd(std::vector<T*>& list, T* item) {
    if (item->listIndex >= 0) return;
    item->listIndex = static_cast<int>(list.size());
    list.push_back(item);
  }
  template <class T>
  static void ListRemove(std::vector<T*>& list, T* item) {
    int i = item->listIndex;
    if (i < 0) return;
    T* last = list.back();
    list[static_cast<std::size_t>(i)] = last;
    last->listIndex = i;
    list.pop_back();
    item->listIndex = -1;
  }
  [[nodiscard]] bool CanTouch() const { return !dispatching && !world.IsLocked(); }
  // Nothing waits and the world may be touched: a sync now does what Drain would do, and
  // nothing more (the switch of a pooled copy's body or collider takes this way).
  [[nodiscard]] bool IdleForSync() const {
    return pending.empty() && syncDepth == 0 && !matrixDirty && CanTouch() && doomedJoints.empty() &&
           doomedFixtures.empty() && doomedBodies.empty();
  }
  // The world whose Drain runs the current Sync (components sync only from there): no
  // runtime look-up on the way in and out of play.
  static Impl& Syncing() { return *draining; }
  static inline thread_local Impl* draining = nullptr;
  void RequestSync(PhysicsComponent* c);
  // Applies doomed destructions and waiting syncs, when the world may be touched.
  void Drain();
  // Drain's work, `first` (if any) synced before the queue.
  void Run(PhysicsComponent* first);
  void FlushDoomed() {
    if (!doomedJoints.empty() || !doomedFixtures.empty() || !doomedBodies.empty()) FlushDoomedNow();
  }
  void FlushDoomedNow();
  // Layer, shape and hierarchy changes of built colliders.
  void CheckColliders();
  // Transforms moved by code since the last exchange go to their bodies.
  void PushPoses();
  // Switches on the bodies waiting in `enabling`.
  void EnableWaiting();
  void PrepareMoves(float dt);
  void WriteBack();
  void Dispatch();
  void Forget(PhysicsComponent* c);
  void ForgetCollider(Collider2D* c);
  b2Body* Ground();
  static void WakeTouching(b2Body* body);

  // b2ContactListener, b2ContactFilter, b2DestructionListener: record only.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;

 private:
  // The two colliders of a contact into `e`, and whether either side is a trigger; false
  // when a fixture belongs to no collider.
  static bool ContactPair(b2Contact* contact, Event& e, bool& trigger);
  Pair* FindPair(Collider2D* a, Collider2D* b);
  void RemovePair(Pair* p);
  void DeliverTrigger(Collider2D* receiver, Collider2D* other, bool enter, const Event& e);
  void DeliverCollision(Collider2D* receiver, Collider2D* other, const Event& e);
  [[nodiscard]] bool EventLive(const Event& e) const { return e.a && e.b; }
};

}  // namespace engine
