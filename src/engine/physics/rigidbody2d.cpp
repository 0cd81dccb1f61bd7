#include "engine/physics/rigidbody2d.h"

#include "engine/core/block_pool.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

b2BodyType BodyTypeToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (!body && !carrier && !syncQueued && enableIndex < 0) return;
  PhysicsWorld* pw = PhysicsWorld::TryGet();
  if (!pw) return;
  auto& w = pw->Internal();
  w.Forget(this);
  if (enableIndex >= 0) w.enabling[static_cast<std::size_t>(enableIndex)] = nullptr;
  // The colliders on this body lose their fixtures with it and find a new home.
  auto lost = std::move(attached);
  attached.clear();
  if (parked) lost.push_back(std::exchange(parked, nullptr));
  for (Collider2D* c : lost) {
    c->HomeLost();
    if (c->IsAlive()) w.RequestSync(c);
  }
  if (body) {
    body->GetUserData().pointer = 0;
    w.doomedBodies.push_back(body);
    PhysicsWorld::Impl::ListRemove(w.bodies, this);
    body = nullptr;
  }
  if (carrier) {
    w.doomedBodies.push_back(carrier);
    carrier = nullptr;
  }
  w.Drain();
}

// ---- settings ------------------------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == bodyType) return;
  bodyType = type;
  if (!body) return;
  typeDirty = true;  // structural: contacts go, triggers move to or from the twin
  RequestSync();
}

void Rigidbody2D::SetMass(float kg) {
  assert(kg > 0.0f && "Rigidbody2D::SetMass: mass must be above 0");
  if (!(kg > 0.0f)) return;
  mass = kg;
  ApplyMass();
}

void Rigidbody2D::SetDrag(float value) {
  drag = std::max(0.0f, value);
  if (body) body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float value) {
  angularDrag = std::max(0.0f, value);
  if (body) body->SetAngularDamping(angularDrag);
}

void Rigidbody2D::SetGravityScale(float value) {
  gravityScale = value;
  if (body) {
    body->SetGravityScale(value);
    body->SetAwake(true);
  }
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  freezeRotation = value;
  if (body) {
    body->SetFixedRotation(value);  // resets the mass data
    ApplyMass();
  }
}

