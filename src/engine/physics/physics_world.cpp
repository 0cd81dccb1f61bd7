/*
 * Runs a Box2D world beside the scene: component changes and moved Transforms go in, Box2D steps,
 * and poses and contact events come out. Components wait in pending until Run syncs them, with
 * CanTouch and syncDepth deciding whether that happens at once or later. The contact callbacks
 * just record into events, which Dispatch turns into handler calls once the poses are written
 * back. The pairs list carries touch counts from one step to the next. Queries first go through
 * the same stages as a step, up to PushPoses, and then ask Box2D.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/frame_stats.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_internal.h"

namespace engine {

// ---- registration and the component base ------------------------------------------

void RegisterPhysicsTypes() {
  ComponentRegistry::Register<Rigidbody2D>();
  ComponentRegistry::Register<BoxCollider2D>();
  ComponentRegistry::Register<CircleCollider2D>();
  ComponentRegistry::Register<PolygonCollider2D>();
  ComponentRegistry::Register<SpringJoint2D>();
}

void PhysicsComponent::OnEnable() {
  // Set before the request, because the sync can run inside RequestSync and reads InPlay.
  inScene = true;
  RequestSync();
}

void PhysicsComponent::OnDisable() {
  inScene = false;
  RequestSync();
}

void PhysicsComponent::RequestSync() {
  if (!IsAlive() || !GetGameObject() || !GetGameObject()->GetScene()) return;
  PhysicsWorld::Get().Internal().RequestSync(this);
}

// ---- Impl: bookkeeping ---------------------------------------------------------------

// Two fixtures of one body, the second touched many times, give as many moves and pairs
// (Box2D drops pairs within a body). Removed second then first, they leave the tree handing
// out its nodes as a new one does, so the proxy ids, and with them the order of contacts,
// stay those of a world without it.
void GrowBroadPhaseBuffers(b2World& world) {
  constexpr int kMoves = 4096;
  b2BodyDef d;
  b2Body* body = world.CreateBody(&d);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  b2Fixture* first = body->CreateFixture(&circle, 0.0f);
  b2Fixture* second = body->CreateFixture(&circle, 0.0f);
  for (int i = 0; i < kMoves; ++i) second->Refilter();
  world.Step(0.0f, 1, 1);  // finds the pairs, solves nothing
  body->DestroyFixture(second);
  body->DestroyFixture(first);
  world.DestroyBody(body);
}

// The buffers are grown before the listeners are installed, so the throwaway body and its fixtures
// are gone before any callback could see them.
PhysicsWorld::Impl::Impl() : world(b2Vec2(0.0f, -9.81f)) {
  GrowBroadPhaseBuffers(world);
  world.SetContactListener(this);
  world.SetContactFilter(this);
  world.SetDestructionListener(this);
  events.reserve(256);
  pairs.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
  // Components that outlive the world (they should not) must not reach into it.
  for (auto* rb : enabling)
    if (rb) rb->enableIndex = -1;
  // The bodies and fixtures go with the world, so each component is cut loose by hand: pointers
  // cleared and list indexes set to -1, the mark for "not in a list".
  for (auto* rb : bodies) {
    if (Collider2D* c = std::exchange(rb->parked, nullptr)) {
      c->fixtures.clear();
      c->home = nullptr;
      c->attachedBody = nullptr;
      c->parked = false;
    }
    rb->body = nullptr;
    rb->owner = nullptr;
    rb->carrier = nullptr;
    rb->attached.clear();
    rb->listIndex = -1;
  }
  for (auto* c : colliders) {
    c->fixtures.clear();
    c->home = c->ownBody = nullptr;
    c->attachedBody = nullptr;
    c->listIndex = -1;
  }
  for (auto* j : joints) {
    j->joint = nullptr;
    j->listIndex = -1;
  }
  for (auto* p : pending)
    if (p) p->syncQueued = false;
  // The world is a member and is destroyed after this body has run, so it must not keep this
  // object as its listener.
  world.SetContactListener(nullptr);
  world.SetContactFilter(nullptr);
  world.SetDestructionListener(nullptr);
}

// Syncs a component now if the world is free and nothing is ahead of it; otherwise it joins the
// queue. During a sync, a step or a dispatch, Drain returns at once and the entry waits for the
// Run in progress or for a later Drain.
void PhysicsWorld::Impl::RequestSync(PhysicsComponent* c) {
  if (!c->syncQueued && pending.empty() && syncDepth == 0 && CanTouch()) {
    // The usual case, a component switched on or off outside the step: synced at once, as
    // Drain would, without going through the queue.
    Run(c);
    return;
  }
  // One entry per component is enough however often it changes, since Sync reads the state it
  // finds when it runs.
  if (!c->syncQueued) {
    c->syncQueued = true;
    pending.push_back(c);
  }
  Drain();
}

void PhysicsWorld::Impl::Drain() {
  if (!CanTouch() || syncDepth > 0) return;
  Run(nullptr);
}

// Syncs first, if given, and then the whole queue, flushing doomed Box2D objects after each sync.
// The raised syncDepth turns nested calls to RequestSync into plain queueing, so Sync is not
// re-entered from here.
void PhysicsWorld::Impl::Run(PhysicsComponent* first) {
  ++syncDepth;
  Impl* outer = std::exchange(draining, this);  // another runtime's world may be draining
  FlushDoomed();
  if (first) {
    first->Sync();
    FlushDoomed();
  }
  // Syncs may queue more (a body built wakes its colliders and joints); they run here too.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    // Walked by index because a Sync may append and move the vector's storage. The slot and the
    // flag are cleared before the call, so a component that asks again during its own Sync gets a
    // new entry further on instead of being lost.
    PhysicsComponent* c = pending[i];
    if (!c) continue;
    pending[i] = nullptr;
    c->syncQueued = false;
    c->Sync();
    FlushDoomed();
  }
  pending.clear();
  // Refilter marks a fixture's contacts to be filtered again and touches its proxy. At the next
  // step ShouldCollide is therefore asked about pairs already in contact as well as pairs that
  // were refused before.
  if (matrixDirty) {
    matrixDirty = false;
    for (auto* c : colliders)
      for (b2Fixture* f : c->fixtures) f->Refilter();
  }
  draining = outer;
  --syncDepth;
}

void PhysicsWorld::Impl::FlushDoomedNow() {
  // Joints and fixtures before bodies: a body takes its joints and fixtures with it.
  for (b2Joint* j : doomedJoints) world.DestroyJoint(j);
  doomedJoints.clear();
  // Box2D reports the end of a touching contact while its fixture is destroyed, so EndContact can
  // add to events from here, outside a step.
  for (auto& [body, fixture] : doomedFixtures) {
    body->DestroyFixture(fixture);
    // Box2D recomputes a body's mass when it loses a fixture, so the rigidbody applies its own
    // again. The user data is null for bodies without one.
    auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
    if (rb && rb->IsAlive()) rb->ApplyMass();
  }
  doomedFixtures.clear();
  for (b2Body* b : doomedBodies) world.DestroyBody(b);
  doomedBodies.clear();
}

// Empties the slot instead of erasing it, because Run may be walking pending by index at this
// moment.
void PhysicsWorld::Impl::Forget(PhysicsComponent* c) {
  if (!c->syncQueued) return;
  for (auto*& p : pending)
    if (p == c) p = nullptr;
  c->syncQueued = false;
}

// Takes a collider out of the recorded events and the touch counts. Events are blanked in place,
// both sides at once, since Dispatch may be partway through the list and an event with one side is
// of no use.
void PhysicsWorld::Impl::ForgetCollider(Collider2D* c) {
  for (auto& e : events)
    if (e.a == c || e.b == c) e.a = e.b = nullptr;
  for (std::size_t i = 0; i < pairs.size();) {
    if (pairs[i].a == c || pairs[i].b == c) {
      // The order of pairs carries no meaning, so the last one fills the gap. The index stays
      // where it is, because the pair moved in has yet to be checked.
      pairs[i] = pairs.back();
      pairs.pop_back();
    } else {
      ++i;
    }
  }
}

b2Body* PhysicsWorld::Impl::Ground() {
  if (!ground) {
    b2BodyDef d;
    d.type = b2_staticBody;
    ground = world.CreateBody(&d);
  }
  return ground;
}

// Box2D does not wake the neighbours of a static body that is moved, so a box asleep on a shifted
// floor would hang in the air. The contact list also holds pairs whose bounding boxes merely
// overlap, so near neighbours wake too.
void PhysicsWorld::Impl::WakeTouching(b2Body* body) {
  for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
}

// ---- Impl: the step ------------------------------------------------------------------

void PhysicsWorld::Impl::CheckColliders() {
  // Queue only while walking: syncs reorder the list.
  ++syncDepth;
  AboveStamps above;
  for (Collider2D* c : colliders) {
    GameObject* go = c->GetGameObject();
    // The layer is used as an index and a shift into 32 masks of 32 bits, so a value outside 0 to
    // 31 is pulled to the nearest end.
    int layer = std::clamp(go->Layer(), 0, Physics2D::kLayerCount - 1);
    if (layer != c->builtLayer) {
      c->builtLayer = layer;
      // A new layer changes who may collide, not the shape, so the fixtures are filtered again
      // rather than rebuilt. ShouldCollide reads builtLayer, which is why it is updated first.
      for (b2Fixture* f : c->fixtures) f->Refilter();
    }
    if (c->NeedsRebuild(above)) RequestSync(c);
  }
  --syncDepth;
  Drain();
}

void PhysicsWorld::Impl::EnableWaiting() {
  // In the order they came back. Only Box2D is written here, so one frame serves the pass:
  // the copies just placed share their pool's parent.
  ParentFrame frame;
  for (std::size_t i = 0; i < enabling.size(); ++i)
    if (Rigidbody2D* rb = enabling[i]) rb->EnableNow(frame);
  enabling.clear();
}

void PhysicsWorld::Impl::PushPoses() {
  // Only Box2D is written here: one frame and one stamp cache serve the whole pass. Poses
  // nobody changed since they were last read (Transform's stamps) are not read again.
  ParentFrame frame;
  AboveStamps above;
  for (Rigidbody2D* rb : bodies) {
    const Transform* t = rb->GetTransform();
    // The later of the transform's own stamp and that of its ancestors decides. With poseSeen at
    // 12, an own stamp of 9 and 15 above it, the pose is read again, because a parent moved.
    if (std::max(t->PoseStamp(), above.Of(t)) <= rb->poseSeen) continue;
    if (!rb->inWorld) continue;
    rb->PushPose(frame);
  }
  // Colliders with a body of their own are followed here, by the same stamp test as the
  // rigidbodies.
  for (Collider2D* c : colliders) {
    if (!c->ownBody) continue;
    const Transform* t = c->GetTransform();
    if (std::max(t->PoseStamp(), above.Of(t)) <= c->ownPoseSeen) continue;
    Vector2 p;
    float a;
    ReadPose(t, p, a, frame);
    c->ownPoseSeen = SeenNow(p, a);
    // A transform that was written but ended up where it was must not wake anything. The stamp was
    // noted just above, so it is not read again next time either.
    if (p == c->ownSyncedPosition && a == c->ownSyncedAngle) continue;
    c->ownBody->SetTransform(ToB2(p), a * mathf::Deg2Rad);
    c->ownSyncedPosition = p;
    c->ownSyncedAngle = a;
    // A static body cannot be awake, so the bodies in contact with it are woken instead.
    if (c->ownBody->GetType() == b2_staticBody)
      WakeTouching(c->ownBody);
    else
      c->ownBody->SetAwake(true);
  }
}

// Turns what was asked for since the last step into Box2D forces and velocities. The order inside
// the loop matters: forces, then move targets, then the trigger twin, which copies the velocities
// just set.
void PhysicsWorld::Impl::PrepareMoves(float dt) {
  for (Rigidbody2D* rb : bodies) {
    const bool pushed = rb->pendingForce != Vector2{} || rb->pendingTorque != 0.0f;
    if (!pushed && !rb->hasMoveTarget && !rb->hasRotateTarget && !rb->carrier) continue;  // nothing to do
    // Leaving before anything is cleared keeps the forces and targets of a body outside the world
    // until it is back in.
    if (!rb->inWorld) continue;
    b2Body* b = rb->body;
    if (pushed) {
      if (b->GetType() == b2_dynamicBody) {
        b->ApplyForceToCenter(ToB2(rb->pendingForce), true);
        b->ApplyTorque(rb->pendingTorque, true);
      }
      // Cleared for every body type, so a push on a body that is not dynamic is dropped and does
      // not pile up until the type changes.
      rb->pendingForce = {};
      rb->pendingTorque = 0.0f;
    }
    if (rb->hasMoveTarget || rb->hasRotateTarget) {
      // Both velocities are kept, whichever target is set, because WriteBack restores both after
      // the step.
      rb->savedVelocity = FromB2(b->GetLinearVelocity());
      rb->savedAngularVelocity = b->GetAngularVelocity();
      // A move is made as the velocity that covers the gap in one step, so the body meets what
      // lies on its way instead of jumping past it. From x = 1 to 1.5 with a dt of 0.02 that is 25
      // units per second.
      if (rb->hasMoveTarget) b->SetLinearVelocity(ToB2((rb->moveTarget - FromB2(b->GetPosition())) / dt));
      if (rb->hasRotateTarget)
        b->SetAngularVelocity((rb->rotateTarget * mathf::Deg2Rad - b->GetAngle()) / dt);
      b->SetAwake(true);
    }
    if (rb->carrier) {
      // The trigger twin moves exactly as the body will during the step.
      rb->carrier->SetTransform(b->GetPosition(), b->GetAngle());
      rb->carrier->SetLinearVelocity(b->GetLinearVelocity());
      rb->carrier->SetAngularVelocity(b->GetAngularVelocity());
    }
  }
}

void PhysicsWorld::Impl::WriteBack() {
  ParentFrame frame;
  for (Rigidbody2D* rb : bodies) {
    if (!rb->inWorld) continue;
    b2Body* b = rb->body;
    if (rb->hasMoveTarget || rb->hasRotateTarget) {
      // Puts the body exactly on its target, whatever contacts or rounding did during the step,
      // and gives back the velocity from before the move. Clearing the flags makes a target last
      // for a single step.
      b2Vec2 p = rb->hasMoveTarget ? ToB2(rb->moveTarget) : b->GetPosition();
      float a = rb->hasRotateTarget ? rb->rotateTarget * mathf::Deg2Rad : b->GetAngle();
      b->SetTransform(p, a);
      b->SetLinearVelocity(ToB2(rb->savedVelocity));
      b->SetAngularVelocity(rb->savedAngularVelocity);
      rb->hasMoveTarget = rb->hasRotateTarget = false;
    }
    if (b->GetType() == b2_staticBody) continue;
    Vector2 p = FromB2(b->GetPosition());
    float a = b->GetAngle() * mathf::Rad2Deg;
    // A body that stayed put, a sleeping one for example, leaves its Transform unwritten.
    if (p == rb->syncedPosition && a == rb->syncedAngle) continue;
    Transform* t = rb->GetTransform();
    if (!t->Parent()) {
      // Physics owns x, y and the angle about z; the depth and the other two angles are read first
      // and written back as they were.
      Vector3 lp = t->LocalPosition();
      Vector3 le = t->LocalEulerAngles();
      t->SetLocalPosition({p.x, p.y, lp.z});
      t->SetLocalEulerAngles({le.x, le.y, a});
      rb->syncedPosition = p;
      rb->syncedAngle = a;
      // Recorded after the writes, so that the next PushPoses does not take this step's own result
      // for a move by game code.
      rb->poseSeen = SeenNow(p, a);
    } else {
      // SetPosition({p, world z}) and SetEulerAngles as Transform does them, with the
      // parent's matrix and rotations read once for all the bodies under it.
      const Transform* parent = t->Parent();
      const float wz = frame.World(parent).z + t->LocalPosition().z;  // the world z, as Position() has it
      const Affine2D& inv = frame.Inverse(parent);
      Vector2 l = inv.Apply(p);
      t->SetLocalPosition({l.x, l.y, wz + inv.z});
      Vector3 le = t->LocalEulerAngles();
      // World angle less the parent's: a body at 90 degrees under a parent turned by 30 gets a
      // local 60.
      const float localZ = a - frame.ParentAngle(parent);
      t->SetLocalEulerAngles({le.x, le.y, localZ});
      // What the transform reads back (ReadPose), so the next push sees no move.
      rb->syncedPosition = frame.World(parent).Apply(l);
      rb->syncedAngle = frame.ChildAngle(parent, localZ);
      rb->poseSeen = SeenNow(rb->syncedPosition, rb->syncedAngle);
    }
    if (!t->GetGameObject()->Children().empty()) frame.Forget();  // it may be above bodies still to come
  }
}

// ---- Impl: Box2D callbacks (record only) ---------------------------------------------

bool PhysicsWorld::Impl::ContactPair(b2Contact* contact, Event& e, bool& trigger) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  e.a = ColliderOf(fa);
  e.b = ColliderOf(fb);
  if (!e.a || !e.b) return false;
  trigger = fa->IsSensor() || fb->IsSensor();
  return true;
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  Event e;
  bool trigger = false;
  if (!ContactPair(contact, e, trigger)) return;
  if (trigger) {
    e.kind = Kind::TriggerEnter;
  } else {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    e.kind = Kind::CollisionEnter;
    // Read now because the solver has not yet answered this contact: by the time Dispatch runs,
    // the bounce has changed both velocities.
    e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
    e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.normal = FromB2(wm.normal);
    // Box2D gives at most two points per manifold in 2D, which is what the event's arrays are
    // filled to. Sensor contacts have no manifold, so this is done for solid ones alone.
    e.pointCount = std::min(contact->GetManifold()->pointCount, 2);
    for (int i = 0; i < e.pointCount; ++i) {
      e.points[static_cast<std::size_t>(i)] = FromB2(wm.points[i]);
      e.separations[static_cast<std::size_t>(i)] = wm.separations[i];
    }
  }
  events.push_back(e);
}

// Box2D calls this during a step and also when a touching fixture is destroyed between steps; such
// an end waits in events for the next Dispatch.
void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  Event e;
  bool trigger = false;
  if (!ContactPair(contact, e, trigger)) return;
  if (trigger) {
    e.kind = Kind::TriggerExit;
  } else {
    // Solid ends matter only for colliders of several pieces (their pair count).
    if (e.a->fixtures.size() < 2 && e.b->fixtures.size() < 2) return;
    e.kind = Kind::CollisionExit;
  }
  events.push_back(e);
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b) return false;
  // A body's triggers on its twin never meet the body's own colliders.
  if (a->attachedBody && a->attachedBody == b->attachedBody) return false;
  // One lookup will do because IgnoreLayerCollision writes both directions. If layer 3 ignores
  // layer 5, bit 5 of ignore[3] is set and the pair is refused.
  return ((ignore[static_cast<std::size_t>(a->builtLayer)] >> b->builtLayer) & 1u) == 0;
}

// Box2D calls the two SayGoodbye overloads for joints and fixtures that go down with their body,
// not for those destroyed one by one. The component is told here because its pointer is about to
// dangle.
void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
  auto* j = reinterpret_cast<SpringJoint2D*>(joint->GetUserData().pointer);
  if (j) j->JointLost();
}

void PhysicsWorld::Impl::SayGoodbye(b2Fixture* fixture) {
  if (Collider2D* c = ColliderOf(fixture)) c->HomeLost();
}

// ---- Impl: dispatch ------------------------------------------------------------------

PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::FindPair(Collider2D* a, Collider2D* b) {
  for (auto& p : pairs)
    if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return &p;
  return nullptr;
}

// Overwrites the slot with the last pair, so p must not be read after this call as the pair it
// was.
void PhysicsWorld::Impl::RemovePair(Pair* p) {
  *p = pairs.back();
  pairs.pop_back();
}

namespace {

bool InPlay(const Collider2D* c) { return c && c->IsAlive() && c->IsBuilt() && c->IsActiveAndEnabled(); }

// The objects that hear about a collider's contacts: its own, then its body's if another.
template <class F>
void ForEachReceiver(Collider2D* receiver, F&& call) {
  GameObject* own = receiver->GetGameObject();
  Rigidbody2D* rb = receiver->AttachedRigidbody();
  GameObject* bodyObject = rb ? rb->GetGameObject() : nullptr;
  // When the body sits on the collider's own object the second entry is null, so that object hears
  // once.
  GameObject* objects[2] = {own, bodyObject != own ? bodyObject : nullptr};
  for (GameObject* go : objects) {
    if (!go || !go->IsAlive()) continue;
    const auto& comps = go->Components();
    // The count is fixed up front, so a component added by a handler does not hear this event; the
    // second test in the loop covers handlers that shrink the list.
    std::size_t n = comps.size();
    for (std::size_t i = 0; i < n && i < comps.size(); ++i) {
      Behaviour* b = comps[i]->AsBehaviour();
      if (!b || !b->IsActiveAndEnabled()) continue;
      // A false answer ends the whole delivery, the body's object included.
      if (!call(*b)) return;
    }
  }
}

}  // namespace

void PhysicsWorld::Impl::DeliverTrigger(Collider2D* receiver, Collider2D* other, bool enter, const Event& e) {
  ForEachReceiver(receiver, [&](Behaviour& b) {
    if (enter)
      b.OnTriggerEnter2D(*other);
    else
      b.OnTriggerExit2D(*other);
    return EventLive(e);  // a handler destroyed one of the two at once: stop
  });
}

// Builds the collision as the receiver sees it, so each side gets its own velocity and normal
// signs.
void PhysicsWorld::Impl::DeliverCollision(Collider2D* receiver, Collider2D* other, const Event& e) {
  Collision2D col;
  col.Collider = other;
  col.OtherCollider = receiver;
  col.Rigidbody = other->AttachedRigidbody();
  col.OtherRigidbody = receiver->AttachedRigidbody();
  bool receiverIsA = receiver == e.a;
  Vector2 vOther = receiverIsA ? e.velocityB : e.velocityA;
  Vector2 vSelf = receiverIsA ? e.velocityA : e.velocityB;
  // Seen from the receiver: if it moves at (2, 0) and the other at (-3, 0), the result is (-5, 0).
  col.RelativeVelocity = vOther - vSelf;
  col.ContactCount = e.pointCount;
  // The manifold normal points from a to b; the receiver is pushed away from the other.
  Vector2 n = receiverIsA ? -e.normal : e.normal;
  for (int i = 0; i < e.pointCount; ++i) {
    auto k = static_cast<std::size_t>(i);
    col.Contacts[k] = ContactPoint2D{e.points[k], n, e.separations[k]};
  }
  ForEachReceiver(receiver, [&](Behaviour& b) {
    b.OnCollisionEnter2D(col);
    return EventLive(e);
  });
}

// Turns recorded events into handler calls. Triggers, and solid contacts with a collider of
// several pieces, are counted per pair so that many fixture contacts read as one. For a collider
// of two pieces entering a trigger, the begins count 1 and 2 and the first alone is delivered; the
// ends count 1 and 0 and the last alone is.
void PhysicsWorld::Impl::Dispatch() {
  // While this is set, structural changes by handlers wait, so no contact ends and grows events
  // while e refers into it.
  dispatching = true;
  for (std::size_t i = 0; i < events.size(); ++i) {
    Event& e = events[i];
    if (!EventLive(e)) continue;
    Collider2D* a = e.a;
    Collider2D* b = e.b;
    bool tracked = e.kind == Kind::TriggerEnter || e.kind == Kind::TriggerExit ||
                   a->fixtures.size() > 1 || b->fixtures.size() > 1;
    bool enter = e.kind == Kind::TriggerEnter || e.kind == Kind::CollisionEnter;
    bool deliver = false;
    if (enter) {
      bool live = InPlay(a) && InPlay(b);
      if (tracked) {
        Pair* p = FindPair(a, b);
        if (!p) {
          pairs.push_back(Pair{a, b, 0, false});
          p = &pairs.back();
        }
        if (++p->count == 1) {
          // Remembers whether the enter was heard, so that a pair whose enter was dropped sends no
          // exit either.
          p->delivered = live;
          deliver = live;
        }
      } else {
        deliver = live;
      }
    } else {
      Pair* p = FindPair(a, b);
      if (p && --p->count <= 0) {
        // Worked out before RemovePair overwrites the slot. An exit asks that both colliders be
        // alive, not in play, because switching one off is itself a reason for the exit.
        deliver = p->delivered && e.kind == Kind::TriggerExit && a->IsAlive() && b->IsAlive();
        RemovePair(p);
      }
    }
    if (!deliver) continue;
    // The collider made first hears first.
    Collider2D* first = a->InstanceId() < b->InstanceId() ? a : b;
    Collider2D* second = first == a ? b : a;
    if (e.kind == Kind::CollisionEnter) {
      DeliverCollision(first, second, e);
      // Tests EventLive and not InPlay: a first handler that merely switches a collider off does
      // not rob the other side of its call.
      if (EventLive(e)) DeliverCollision(second, first, e);
    } else {
      DeliverTrigger(first, second, enter, e);
      if (EventLive(e)) DeliverTrigger(second, first, enter, e);
    }
  }
  // Cleared before Drain, because fixtures destroyed there record ends that have to stay for the
  // next Dispatch. The flag must be down first too, or Drain would not touch the world.
  events.clear();
  dispatching = false;
  Drain();
}

// ---- PhysicsWorld --------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() { return Runtime::Current().Module<PhysicsWorld>(); }

// Unlike Get, makes nothing: null when there is no current runtime or it has no physics module
// yet.
PhysicsWorld* PhysicsWorld::TryGet() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->TryModule<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
  // Also keeps PrepareMoves from dividing by zero.
  if (dt <= 0.0f) return;
  Impl& w = *impl;
  w.lastStep = dt;
  w.Drain();
  w.CheckColliders();
  w.EnableWaiting();
  w.PushPoses();
  w.PrepareMoves(dt);
  {
    // The braces end the timing right after the Box2D step, so pose writing and handlers are not
    // counted in it.
    StatsScope box2d(FrameStats::TryGet(), &FrameTimes::box2dMs);
    w.world.Step(dt, w.velocityIterations, w.positionIterations);
  }
  ++w.steps;
  w.WriteBack();
  w.Dispatch();
}

Vector2 PhysicsWorld::Gravity() const { return FromB2(impl->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vector2 g) {
  impl->world.SetGravity(ToB2(g));
  // Sleeping bodies would otherwise ignore the change.
  for (b2Body* b = impl->world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void PhysicsWorld::SetIterations(int velocity, int position) {
  assert(velocity > 0 && position > 0 && "PhysicsWorld::SetIterations: iterations must be above 0");
  impl->velocityIterations = velocity;
  impl->positionIterations = position;
}

// The stages of FixedStep that come before PrepareMoves. No time passes and no force or move
// target is used up, so it can run any number of times between steps.
void PhysicsWorld::SyncTransforms() {
  if (!impl->CanTouch()) return;
  impl->Drain();
  impl->CheckColliders();
  impl->EnableWaiting();
  impl->PushPoses();
}

bool PhysicsWorld::IsDispatching() const { return impl->dispatching; }
int PhysicsWorld::BodyCount() const { return impl->world.GetBodyCount(); }
int PhysicsWorld::ContactCount() const { return impl->world.GetContactCount(); }
long long PhysicsWorld::StepCount() const { return impl->steps; }
long long PhysicsWorld::ShapesBuilt() const { return impl->shapesBuilt; }

// ---- Physics2D -----------------------------------------------------------------------

namespace {

PhysicsWorld::Impl& W() { return PhysicsWorld::Get().Internal(); }

// The assert vanishes in release builds, so callers test the range again and return; the cast then
// keeps the parameter from counting as unused.
void CheckLayer(int layer) {
  assert(layer >= 0 && layer < Physics2D::kLayerCount && "Physics2D: layers are 0 to 31");
  (void)layer;
}

// The common filter of both queries. It writes out on success alone, and it reads the object's
// current layer, not builtLayer.
bool Accepts(const b2Fixture* f, std::uint32_t mask, bool hitTriggers, Collider2D*& out) {
  Collider2D* c = ColliderOf(f);
  if (!c || !c->IsAlive() || !c->IsActiveAndEnabled()) return false;
  int layer = std::clamp(c->GetGameObject()->Layer(), 0, Physics2D::kLayerCount - 1);
  if (((mask >> layer) & 1u) == 0) return false;
  if (!hitTriggers && f->IsSensor()) return false;
  out = c;
  return true;
}

class PointQuery final : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 p, std::uint32_t mask, bool triggers, std::vector<Collider2D*>& out)
      : point(p), mask(mask), triggers(triggers), out(out) {}
  bool ReportFixture(b2Fixture* f) override {
    Collider2D* c = nullptr;
    // The tree reports fixtures by bounding box, so the exact shape is tested here. Returning true
    // in every case keeps the query going to the next fixture.
    if (!Accepts(f, mask, triggers, c) || !f->TestPoint(point)) return true;
    // A collider made of several pieces can hold the point in more than one of them but is listed
    // once.
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return true;
  }

 private:
  b2Vec2 point;
  std::uint32_t mask;
  bool triggers;
  std::vector<Collider2D*>& out;
};

// Keeps the closest hit although Box2D reports fixtures in no order of distance. After a hit at
// fraction 0.6 the ray is cut there, so a later report can just be nearer, say 0.4, and replaces
// it.
class RayQuery final : public b2RayCastCallback {
 public:
  RayQuery(std::uint32_t mask, bool triggers) : mask(mask), triggers(triggers) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = nullptr;
    if (!Accepts(f, mask, triggers, c)) return -1.0f;  // ignore, keep going
    hit.Collider = c;
    hit.Point = FromB2(point);
    hit.Normal = FromB2(normal);
    hit.Fraction = fraction;
    return fraction;  // clip: only closer hits from now on
  }
  RaycastHit2D hit;

 private:
  std::uint32_t mask;
  bool triggers;
};

}  // namespace

Vector2 Physics2D::Gravity() { return PhysicsWorld::Get().Gravity(); }
void Physics2D::SetGravity(Vector2 g) { PhysicsWorld::Get().SetGravity(g); }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignoreIt) {
  CheckLayer(a);
  CheckLayer(b);
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  auto& m = W().ignore;
  auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
  if (ignoreIt) {
    // Written in both rows to keep the matrix symmetric: for layers 3 and 5, bit 5 of row 3 and
    // bit 3 of row 5.
    m[ua] |= 1u << b;
    m[ub] |= 1u << a;
  } else {
    m[ua] &= ~(1u << b);
    m[ub] &= ~(1u << a);
  }
  // The flag makes Run filter existing contacts again. Inside a contact handler Drain does nothing
  // and the flag stays up until the dispatch has ended.
  W().matrixDirty = true;
  W().Drain();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
  CheckLayer(a);
  CheckLayer(b);
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return ((W().ignore[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

bool Physics2D::QueriesHitTriggers() { return W().queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool value) { W().queriesHitTriggers = value; }

int Physics2D::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results, std::uint32_t layerMask) {
  results.clear();
  PhysicsWorld& pw = PhysicsWorld::Get();
  pw.SyncTransforms();
  auto& w = pw.Internal();
  // The tree is searched by box, so the point is given a tiny one; PointQuery then tests the point
  // itself.
  const float e = 1e-4f;
  b2AABB box;
  box.lowerBound = {point.x - e, point.y - e};
  box.upperBound = {point.x + e, point.y + e};
  PointQuery q(ToB2(point), layerMask, w.queriesHitTriggers, results);
  w.world.QueryAABB(&q, box);
  // Lower z comes first and a tie goes to the higher id: ids 4 and 9 at z = 0 with id 2 at z = -1
  // give 2, 9, 4.
  std::sort(results.begin(), results.end(), [](Collider2D* x, Collider2D* y) {
    float zx = x->GetTransform()->Position().z, zy = y->GetTransform()->Position().z;
    if (zx != zy) return zx < zy;
    return x->InstanceId() > y->InstanceId();
  });
  return static_cast<int>(results.size());
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
  // Per-runtime scratch keeps repeated queries from allocating.
  struct Scratch {
    std::vector<Collider2D*> hits;
  };
  auto& s = Runtime::Current().Module<Scratch>();
  return OverlapPointAll(point, s.hits, layerMask) > 0 ? s.hits.front() : nullptr;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask) {
  Vector2 d = direction.Normalized();
  // Written as a negated test so that a NaN distance is refused along with zero and negative ones.
  if (d == Vector2{} || !(distance > 0.0f)) return {};
  // The default distance is infinity, and multiplying it by a zero component of the direction
  // would put NaN in the end point.
  distance = std::min(distance, 1.0e5f);
  PhysicsWorld& pw = PhysicsWorld::Get();
  pw.SyncTransforms();
  auto& w = pw.Internal();
  RayQuery q(layerMask, w.queriesHitTriggers);
  w.world.RayCast(&q, ToB2(origin), ToB2(origin + d * distance));
  // The fraction is of the shortened ray, so it is scaled by that length: 0.25 of 8 units is a
  // distance of 2.
  if (q.hit.Collider) q.hit.Distance = q.hit.Fraction * distance;
  return q.hit;
}

void Physics2D::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

}  // namespace engine
