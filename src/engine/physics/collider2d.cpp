#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

Vector2 Rotate(Vector2 v, float degrees) {
  float r = degrees * mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

Vector2 LossyScale2D(const Transform* t) {
  Vector3 s = t->LocalScale();
  Vector2 out{s.x, s.y};
  for (Transform* p = t->Parent(); p; p = p->Parent()) {
    Vector3 ps = p->LocalScale();
    out.x *= ps.x;
    out.y *= ps.y;
  }
  return out;
}

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance * std::max(1.0f, std::fabs(a)); }

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

float SignedArea(const std::vector<Vector2>& p) {
  float area = 0.0f;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) area += Cross(p[i], p[(i + 1) % n]);
  return area * 0.5f;
}

bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(b - a, p - a) > 0.0f && Cross(c - b, p - b) > 0.0f && Cross(a - c, p - c) > 0.0f;
}

// A polygon usable by Box2D: enough area and no edge shorter than its welding distance
// (otherwise it silently replaces the shape with a unit box).
bool UsablePolygon(const b2Vec2* pts, int count) {
  if (count < 3 || count > b2_maxPolygonVertices) return false;
  float area = 0.0f;
  for (int i = 0, n = count; i < n; ++i) {
    b2Vec2 a = pts[i], b = pts[(i + 1) % n];
    if (b2DistanceSquared(a, b) < 4.0f * b2_linearSlop * b2_linearSlop) return false;
    area += b2Cross(a, b);
  }
  return std::fabs(area) * 0.5f > 1e-5f;
}

}  // namespace

// ---- Collision2D -----------------------------------------------------------------------

GameObject* Collision2D::GetGameObject() const { return Collider ? Collider->GetGameObject() : nullptr; }
Transform* Collision2D::GetTransform() const { return Collider ? Collider->GetTransform() : nullptr; }
const ContactPoint2D& Collision2D::GetContact(int index) const {
  assert(index >= 0 && index < ContactCount && "Collision2D::GetContact: index out of range");
  return Contacts[static_cast<std::size_t>(std::clamp(index, 0, 1))];
}

// ---- Collider2D ----------------------------------------------------------------------

Collider2D::~Collider2D() {
  PhysicsWorld* pw = PhysicsWorld::TryGet();
  if (!pw) return;
  auto& w = pw->Internal();
  // Even with nothing built, the exits of an earlier switch-off may still wait for the
  // next step's dispatch and name this collider.
  w.ForgetCollider(this);
  if (fixtures.empty() && !ownBody && !syncQueued) return;
  w.Forget(this);
  DestroyFixtures(true);
  DestroyOwnBody();
  w.Drain();
}

void Collider2D::SetIsTrigger(bool value) {
  if (value == isTrigger) return;
  isTrigger = value;
  ShapeChanged();
}

void Collider2D::SetOffset(Vector2 value) {
  if (value == offset) return;
  offset = value;
  ShapeChanged();
}

void Collider2D::SetFriction(float value) {
  friction = std::max(0.0f, value);
  for (b2Fixture* f : fixtures) f->SetFriction(friction);
}

void Collider2D::SetBounciness(float value) {
  bounciness = mathf::Clamp01(value);
  for (b2Fixture* f : fixtures) f->SetRestitution(bounciness);
}

void Collider2D::ShapeChanged() {
  shapeDirty = true;
  if (IsBuilt()) RequestSync();
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  if (parked) return false;
  for (const b2Fixture* f : fixtures)
    if (f->TestPoint(ToB2(worldPoint))) return true;
  return false;
}

Rect Collider2D::Bounds() const {
  if (fixtures.empty() || parked) {
    Vector3 p = GetTransform()->Position();
    return {p.x, p.y, 0.0f, 0.0f};
  }
  b2AABB box;
  box.lowerBound.SetZero();
  box.upperBound.SetZero();
  bool first = true;
  for (const b2Fixture* f : fixtures) {
    const b2Shape* shape = f->GetShape();
    for (int i = 0; i < shape->GetChildCount(); ++i) {
      b2AABB one;
      one.lowerBound.SetZero();
      one.upperBound.SetZero();
      shape->ComputeAABB(&one, f->GetBody()->GetTransform(), i);
      if (first)
        box = one;
      else
        box.Combine(one);
      first = false;
    }
  }
  return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y};
}

