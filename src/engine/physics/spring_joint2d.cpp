/*
 * Keeps one Box2D distance joint matched to the component's fields. Changes to the bodies, anchors
 * or collision flag mark the joint dirty and request a Sync, which drops, keeps or rebuilds it.
 * Length, frequency and damping need no rebuild: ApplySpring writes them to the live joint, and
 * Sync ends there too whenever a joint stands.
 */
#include "engine/physics/spring_joint2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {
constexpr float kMinDistance = 0.005f;
// Stands in for "no upper limit" while the spring is elastic.
constexpr float kMaxLength = 1.0e5f;
}  // namespace

// The joint is queued in doomedJoints, not destroyed here. Its user data is cleared first because
// Rigidbody2D::ApplyMass casts that pointer back to a SpringJoint2D and skips null.
SpringJoint2D::~SpringJoint2D() {
  PhysicsWorld* pw = PhysicsWorld::TryGet();
  if (!pw || (!joint && listIndex < 0 && !syncQueued)) return;
  auto& w = pw->Internal();
  w.Forget(this);
  PhysicsWorld::Impl::ListRemove(w.joints, this);
  if (joint) {
    joint->GetUserData().pointer = 0;
    w.doomedJoints.push_back(joint);
    joint = nullptr;
  }
  w.Drain();
}

void SpringJoint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody = body;
  jointDirty = true;
  RequestSync();
}

void SpringJoint2D::SetAnchor(Vector2 value) {
  anchor = value;
  jointDirty = true;
  RequestSync();
}

void SpringJoint2D::SetConnectedAnchor(Vector2 value) {
  connectedAnchor = value;
  jointDirty = true;
  RequestSync();
}

void SpringJoint2D::SetDistance(float metres) {
  distance = std::max(kMinDistance, metres);
  // Left on, the next rebuild would overwrite this value with the measured length.
  autoConfigureDistance = false;
  ApplySpring();
}

// Read only when Sync builds a joint, so a standing one keeps its length.
void SpringJoint2D::SetAutoConfigureDistance(bool value) { autoConfigureDistance = value; }

void SpringJoint2D::SetFrequency(float hertz) {
  frequency = std::max(0.0f, hertz);
  ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float ratio) {
  dampingRatio = std::max(0.0f, ratio);
  ApplySpring();
}

void SpringJoint2D::SetEnableCollision(bool value) {
  if (value == enableCollision) return;
  enableCollision = value;
  jointDirty = true;
  RequestSync();
}

float SpringJoint2D::CurrentLength() const {
  return joint ? static_cast<const b2DistanceJoint*>(joint)->GetCurrentLength() : 0.0f;
}

void SpringJoint2D::Fields(FieldVisitor& v) {
  v("connectedBody", connectedBody);
  v("anchor", anchor);
  v("connectedAnchor", connectedAnchor);
  v("distance", distance);
  v("autoConfigureDistance", autoConfigureDistance);
  v("frequency", frequency);
  v("dampingRatio", dampingRatio);
  v("enableCollision", enableCollision);
  if (v.Reading()) {
    if (distance < 0.0f) v.Fail("distance", "must not be negative");
    if (frequency < 0.0f) v.Fail("frequency", "must not be negative");
    if (dampingRatio < 0.0f) v.Fail("dampingRatio", "must not be negative");
    jointDirty = true;
  }
}

void SpringJoint2D::Sync() {
  if (!IsAlive()) return;
  auto& w = PhysicsWorld::Get().Internal();
  // Listed before the checks below, so a spring still without a joint is found by
  // Rigidbody2D::CreateBody and synced again.
  PhysicsWorld::Impl::ListAdd(w.joints, this);
  Rigidbody2D* own = GetComponent<Rigidbody2D>();
  Rigidbody2D* other = connectedBody.Get();
  if (!InPlay() || !own) {
    DestroyJoint();
    return;
  }
  b2Body* a = own->EnsureBody();
  b2Body* b = other ? other->EnsureBody() : w.Ground();
  if (!a || !b) {
    DestroyJoint();
    return;
  }
  if (a == b) {
    if (!warnedSameBody)
      Log::Warning("Physics2D: spring on '" + GetGameObject()->Name() + "' is connected to its own body; ignored");
    warnedSameBody = true;
    DestroyJoint();
    return;
  }
  // The body pointers are compared too, since a joint is tied to the bodies it was created with.
  if (joint && !jointDirty && builtConnected == other && joint->GetBodyA() == a && joint->GetBodyB() == b) {
    ApplySpring();
    return;
  }
  DestroyJoint();
  // Bodies where their transforms are now: a joint switched on in Update measures from there.
  own->PushPose();
  if (other) other->PushPose();
  b2DistanceJointDef d;
  d.bodyA = a;
  d.bodyB = b;
  d.localAnchorA = ToB2(anchor);
  d.localAnchorB = ToB2(connectedAnchor);  // the ground body sits at the origin
  // The result is stored in the field: anchors 2.5 m apart give 2.5, coinciding ones 0.005.
  if (autoConfigureDistance)
    distance = std::max(kMinDistance, b2Distance(a->GetWorldPoint(d.localAnchorA), b->GetWorldPoint(d.localAnchorB)));
  d.length = distance;
  d.minLength = distance;
  d.maxLength = distance;
  d.collideConnected = enableCollision;
  d.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  joint = w.world.CreateJoint(&d);
  builtConnected = other;
  jointDirty = false;
  ApplySpring();
}

void SpringJoint2D::ApplySpring() {
  if (!joint) return;
  auto* dj = static_cast<b2DistanceJoint*>(joint);
  dj->SetLength(distance);
  // Raised first because Box2D clamps the minimum to the current maximum: a rod going from 1 to 3
  // would otherwise keep a minimum of 1.
  dj->SetMaxLength(kMaxLength);
  if (frequency > 0.0f) {
    // A spring both ways: no hard limits within reach.
    dj->SetMinLength(0.0f);
    float k = 0.0f, c = 0.0f;
    // Stiffness depends on the masses, so ApplyMass calls back here. At 1 Hz, two 1 kg bodies have
    // an effective mass of 0.5 and k is about 19.7; against a static body it is about 39.5.
    b2LinearStiffness(k, c, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
    dj->SetStiffness(k);
    dj->SetDamping(c);
  } else {
    dj->SetMinLength(distance);
    dj->SetMaxLength(distance);
    dj->SetStiffness(0.0f);
    dj->SetDamping(0.0f);
  }
  // Sleeping bodies would not respond to the new settings.
  joint->GetBodyA()->SetAwake(true);
  joint->GetBodyB()->SetAwake(true);
}

void SpringJoint2D::DestroyJoint() {
  if (!joint) return;
  auto& w = PhysicsWorld::Get().Internal();
  joint->GetUserData().pointer = 0;
  w.world.DestroyJoint(joint);
  joint = nullptr;
  builtConnected = nullptr;
}

// Forgets the joint without destroying it; the requested Sync builds another if its conditions
// still hold.
void SpringJoint2D::JointLost() {
  joint = nullptr;
  builtConnected = nullptr;
  jointDirty = true;
  if (IsAlive()) RequestSync();
}

}  // namespace engine
