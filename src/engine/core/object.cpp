/*
 * Implements the runtime side of the object tree: who owns whom, when lifecycle hooks fire, and
 * how local placement becomes world placement. Parents own children and objects own components
 * through unique_ptr, while liveness cells let outside references notice a deletion. World
 * matrices are computed lazily by walking up to the root, and placement changes push dirty marks
 * down. Attaching, reparenting and switching objects on or off all end in the same pattern: update
 * links and flags first, then run hooks, since a hook may change the tree again. The scene keeps
 * the update lists, the Start queue and the deferred destruction.
 */
#include "engine/core/object.h"

#include "engine/core/block_pool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"

namespace engine {

// ---- Object ------------------------------------------------------------------------

Object::Object() : instanceId(Runtime::Current().NextInstanceId()), life(std::make_shared<ObjectLife>()) {}

// Each Ref to this object shares the cell, so from here on its Get() returns null instead of a
// dangling pointer.
Object::~Object() { life->alive = false; }

Component::~Component() = default;

// ---- Behaviour ---------------------------------------------------------------------

Behaviour::~Behaviour() {
  for (auto& r : routines) r->Cancel();
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled && GetGameObject() && GetGameObject()->ActiveInHierarchy() && IsAlive();
}

void Behaviour::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  GameObject* go = GetGameObject();
  // Without an active, awoken object only the flag is stored; RunActivate reads it later and does
  // the registering then.
  if (!go || !go->ActiveInHierarchy() || !awoken) return;
  Scene* s = go->GetScene();
  if (value) {
    s->Register(this);
    OnEnable();
    // Queued only while Start has not run, so switching off and on again repeats OnEnable but not
    // Start.
    if (!started) s->QueueStart(this);
  } else if (registered) {
    // Running routines are left alone here; only deactivating the object stops them, in
    // RunDeactivate.
    s->Unregister(this);
    OnDisable();
  }
}

void Behaviour::StopAllCoroutines() {
  if (routines.empty()) return;
  // A copy (cancelling may start or stop others), from recycled blocks: pooled objects
  // stop their routines every time they go back.
  RoutineList copy(routines.begin(), routines.end());
  for (auto& r : copy) r->Cancel();
}

// ---- Transform ---------------------------------------------------------------------

Affine2D Affine2D::operator*(const Affine2D& o) const {
  // Applies `o` first, then this, so a world matrix is parent * local. With a parent turned 90
  // degrees at x 10 (a=0, b=1, c=-1, d=0, tx=10) and a child at (2, 0), the result is placed at
  // (10, 2). Depths simply add.
  Affine2D r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  r.z = z + o.z;
  return r;
}

Affine2D Affine2D::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return Affine2D{};  // degenerate (zero scale): identity
  float id = 1.0f / det;
  Affine2D r;
  r.a = d * id;
  r.b = -b * id;
  r.c = -c * id;
  r.d = a * id;
  // The translation is undone after the linear part, so it goes through the inverted coefficients:
  // scale 2 with tx 6 gives a = 0.5 and tx = -3.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  r.z = -z;
  return r;
}

Affine2D Transform::LocalMatrix() const {
  auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  // The cache is checked by comparing values, not by a flag the setters clear, because Fields()
  // lets a visitor write the angles and scale directly.
  if (!linearValid || !same(linearEuler, localEuler) || !same(linearScale, localScale)) {
    float rz = localEuler.z * mathf::Deg2Rad;
    float cz = std::cos(rz), sz = std::sin(rz);
    // X and Y rotations are seen edge-on: they shrink the other axis.
    float sx = localScale.x * std::cos(localEuler.y * mathf::Deg2Rad);
    // A 180-degree Y rotation gives cos = -1, so sx changes sign and the object is mirrored; 90
    // degrees flattens it to almost nothing.
    float sy = localScale.y * std::cos(localEuler.x * mathf::Deg2Rad);
    la = cz * sx;
    lb = sz * sx;
    lc = -sz * sy;
    ld = cz * sy;
    linearEuler = localEuler;
    linearScale = localScale;
    linearValid = true;
  }
  Affine2D m;
  m.a = la;
  m.b = lb;
  m.c = lc;
  m.d = ld;
  m.tx = localPosition.x;
  m.ty = localPosition.y;
  m.z = localPosition.z;
  return m;
}