void Collider2D::Fields(FieldVisitor& v) {
  v("isTrigger", isTrigger);
  v("offset", offset);
  v("friction", friction);
  v("bounciness", bounciness);
  if (v.Reading()) {
    if (friction < 0.0f) v.Fail("friction", "must be 0 or more");
    if (bounciness < 0.0f || bounciness > 1.0f) v.Fail("bounciness", "must be between 0 and 1");
    shapeDirty = true;
    // Room for the usual one fixture, made with the copy: a pooled copy first woken in a
    // frame of play builds it without allocating there.
    fixtures.reserve(1);
    if (PhysicsWorld* world = PhysicsWorld::TryGet()) world->Internal().ExpectComponent();
  }
}

Collider2D::Placement Collider2D::ComputePlacement(const Rigidbody2D* rb) const {
  const Transform* t = GetTransform();
  Placement p;
  p.scale = LossyScale2D(t);
  if (!rb || rb->GetGameObject() == GetGameObject()) return p;
  // A collider below its body: its place in the body's frame (position and z rotation).
  Vector2 pc, pb;
  float ac, ab;
  ReadPose(t, pc, ac);
  ReadPose(rb->GetTransform(), pb, ab);
  p.position = Rotate(pc - pb, -ab);
  p.angle = ac - ab;
  return p;
}

bool Collider2D::Rehomed() const {
  // With the body on its own object a new parent changes nothing but maybe the scale, which
  // the placement compares (a pooled copy rests under its pool and comes back from there).
  if (attachedBody && attachedBody->GetGameObject() == GetGameObject()) return false;
  return builtParent != GetGameObject()->Parent();
}

bool Collider2D::NeedsRebuild(AboveStamps& above) {
  if (shapeDirty || builtTrigger != isTrigger) return true;
  // On its body's own object (or its own body) only the scale places the shape; below its
  // body, its pose there too. A new parent moves every stamp, so Rehomed waits for them.
  const Transform* t = GetTransform();
  std::uint64_t newest = std::max(t->ScaleStamp(), above.Of(t));
  if (attachedBody && attachedBody->GetGameObject() != GetGameObject()) newest = std::max(newest, t->PoseStamp());
  if (newest <= placementSeen) return false;
  if (NeedsRebuild(ComputePlacement(attachedBody))) return true;
  placementSeen = Transform::StampNow();
  return false;
}

bool Collider2D::NeedsRebuild(const Placement& now) const {
  if (shapeDirty || builtTrigger != isTrigger || Rehomed()) return true;
  const Placement& was = builtPlacement;
  if (now == was) return false;  // the usual answer, without the tolerances
  const float tol = 1e-5f;
  return !(Near(now.scale.x, was.scale.x, tol) && Near(now.scale.y, was.scale.y, tol) &&
           Near(now.position.x, was.position.x, tol) && Near(now.position.y, was.position.y, tol) &&
           Near(now.angle, was.angle, 1e-3f));
}