void Rigidbody2D::SetCollisionDetection(CollisionDetectionMode2D mode) {
  collisionDetection = mode;
  if (body) body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vector2 Rigidbody2D::Velocity() const { return body ? FromB2(body->GetLinearVelocity()) : pendingVelocity; }

void Rigidbody2D::SetVelocity(Vector2 v) {
  pendingVelocity = v;
  if (body && body->GetType() != b2_staticBody) {
    body->SetLinearVelocity(ToB2(v));
    if (v != Vector2{}) body->SetAwake(true);
  }
}

float Rigidbody2D::AngularVelocity() const {
  return body ? body->GetAngularVelocity() * mathf::Rad2Deg : pendingAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  pendingAngularVelocity = degreesPerSecond;
  if (body && body->GetType() != b2_staticBody) {
    body->SetAngularVelocity(degreesPerSecond * mathf::Deg2Rad);
    if (degreesPerSecond != 0.0f) body->SetAwake(true);
  }
}

// A body waiting to go on is where its Transform is: it goes there when it enters.
Vector2 Rigidbody2D::Position() const {
  if (body && enableIndex < 0) return FromB2(body->GetPosition());
  Vector3 p = GetTransform()->Position();
  return {p.x, p.y};
}

float Rigidbody2D::Rotation() const {
  return body && enableIndex < 0 ? body->GetAngle() * mathf::Rad2Deg : GetTransform()->EulerAngles().z;
}

Vector2 Rigidbody2D::WorldCenterOfMass() const {
  if (!body) return Position();
  if (enableIndex < 0) return FromB2(body->GetWorldCenter());
  // The centre's offset from the origin turns with the body.
  Vector2 local = FromB2(body->GetLocalCenter());
  float a = Rotation() * mathf::Deg2Rad;
  return Position() + Vector2{std::cos(a) * local.x - std::sin(a) * local.y, std::sin(a) * local.x + std::cos(a) * local.y};
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (bodyType != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) {
    if (body)
      body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
      pendingVelocity += force / mass;
    return;
  }
  // Forces act over a step; one asked for outside a step waits for the next.
  pendingForce += force;
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
  if (bodyType != RigidbodyType2D::Dynamic) return;
  if (!body) {
    AddForce(force, mode);
    return;
  }
  if (mode == ForceMode2D::Impulse && enableIndex < 0) {
    body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
  } else if (mode == ForceMode2D::Impulse) {
    // Not in Box2D's place yet: the lever arm from where it will enter.
    Vector2 r = worldPoint - WorldCenterOfMass();
    body->ApplyLinearImpulseToCenter(ToB2(force), true);
    body->ApplyAngularImpulse(r.x * force.y - r.y * force.x, true);
  } else {
    Vector2 r = worldPoint - WorldCenterOfMass();
    pendingForce += force;
    pendingTorque += r.x * force.y - r.y * force.x;
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (bodyType != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) {
    if (body)
      body->ApplyAngularImpulse(torque, true);
    return;
  }
  pendingTorque += torque;
}

void Rigidbody2D::MovePosition(Vector2 position) {
  moveTarget = position;
  hasMoveTarget = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
  rotateTarget = degrees;
  hasRotateTarget = true;
}

bool Rigidbody2D::IsAwake() const { return body && body->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body) body->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  if (body) body->SetAwake(false);
}
bool Rigidbody2D::IsSimulated() const { return body && (body->IsEnabled() || enableIndex >= 0); }

void Rigidbody2D::Fields(FieldVisitor& v) {
  v("bodyType", bodyType);
  v("mass", mass);
  v("drag", drag);
  v("angularDrag", angularDrag);
  v("gravityScale", gravityScale);
  v("freezeRotation", freezeRotation);
  v("collisionDetection", collisionDetection);
  if (v.Reading()) {
    if (!(mass > 0.0f)) v.Fail("mass", "must be above 0");
    if (drag < 0.0f) v.Fail("drag", "must be 0 or more");
    if (angularDrag < 0.0f) v.Fail("angularDrag", "must be 0 or more");
    attached.reserve(1);  // as a collider's fixtures: a pooled copy's body woken in play
    if (PhysicsWorld* world = PhysicsWorld::TryGet()) world->Internal().ExpectComponent();
  }
}

// ---- lifecycle -----------------------------------------------------------------------

void Rigidbody2D::OnEnable() {
  // A built body coming back (a pooled copy) waits to go on, as Sync would have it; only
  // called while enabled and active.
  if (body && !typeDirty && !syncQueued && owner->IdleForSync()) {
    inScene = true;
    QueueEnable(*owner);
    return;
  }
  PhysicsComponent::OnEnable();
}

void Rigidbody2D::OnDisable() {
  // A body switched off comes to rest at once (also inside a contact handler), so a pooled
  // object taken again starts still; the switch itself may have to wait.
  pendingVelocity = {};
  pendingAngularVelocity = 0.0f;
  pendingForce = {};
  pendingTorque = 0.0f;
  hasMoveTarget = hasRotateTarget = false;
  if (body) {
    body->SetLinearVelocity({0.0f, 0.0f});
    body->SetAngularVelocity(0.0f);
    if (!typeDirty && !syncQueued && owner->IdleForSync()) {
      // As Sync switches a built body off, without the queue.
      inScene = false;
      SwitchOff(*owner);
      return;
    }
  }
  PhysicsComponent::OnDisable();
}

void Rigidbody2D::Sync() {
  if (!IsAlive()) return;
  bool active = InPlay();
  if (!body) {
    if (active) CreateBody();
    return;
  }
  if (typeDirty) {
    typeDirty = false;
    body->SetType(BodyTypeToB2(bodyType));
    ApplyMass();
    // Triggers live on the body when it is dynamic and on the twin otherwise.
    std::vector<Collider2D*, PoolAllocator<Collider2D*>> copy(attached.begin(), attached.end());  // no malloc in play
    for (Collider2D* c : copy)
      if (c->IsTrigger()) {
        c->DestroyFixtures(false);
        PhysicsWorld::Impl::Syncing().RequestSync(c);
      }
    if (carrier && bodyType == RigidbodyType2D::Dynamic) {
      auto& w = PhysicsWorld::Impl::Syncing();
      w.world.DestroyBody(carrier);
      carrier = nullptr;
    }
  }
  auto& w = PhysicsWorld::Impl::Syncing();
  if (active)
    QueueEnable(w);
  else
    SwitchOff(w);
}

void Rigidbody2D::QueueEnable(PhysicsWorld::Impl& w) {
  // On just before the next step or query (EnableNow), where the code that took it placed it.
  if (!body->IsEnabled() && enableIndex < 0) {
    enableIndex = static_cast<int>(w.enabling.size());
    w.enabling.push_back(this);
  }
}

void Rigidbody2D::SwitchOff(PhysicsWorld::Impl& w) {
  if (enableIndex >= 0) {
    // Off again before it went on: Box2D never saw it.
    w.enabling[static_cast<std::size_t>(enableIndex)] = nullptr;
    enableIndex = -1;
  }
  if (body->IsEnabled()) {
    SwitchBody(false);
    if (carrier) carrier->SetEnabled(false);
  }
}

void Rigidbody2D::SwitchBody(bool on) {
  body->SetEnabled(on);
  inWorld = on;
}

void Rigidbody2D::EnableNow(ParentFrame& frame) {
  enableIndex = -1;
  if (!body || !InPlay() || body->IsEnabled()) return;
  // A collider resting with the body and still off must not come back with it.
  if (parked && !parked->InPlay()) parked->DestroyFixtures(false);
  PushPose(frame);
  SwitchBody(true);
  if (carrier) {
    carrier->SetTransform(body->GetPosition(), body->GetAngle());
    carrier->SetEnabled(true);
  }
}

b2Body* Rigidbody2D::EnsureBody() {
  if (!body && IsAlive() && GetGameObject() && GetGameObject()->GetScene()) CreateBody();
  return body;
}

void Rigidbody2D::CreateBody() {
  auto& w = PhysicsWorld::Get().Internal();
  Vector2 p;
  float a;
  ReadPose(GetTransform(), p, a);
  b2BodyDef d;
  d.type = BodyTypeToB2(bodyType);
  d.position = engine::ToB2(p);
  d.angle = a * mathf::Deg2Rad;
  if (bodyType != RigidbodyType2D::Static) {
    d.linearVelocity = engine::ToB2(pendingVelocity);
    d.angularVelocity = pendingAngularVelocity * mathf::Deg2Rad;
  }
  d.linearDamping = drag;
  d.angularDamping = angularDrag;
  d.gravityScale = gravityScale;
  d.fixedRotation = freezeRotation;
  d.bullet = collisionDetection == CollisionDetectionMode2D::Continuous;
  d.enabled = InPlay();
  d.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  body = w.world.CreateBody(&d);
  owner = &w;
  inWorld = d.enabled;
  syncedPosition = p;
  syncedAngle = a;
  poseSeen = SeenNow(p, a);
  typeDirty = false;
  PhysicsWorld::Impl::ListAdd(w.bodies, this);
  ApplyMass();
  // Colliders below (already on their own static bodies, or waiting) and joints waiting for
  // this body are built again now that it exists.
  // Walked in place (no list): a pooled copy makes its body when first woken in play.
  auto walk = [&w](auto& self, const GameObject& g) -> void {
    for (const auto& comp : g.Components())
      if (auto* c = Component::As<Collider2D>(comp.get()); c && comp->IsAlive() && g.GetScene()) w.RequestSync(c);
    for (const auto& ch : g.Children()) self(self, *ch);
  };
  walk(walk, *GetGameObject());
  for (SpringJoint2D* j : w.joints)
    if (!j->joint) w.RequestSync(j);
}

b2Body* Rigidbody2D::EnsureCarrier() {
  if (carrier) return carrier;
  if (!EnsureBody()) return nullptr;
  auto& w = PhysicsWorld::Get().Internal();
  b2BodyDef d;
  d.type = b2_dynamicBody;  // Box2D only reports pairs with a dynamic body in them
  d.position = body->GetPosition();
  d.angle = body->GetAngle();
  d.gravityScale = 0.0f;
  d.allowSleep = false;
  d.enabled = body->IsEnabled();
  carrier = w.world.CreateBody(&d);
  return carrier;
}

bool Rigidbody2D::PushPose() {
  Vector2 p;
  float a;
  ReadPose(GetTransform(), p, a);
  return PushPose(p, a);
}

bool Rigidbody2D::PushPose(ParentFrame& frame) {
  Vector2 p;
  float a;
  ReadPose(GetTransform(), p, a, frame);
  return PushPose(p, a);
}

bool Rigidbody2D::PushPose(Vector2 p, float a) {
  poseSeen = SeenNow(p, a);  // read just now
  if (p == syncedPosition && a == syncedAngle) return false;
  body->SetTransform(engine::ToB2(p), a * mathf::Deg2Rad);
  syncedPosition = p;
  syncedAngle = a;
  if (body->GetType() == b2_staticBody)
    PhysicsWorld::Impl::WakeTouching(body);
  else
    body->SetAwake(true);
  return true;
}

void Rigidbody2D::ApplyMass() {
  if (!body || body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  if (md.mass > 0.0f) {
    float s = mass / md.mass;
    md.mass = mass;
    md.I *= s;  // about the body origin, so it scales with the mass
  } else {
    md.mass = mass;
    md.center = {0.0f, 0.0f};
    md.I = 0.0f;
  }
  body->SetMassData(&md);
  // Spring stiffness follows the masses.
  for (b2JointEdge* je = body->GetJointList(); je; je = je->next)
    if (auto* j = reinterpret_cast<SpringJoint2D*>(je->joint->GetUserData().pointer)) j->ApplySpring();
}

void Rigidbody2D::Detach(Collider2D* c) {
  auto it = std::find(attached.begin(), attached.end(), c);
  if (it != attached.end()) attached.erase(it);
}

}  // namespace engine