Affine2D Transform::WorldMatrix() const {
  // Two ways to be stale: worldDirty covers changes marked through the tree, the epoch covers
  // Changed(), which invalidates every transform without visiting any.
  if (!worldDirty && worldEpoch == epoch) return world;
  Transform* p = Parent();
  // The recursion refreshes the ancestors before this one is marked clean. That keeps the rule
  // MarkWorldDirty relies on: below a dirty transform everything is dirty too.
  world = p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
  worldEpoch = epoch;
  worldDirty = false;
  inverseValid = false;
  return world;
}

// The reference points into this transform's cache, so a later call after a placement change
// overwrites what it refers to.
const Affine2D& Transform::WorldInverse() const {
  (void)WorldMatrix();  // brings `world` up to date
  if (!inverseValid) {
    worldInverse = world.Inverse();
    inverseValid = true;
  }
  return worldInverse;
}

// Leaves out this transform's own stamp, and starts from changedStamp so that Changed() counts as
// a move even for a root.
std::uint64_t Transform::AboveStamp() const {
  std::uint64_t newest = changedStamp;
  for (const Transform* p = Parent(); p; p = p->Parent()) newest = std::max(newest, p->placementStamp);
  return newest;
}

// Marks this one unconditionally, but children go through MarkWorldDirty, which stops at those
// already dirty. Repeated moves between two reads therefore cost one walk.
void Transform::MarkSubtreeDirty() {
  worldDirty = true;
  if (GameObject* go = GetGameObject())
    for (auto& ch : go->Children()) ch->GetTransform()->MarkWorldDirty();
}

Vector3 Transform::Position() const {
  Affine2D m = WorldMatrix();
  return {m.tx, m.ty, m.z};
}

void Transform::SetPosition(Vector3 p) {
  Transform* parent = Parent();
  if (!parent) {
    SetLocalPosition(p);
    return;
  }
  const Affine2D& inv = parent->WorldInverse();
  Vector2 l = inv.Apply({p.x, p.y});
  // inv.z is the parent's negated world depth: p.z 5 under a parent at depth 3 becomes local 2.
  // Under a zero-scale parent the inverse is the identity, and the world values are stored as
  // local ones.
  SetLocalPosition({l.x, l.y, p.z + inv.z});
}

Vector3 Transform::EulerAngles() const {
  Vector3 e = localEuler;
  // Only z accumulates; x and y are returned as the local values.
  for (Transform* p = Parent(); p; p = p->Parent()) e.z += p->localEuler.z;
  return e;
}

void Transform::SetEulerAngles(Vector3 e) {
  float parentZ = 0.0f;
  for (Transform* p = Parent(); p; p = p->Parent()) parentZ += p->localEuler.z;
  // Subtracts what EulerAngles() will add back: a world z of 90 under parents of 30 and 15 stores
  // 45. Nothing is wrapped to a 0-360 range.
  SetLocalEulerAngles({e.x, e.y, e.z - parentZ});
}