void Collider2D::Sync() {
  if (!IsAlive()) return;
  placementSeen = 0;  // what is built may change here: compare again at the next check
  auto& w = PhysicsWorld::Impl::Syncing();
  if (!InPlay()) {
    if (parked) return;
    if (CanPark()) {
      Park(w);
      return;
    }
    DestroyFixtures(false);
    DestroyOwnBody();
    return;
  }
  Rigidbody2D* rb = nullptr;
  if (parked) {
    // Parked only with the body of its own object (CanPark), which is still the one it
    // belongs to: no search up the hierarchy on the way back from a pool.
    rb = attachedBody;
    Unpark(w);
  } else {
    rb = GetGameObject()->GetComponentInParent<Rigidbody2D>();
  }
  b2Body* target = nullptr;
  if (rb) {
    if (ownBody) {
      DestroyFixtures(false);
      DestroyOwnBody();
    }
    target = isTrigger && rb->BodyType() != RigidbodyType2D::Dynamic ? rb->EnsureCarrier() : rb->EnsureBody();
  } else {
    // Without a body: static, or a dynamic twin without gravity for a trigger so that it
    // also meets static colliders.
    b2BodyType kind = isTrigger ? b2_dynamicBody : b2_staticBody;
    if (ownBody && ownBody->GetType() != kind) {
      DestroyFixtures(false);
      DestroyOwnBody();
    }
    if (!ownBody) {
      Vector2 p;
      float a;
      ReadPose(GetTransform(), p, a);
      b2BodyDef d;
      d.type = kind;
      d.position = ToB2(p);
      d.angle = a * mathf::Deg2Rad;
      d.gravityScale = 0.0f;
      d.allowSleep = kind == b2_staticBody;
      ownBody = w.world.CreateBody(&d);
      ownSyncedPosition = p;
      ownSyncedAngle = a;
      ownPoseSeen = SeenNow(p, a);
    }
    target = ownBody;
  }
  if (!target) {
    DestroyFixtures(false);
    return;
  }
  Placement place = ComputePlacement(rb);
  if (IsBuilt() && home == target && attachedBody == rb && !NeedsRebuild(place)) return;

  // Scratch kept by the world: pooled objects rebuild their shapes without allocating.
  std::vector<Piece>& pieces = w.scratchPieces;
  pieces.clear();
  BuildPieces(pieces);
  // Into the body's frame: offset, scale, placement. Unusable pieces are left without size.
  auto toBody = [&](Vector2 local) {
    Vector2 q{(local.x + offset.x) * place.scale.x, (local.y + offset.y) * place.scale.y};
    return Rotate(q, place.angle) + place.position;
  };
  bool mirrored = place.scale.x * place.scale.y < 0.0f;
  std::array<b2Vec2, b2_maxPolygonVertices> pts{};
  int skipped = 0;
  for (Piece& piece : pieces) {
    if (piece.circle) {
      piece.center = toBody(piece.center);
      piece.radius *= std::max(std::fabs(place.scale.x), std::fabs(place.scale.y));
      if (!(piece.radius > b2_linearSlop * 0.5f)) {
        piece.radius = 0.0f;
        ++skipped;
      }
    } else {
      int n = std::min(piece.count, b2_maxPolygonVertices);
      for (int i = 0; i < n; ++i) {
        auto k = static_cast<std::size_t>(i);
        piece.points[k] = toBody(piece.points[k]);
      }
      if (mirrored) std::reverse(piece.points.begin(), piece.points.begin() + n);
      for (int i = 0; i < n; ++i) pts[static_cast<std::size_t>(i)] = ToB2(piece.points[static_cast<std::size_t>(i)]);
      piece.count = UsablePolygon(pts.data(), n) ? n : 0;
      if (piece.count == 0) ++skipped;
    }
  }
  // Only the geometry changed (a scale flip, an offset): reshape the fixtures in place, so
  // touching contacts carry on instead of ending and beginning again.
  bool sameHome = IsBuilt() && home == target && attachedBody == rb && builtTrigger == isTrigger && !Rehomed();
  if (sameHome && Reshape(pieces)) {
    builtPlacement = place;
    shapeDirty = false;
    return;
  }

  DestroyFixtures(false);
  b2FixtureDef fd;
  fd.friction = friction;
  fd.restitution = bounciness;
  fd.isSensor = isTrigger;
  // Mass comes from the Rigidbody2D; density only places the centre of mass.
  bool onBody = rb && target == rb->body;
  fd.density = onBody ? 1.0f : 0.0f;
  fd.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  for (const Piece& piece : pieces) {
    if (piece.circle) {
      if (piece.radius <= 0.0f) continue;
      b2CircleShape circle;
      circle.m_p = ToB2(piece.center);
      circle.m_radius = piece.radius;
      fd.shape = &circle;
      fixtures.push_back(target->CreateFixture(&fd));
    } else {
      if (piece.count == 0) continue;
      for (int i = 0; i < piece.count; ++i) pts[static_cast<std::size_t>(i)] = ToB2(piece.points[static_cast<std::size_t>(i)]);
      b2PolygonShape poly;
      poly.Set(pts.data(), piece.count);
      fd.shape = &poly;
      fixtures.push_back(target->CreateFixture(&fd));
    }
  }
  w.shapesBuilt += static_cast<long long>(fixtures.size());
  if (skipped > 0 && fixtures.empty())
    Log::Warning("Physics2D: collider on '" + GetGameObject()->Name() + "' is too small or degenerate; it builds nothing");
  home = target;
  attachedBody = rb;
  builtPlacement = place;
  builtTrigger = isTrigger;
  builtParent = GetGameObject()->Parent();
  builtLayer = std::clamp(GetGameObject()->Layer(), 0, Physics2D::kLayerCount - 1);
  shapeDirty = false;
  if (fixtures.empty()) {
    home = nullptr;
    attachedBody = nullptr;
    return;
  }
  PhysicsWorld::Impl::ListAdd(w.colliders, this);
  if (rb) {
    rb->attached.push_back(this);
    if (onBody) rb->ApplyMass();
  }
}

