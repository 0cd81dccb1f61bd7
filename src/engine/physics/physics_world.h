// The 2D physics world of a runtime (Box2D underneath; one world unit is one metre) and the
// static Physics2D facade: gravity, the layer collision matrix, point and ray queries.
//   Physics2D::IgnoreLayerCollision(kShellLayer, kCoinLayer);
//   if (Collider2D* hit = Physics2D::OverlapPoint(worldPoint)) ...
//
// Each fixed step of the runtime (after the behaviours' FixedUpdate):
//   1. changes waiting since the last step are applied: bodies, colliders and joints that
//      were switched on, off, created or destroyed, and every Transform that game code
//      moved since the last step (teleports, pooled objects placed again, kinematic bodies
//      set by position) is pushed to its body; a body switched back on enters Box2D's
//      broad phase here (or at a query), once, where it was placed meanwhile;
//   2. Box2D steps; its contact listener only records begin and end events;
//   3. body poses are written back to their Transforms;
//   4. the recorded events are dispatched (order below), then the changes made by the
//      handlers are applied.
// Contact dispatch order:
//   - events in the order they happened: ends caused by switching colliders off since the
//     last step first, then the step's own events in the order Box2D reported them;
//   - for one event the collider created first (lower instance id) receives first, then
//     the other; on each side the enabled behaviours of the collider's object receive, in
//     component order, then those of its Rigidbody2D's object when that is another
//     (an ancestor) object;
//   - a begin whose colliders are not both in play any more when its turn comes (one was
//     destroyed, switched off or deactivated by an earlier handler) is dropped, but once an
//     event is being delivered both sides get it, so a shell that returns itself to its
//     pool still reaches the pinata's handler and starts no second contact in that step;
//   - OnTriggerEnter2D once per begin of a trigger contact, OnTriggerExit2D once per end of
//     a trigger contact that was entered, OnCollisionEnter2D once per begin of a solid
//     contact, per pair of colliders (a collider split into pieces counts once). Colliders
//     that are destroyed send no exit (nothing is left to name); colliders switched off or
//     deactivated do, at the next step.
// Trigger contacts are reported for every pair in which one side is a trigger, whatever the
// bodies (a shell that carries only a collider lands on static walls); solid contacts need
// a dynamic body on one side. Colliders attached to the same Rigidbody2D never touch each
// other.
// Safety: value changes (velocity, impulses, drag, gravity scale, mass) apply at once;
// structural changes (creating, destroying, switching bodies, colliders and joints) apply at
// once outside the step and wait until the dispatch has ended when they happen inside a
// contact handler. Nothing touches the Box2D world inside its callbacks or while it steps.
// Does not do: interpolation, collision exit messages, effectors, per-axis position freeze.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SpringJoint2D;

// Registers Rigidbody2D, the colliders and SpringJoint2D with the component registry.
// Idempotent.
void RegisterPhysicsTypes();

// Base of the physics components: OnEnable/OnDisable hand the component to the world,
// which builds, switches or removes its Box2D objects when that is safe.
class PhysicsComponent : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  // Brings the Box2D objects in line with the component's state. Runs only when the world
  // may be touched.
  virtual void Sync() = 0;
  void RequestSync();
  // Between OnEnable and OnDisable. An object being destroyed still reads as active while
  // its OnDisable runs, so this, not IsActiveAndEnabled alone, says whether to be built.
  [[nodiscard]] bool InPlay() const { return inScene && IsActiveAndEnabled(); }
  bool syncQueued = false;  // waiting in the world's sync list
  bool inScene = false;
};

struct RaycastHit2D {
  Collider2D* Collider = nullptr;
  Vector2 Point{};
  Vector2 Normal{};
  float Distance = 0.0f;  // world units from the origin
  float Fraction = 0.0f;  // of the ray's length
  explicit operator bool() const { return Collider != nullptr; }
};

// The runtime's physics module; made on first use by any physics component.
class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  [[nodiscard]] static PhysicsWorld& Get();
  [[nodiscard]] static PhysicsWorld* TryGet();

  void FixedStep(float dt) override;

  [[nodiscard]] Vector2 Gravity() const;
  void SetGravity(Vector2 g);
  // Solver iterations per step (Box2D's velocity and position iterations).
  void SetIterations(int velocity, int position);

  // Applies waiting changes and pushes moved Transforms now (no-op inside a dispatch).
  // Queries call it, so they see the scene as it is.
  void SyncTransforms();
  // True while contact handlers run; structural changes wait until it ends.
  [[nodiscard]] bool IsDispatching() const;

  // Diagnostics for tests and benchmarks.
  [[nodiscard]] int BodyCount() const;
  [[nodiscard]] int ContactCount() const;
  [[nodiscard]] long long StepCount() const;
  // Box2D fixtures made for colliders since the world began (shapes built or rebuilt).
  [[nodiscard]] long long ShapesBuilt() const;

  // Internals shared with the physics components (defined in physics_internal.h).
  struct Impl;
  [[nodiscard]] Impl& Internal() { return *impl; }

 private:
  std::unique_ptr<Impl> impl;
};

class Physics2D {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr std::uint32_t kAllLayers = 0xffffffffu;

  [[nodiscard]] static Vector2 Gravity();  // metres per second squared; default (0, -9.81)
  static void SetGravity(Vector2 g);

  // Collision matrix by object layer (0..31); symmetric; every pair collides by default.
  // Applies to solid and trigger contacts alike; contacts already touching end.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Whether queries return trigger colliders (default true).
  [[nodiscard]] static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  // Colliders containing a world point, nearest first: lowest world z first, then the one
  // created last. Only colliders in play (enabled, object active) on layers in the mask.
  [[nodiscard]] static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = kAllLayers);
  // Fills `results` (cleared first, capacity kept) and returns the count.
  static int OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results, std::uint32_t layerMask = kAllLayers);
  // The closest collider along a ray; `direction` need not be unit length.
  [[nodiscard]] static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                            float distance = std::numeric_limits<float>::infinity(),
                                            std::uint32_t layerMask = kAllLayers);
  static void SyncTransforms();
};

}  // namespace engine