Vector3 Transform::LossyScale() const {
  Vector3 s = localScale;
  // A per-axis product up the chain that takes no account of rotations between the levels.
  for (Transform* p = Parent(); p; p = p->Parent()) s = Vector3::Scale(s, p->localScale);
  return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Affine2D m = WorldMatrix();
  Vector2 w = m.Apply({local.x, local.y});
  return {w.x, w.y, m.z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Affine2D& inv = WorldInverse();
  Vector2 l = inv.Apply({world.x, world.y});
  return {l.x, l.y, world.z + inv.z};
}

// Built from the summed z angle alone, so the length is 1 whatever the scale; 90 degrees gives (0,
// 1).
Vector2 Transform::Right() const {
  float a = EulerAngles().z * mathf::Deg2Rad;
  return {std::cos(a), std::sin(a)};
}

Vector2 Transform::Up() const {
  float a = EulerAngles().z * mathf::Deg2Rad;
  return {-std::sin(a), std::cos(a)};
}

int Transform::ChildCount() const { return static_cast<int>(GetGameObject()->Children().size()); }

Transform* Transform::GetChild(int index) const {
  auto& ch = GetGameObject()->Children();
  assert(index >= 0 && index < static_cast<int>(ch.size()) && "Transform::GetChild: index out of range");
  return ch[static_cast<std::size_t>(index)]->GetTransform();
}

// Takes the first living child that matches at each level and never backs up: if two siblings are
// called A and only the second holds B, "A/B" is null. An empty path returns this transform, and a
// trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& ch : cur->GetGameObject()->Children())
      if (ch->IsAlive() && ch->Name() == part) {
        next = ch->GetTransform();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  GameObject* go = GetGameObject();
  // Roots have no parent list, so their position comes from the scene; the object needs one or the
  // other.
  const auto& list = go->Parent() ? go->Parent()->Children() : go->GetScene()->Roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == go) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = GetGameObject();
  GameObject* p = go->Parent();
  if (!p) return;  // roots keep their order
  auto& list = p->children;
  int cur = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  // Taking the pointer out first keeps the object alive while its emptied slot is erased.
  auto item = std::move(list[static_cast<std::size_t>(cur)]);
  list.erase(list.begin() + cur);
  // `index` is the final position, counted after the removal: moving A to 2 in [A, B, C] leaves
  // [B, C], then gives [B, C, A].
  list.insert(list.begin() + index, std::move(item));
}

// The huge index is clamped to the last slot.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as its own ancestor, which is how SetParent's cycle check also catches
// parenting to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->Parent())
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* go = GetGameObject();
  GameObject* target = newParent ? newParent->GetGameObject() : nullptr;
  // Same parent: nothing changes, sibling order included.
  if (target == go->Parent()) return;
  assert(!(newParent && newParent->IsChildOf(this)) && "Transform::SetParent: would make a cycle");
  // World values and activity must be read before the links change, as all of them are worked out
  // through the current parent.
  Vector3 worldPos = Position();
  Vector3 worldEuler = EulerAngles();
  Vector3 worldScale = LossyScale();
  bool wasActive = go->ActiveInHierarchy();

  // Holds the object between the two owners; without it, erasing the old slot would delete the
  // object.
  std::unique_ptr<GameObject> owned;
  if (GameObject* old = go->Parent()) {
    auto& list = old->children;
    auto it = std::find_if(list.begin(), list.end(), [go](auto& p) { return p.get() == go; });
    owned = std::move(*it);
    list.erase(it);
  } else if (go->GetScene()) {
    owned = go->GetScene()->DetachRoot(go);
  } else {
    // A detached root is owned by whoever made it; parenting it is AdoptIntoScene's job.
    assert(false && "Transform::SetParent: use GameObject::AdoptIntoScene for detached objects");
    return;
  }
  Scene* scene = go->GetScene();
  // Tells a RunActivate further up the call stack to check the hierarchy again.
  ++GameObject::activityChanges;
  go->parent = target;
  // The local values may stay the same, yet the object is placed anew, so stamp readers have to
  // see a change.
  StampAll();
  MarkSubtreeDirty();
  if (target) {
    target->children.push_back(std::move(owned));
    GameObject::SetSceneRecursive(*go, target->GetScene());
  } else {
    scene->AddRoot(std::move(owned));
  }
  if (worldPositionStays) {
    // The setters now convert through the new parent, so they must come after the relinking.
    SetPosition(worldPos);
    SetEulerAngles(worldEuler);
    Vector3 ps = newParent ? newParent->LossyScale() : Vector3::One();
    // World scale 3 under a parent of 2 becomes 1.5; a near-zero parent scale would blow up the
    // quotient, so the value is kept undivided.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
    SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  // Last, so that hooks see the finished tree and placement.
  go->ActivationChanged(wasActive);
}