bool Collider2D::Reshape(const std::vector<Piece>& pieces) {
  std::size_t usable = 0;
  for (const Piece& p : pieces) usable += (p.circle ? p.radius > 0.0f : p.count > 0) ? 1 : 0;
  if (usable != fixtures.size()) return false;
  std::size_t f = 0;
  for (const Piece& p : pieces) {
    if (p.circle ? p.radius <= 0.0f : p.count == 0) continue;
    b2Shape::Type want = p.circle ? b2Shape::e_circle : b2Shape::e_polygon;
    if (fixtures[f++]->GetType() != want) return false;
  }
  f = 0;
  std::array<b2Vec2, b2_maxPolygonVertices> pts{};
  for (const Piece& p : pieces) {
    if (p.circle ? p.radius <= 0.0f : p.count == 0) continue;
    b2Shape* shape = fixtures[f++]->GetShape();
    if (p.circle) {
      auto* c = static_cast<b2CircleShape*>(shape);
      c->m_p = ToB2(p.center);
      c->m_radius = p.radius;
    } else {
      for (int i = 0; i < p.count; ++i) pts[static_cast<std::size_t>(i)] = ToB2(p.points[static_cast<std::size_t>(i)]);
      static_cast<b2PolygonShape*>(shape)->Set(pts.data(), p.count);
    }
  }
  // Refits the broad-phase boxes to the new shapes.
  home->SetTransform(home->GetPosition(), home->GetAngle());
  if (attachedBody && home == attachedBody->body) attachedBody->ApplyMass();
  return true;
}

bool Collider2D::CanPark() const {
  // Only the sole collider of a body that goes off with it (same object, no trigger twin):
  // disabling the body then ends exactly this collider's contacts, as destroying did.
  const Rigidbody2D* rb = attachedBody;
  return !fixtures.empty() && rb && rb->body && home == rb->body && !rb->carrier && rb->parked == nullptr &&
         rb->GetGameObject() == GetGameObject() && !rb->InPlay() && rb->attached.size() == 1 &&
         rb->attached.front() == this;
}

void Collider2D::OnEnable() {
  // A pooled copy's collider coming back with its body: unparked as Sync would, without
  // the queue. Only called while enabled and active.
  if (parked && !syncQueued && UnparksAsIs() && attachedBody->owner->IdleForSync()) {
    inScene = true;
    Unpark(*attachedBody->owner);
    return;
  }
  PhysicsComponent::OnEnable();
}

void Collider2D::OnDisable() {
  if (!parked && !syncQueued && CanPark() && attachedBody->owner->IdleForSync()) {
    inScene = false;
    Park(*attachedBody->owner);
    return;
  }
  PhysicsComponent::OnDisable();
}

bool Collider2D::UnparksAsIs() {
  // What Sync checks on the way back of a parked collider, with the body it rests on
  // (parked only on the body of its own object, so that is the one it belongs to).
  const Rigidbody2D* rb = attachedBody;
  if (!rb || !rb->body || home != rb->body || ownBody || fixtures.empty()) return false;
  if (isTrigger && rb->BodyType() != RigidbodyType2D::Dynamic) return false;  // it would move to the twin
  // Placement computed only when the transform's stamps say it may have changed.
  AboveStamps above;
  return !NeedsRebuild(above);
}

void Collider2D::Park(PhysicsWorld::Impl& w) {
  Rigidbody2D* rb = attachedBody;
  rb->SwitchBody(false);  // its body is `home`: contacts end now, as when the fixtures went
  PhysicsWorld::Impl::ListRemove(w.colliders, this);
  rb->attached.clear();
  rb->parked = this;
  parked = true;
}

void Collider2D::Unpark(PhysicsWorld::Impl& w) {
  parked = false;
  attachedBody->parked = nullptr;
  attachedBody->attached.push_back(this);
  builtLayer = std::clamp(GetGameObject()->Layer(), 0, Physics2D::kLayerCount - 1);
  PhysicsWorld::Impl::ListAdd(w.colliders, this);
}

void Collider2D::DestroyFixtures(bool dying) {
  PhysicsWorld* pw = PhysicsWorld::TryGet();
  if (!pw) return;
  auto& w = pw->Internal();
  if (parked) {
    parked = false;
    if (attachedBody && attachedBody->parked == this) attachedBody->parked = nullptr;
  }
  if (!fixtures.empty()) {
    for (b2Fixture* f : fixtures) {
      if (dying) {
        // Nothing may name a dying collider: contacts that end with it stay silent.
        f->GetUserData().pointer = 0;
        if (home != ownBody) w.doomedFixtures.emplace_back(home, f);
      } else {
        home->DestroyFixture(f);
      }
    }
    fixtures.clear();
    PhysicsWorld::Impl::ListRemove(w.colliders, this);
  }
  if (attachedBody) {
    Rigidbody2D* rb = attachedBody;
    attachedBody = nullptr;
    rb->Detach(this);
    if (!dying && rb->IsAlive()) rb->ApplyMass();
  }
  home = nullptr;
}