// The visitor gets the fields themselves and bypasses the setters, so the stamps and dirty marks
// follow by hand, even if the visitor only read.
void Transform::Fields(FieldVisitor& v) {
  v("position", localPosition);
  v("rotation", localEuler);
  v("scale", localScale);
  StampAll();
  MarkSubtreeDirty();  // read from a template or scene
}

// ---- GameObject --------------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)) {}

// The Transform was attached first, so it is destroyed last.
GameObject::~GameObject() {
  // Children first, then components in reverse order of adding.
  children.clear();
  while (!components.empty()) components.pop_back();
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
  go->Attach(std::make_unique<Transform>());
  // The Transform is always component 0, attached before anyone else can add one.
  go->transform = static_cast<Transform*>(go->components.front().get());
  return go;
}

GameObject* GameObject::Create(std::string name) {
  return AdoptIntoScene(CreateDetached(std::move(name)), Runtime::Current().GetScene(), nullptr);
}

GameObject* GameObject::AdoptIntoScene(std::unique_ptr<GameObject> detached, Scene& scene, Transform* parent) {
  assert(detached && !detached->scene && "AdoptIntoScene: the object is already in a scene");
  // With a parent, the object joins the parent's scene and `scene` is not used.
  if (parent) return parent->GetGameObject()->AddChild(std::move(detached));
  GameObject* go = scene.AddRoot(std::move(detached));
  if (go->ActiveInHierarchy()) go->RunActivate();
  return go;
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
  assert(child && !child->scene && !child->parent && "AddChild: the child must be detached");
  GameObject* go = child.get();
  go->parent = this;
  go->transform->StampAll();
  go->transform->MarkSubtreeDirty();
  children.push_back(std::move(child));
  // In a template `scene` is null, so the child stays inactive and no hooks run.
  SetSceneRecursive(*go, scene);
  if (go->ActiveInHierarchy()) go->RunActivate();
  return go;
}

void GameObject::SetSceneRecursive(GameObject& g, Scene* s) {
  ++activityChanges;
  g.scene = s;
  for (auto& ch : g.children) SetSceneRecursive(*ch, s);
}

bool GameObject::ActiveInHierarchy() const {
  if (!scene) return false;
  for (const GameObject* g = this; g; g = g->parent)
    if (!g->activeSelf) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf == value) return;
  // One walk up answers for before and after: only this object's own switch changes.
  bool above = scene != nullptr;
  // Stops at the first inactive ancestor.
  for (const GameObject* g = parent; g && above; g = g->parent) above = g->activeSelf;
  const bool was = above && activeSelf;
  activeSelf = value;
  ++activityChanges;
  // Under an inactive parent both sides are false: the flag is stored, and the hooks wait until
  // the parent is switched on.
  if (was == (above && value)) return;
  if (value)
    RunActivate();
  else
    RunDeactivate();
}

void GameObject::ActivationChanged(bool wasActive) {
  bool now = ActiveInHierarchy();
  if (wasActive == now) return;
  if (now)
    RunActivate();
  else
    RunDeactivate();
}

void GameObject::RunActivate() {
  // A copy of the cell, because a hook may delete this object and `life->alive` must still be
  // readable afterwards.
  auto life = Life();
  bool checked = false;
  std::uint64_t seen = 0;
  // By index with the size read anew, since Awake or OnEnable may add components and reallocate
  // the vector. Those were already activated by Attach, and the awoken and registered flags keep
  // them from running twice.
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c->IsAlive()) continue;
    auto* b = c->AsBehaviour();
    if (!c->awoken) {
      // Set before the call, so a nested activation from inside Awake does not run it again.
      c->awoken = true;
      if (b) b->Awake();
    }
    // A hook deactivated or destroyed us; the walk up the hierarchy only when a hook could have.
    if (!checked || seen != activityChanges) {
      // Liveness comes first: the hierarchy walk reads members, which a deleted object no longer
      // has.
      if (!life->alive || !ActiveInHierarchy()) return;
      checked = true;
      seen = activityChanges;
    }
    // Awake may have disabled or destroyed the behaviour, or registered it already by toggling its
    // enabled flag.
    if (b && b->enabled && !b->registered && b->IsAlive()) {
      scene->Register(b);
      b->OnEnable();
      if (!b->started) scene->QueueStart(b);
    }
  }
  // Parents wake before children. A child switched off itself is skipped with its whole subtree.
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->activeSelf) children[i]->RunActivate();
}

void GameObject::RunDeactivate() {
  for (std::size_t i = 0; i < components.size(); ++i) {
    auto* b = components[i]->AsBehaviour();
    if (!b) continue;
    // Comes before the registered check, so a disabled behaviour loses its routines too.
    if (!b->routines.empty()) b->StopAllCoroutines();
    // Only registered behaviours get OnDisable, which pairs it with an earlier OnEnable. The
    // awoken flag stays set, so reactivating does not repeat Awake.
    if (b->registered) {
      scene->Unregister(b);
      b->OnDisable();
    }
  }
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->activeSelf) children[i]->RunDeactivate();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject = this;
  // Cached so that Component::As can compare a plain pointer; a component that has not been
  // attached still has a null key.
  raw->classKey = raw->ClassKey();
  components.push_back(std::move(c));
  ++componentsVersion;
  // Runs in templates as well, before the activity check, unlike the lifecycle hooks below.
  raw->OnAttached();
  if (!ActiveInHierarchy()) return;
  raw->awoken = true;
  auto* b = raw->AsBehaviour();
  if (!b) return;
  b->Awake();
  // Everything is tested again because Awake may have disabled or destroyed the behaviour,
  // deactivated the object or registered the behaviour itself.
  if (b->enabled && b->IsAlive() && ActiveInHierarchy() && !b->registered) {
    scene->Register(b);
    b->OnEnable();
    if (!b->started) scene->QueueStart(b);
  }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  auto c = ComponentRegistry::Create(typeName);
  // Unknown type name: nothing is attached.
  if (!c) return nullptr;
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

// ---- free functions ----------------------------------------------------------------

void Destroy(GameObject* object) {
  // The pending test makes a second Destroy in the same frame do nothing.
  if (!object || !object->IsAlive() || object->IsDestroyPending()) return;
  if (!object->GetScene()) {
    Log::Error("Destroy: the object is not in a scene (a template?); its owner deletes it");
    return;
  }
  object->GetScene()->QueueDestroy(object);
}

void Destroy(Component* component) {
  if (!component || !component->IsAlive() || !component->GetGameObject()) return;
  assert(!dynamic_cast<Transform*>(component) && "Destroy: a Transform goes with its object");
  // A component of a template is silently left in place.
  if (Scene* s = component->GetGameObject()->GetScene()) s->QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
  if (!object || !object->IsAlive() || !object->GetScene()) return;
  object->GetScene()->DestroyNow(object);
}

GameObject* FindObjectByName(std::string_view name) {
  return Runtime::Current().GetScene().FindByName(name);
}

std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  // The lambda receives itself as an argument in order to recurse. Results come out parents first,
  // in sibling order.
  auto walk = [&](auto& self, GameObject& g) -> void {
    // An inactive object ends the walk for its whole subtree, so nothing below it is reported.
    if (!g.IsAlive() || !g.ActiveInHierarchy()) return;
    if (g.Tag() == tag) out.push_back(&g);
    for (auto& ch : g.Children()) self(self, *ch);
  };
  for (auto& r : Runtime::Current().GetScene().Roots()) walk(walk, *r);
  return out;
}

}  // namespace engine