void Collider2D::DestroyOwnBody() {
  if (!ownBody) return;
  PhysicsWorld* pw = PhysicsWorld::TryGet();
  if (!pw) return;
  auto& w = pw->Internal();
  if (w.CanTouch() && w.doomedFixtures.empty())
    w.world.DestroyBody(ownBody);
  else
    w.doomedBodies.push_back(ownBody);
  ownBody = nullptr;
}

void Collider2D::HomeLost() {
  // The body goes and takes the fixtures with it.
  for (b2Fixture* f : fixtures) f->GetUserData().pointer = 0;
  fixtures.clear();
  parked = false;
  if (PhysicsWorld* pw = PhysicsWorld::TryGet()) {
    auto& w = pw->Internal();
    PhysicsWorld::Impl::ListRemove(w.colliders, this);
    w.ForgetCollider(this);
  }
  home = nullptr;
  attachedBody = nullptr;
  shapeDirty = true;
}

// ---- shapes ----------------------------------------------------------------------------

void BoxCollider2D::SetSize(Vector2 value) {
  value = {std::max(0.0f, value.x), std::max(0.0f, value.y)};
  if (value == size) return;
  size = value;
  ShapeChanged();
}

void BoxCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("size", size);
  if (v.Reading() && (size.x < 0.0f || size.y < 0.0f)) v.Fail("size", "must not be negative");
}

void BoxCollider2D::BuildPieces(std::vector<Piece>& out) const {
  Piece p;
  float hx = size.x * 0.5f, hy = size.y * 0.5f;
  p.count = 4;
  p.points[0] = {-hx, -hy};
  p.points[1] = {hx, -hy};
  p.points[2] = {hx, hy};
  p.points[3] = {-hx, hy};
  out.push_back(p);
}

void CircleCollider2D::SetRadius(float value) {
  value = std::max(0.0f, value);
  if (value == radius) return;
  radius = value;
  ShapeChanged();
}

void CircleCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("radius", radius);
  if (v.Reading() && radius < 0.0f) v.Fail("radius", "must not be negative");
}

void CircleCollider2D::BuildPieces(std::vector<Piece>& out) const {
  Piece p;
  p.circle = true;
  p.radius = radius;
  out.push_back(p);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> value) {
  points = std::move(value);
  ShapeChanged();
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v("points", points);
}

void PolygonCollider2D::BuildPieces(std::vector<Piece>& out) const {
  // Drop repeated points, then make the outline counter-clockwise.
  std::vector<Vector2> p;
  for (Vector2 v : points)
    if (p.empty() || (v - p.back()).SqrMagnitude() > 1e-10f) p.push_back(v);
  while (p.size() > 1 && (p.front() - p.back()).SqrMagnitude() <= 1e-10f) p.pop_back();
  if (p.size() < 3) return;
  if (SignedArea(p) < 0.0f) std::reverse(p.begin(), p.end());

  bool convex = true;
  for (std::size_t i = 0, n = p.size(); i < n && convex; ++i)
    convex = Cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) >= 0.0f;
  if (convex && p.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
    Piece piece;
    piece.count = static_cast<int>(p.size());
    std::copy(p.begin(), p.end(), piece.points.begin());
    out.push_back(piece);
    return;
  }
  // Ear clipping into triangles: enough for the outlines designers draw.
  std::vector<Vector2> rest = p;
  int guard = static_cast<int>(rest.size()) * static_cast<int>(rest.size());
  while (rest.size() > 3 && guard-- > 0) {
    std::size_t n = rest.size();
    bool clipped = false;
    for (std::size_t i = 0; i < n; ++i) {
      Vector2 a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
      if (Cross(b - a, c - b) <= 0.0f) continue;  // reflex or straight
      bool empty = true;
      for (std::size_t k = 0; k < n && empty; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        if (InsideTriangle(rest[k], a, b, c)) empty = false;
      }
      if (!empty) continue;
      Piece tri;
      tri.count = 3;
      tri.points[0] = a;
      tri.points[1] = b;
      tri.points[2] = c;
      out.push_back(tri);
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // self-crossing outline: keep what was cut
  }
  if (rest.size() == 3 && SignedArea(rest) > 0.0f) {
    Piece tri;
    tri.count = 3;
    std::copy(rest.begin(), rest.end(), tri.points.begin());
    out.push_back(tri);
  }
}

}  // namespace engine
