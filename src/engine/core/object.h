// Scene objects, components and transforms: the object model every layer builds on.
//   GameObject* go = GameObject::Create("Pinata");
//   auto* body = go->AddComponent<Rigidbody2D>();
//   go->GetTransform()->SetParent(arena->GetTransform());
//   engine::Destroy(go);  // at the end of the frame
// Lifecycle per component: Awake when its object is first active in the scene, OnEnable,
// Start before its first Update, Update/LateUpdate/FixedUpdate while enabled and active,
// OnDisable, OnDestroy. Objects outside any scene (templates) run no lifecycle at all.
// Does not do: 3D rotation. X and Y rotations only foreshorten (seen edge-on by the 2D
// camera), so a 180-degree Y rotation mirrors an object.
//
// Sections: Object and Ref - Component/Behaviour - Transform - GameObject - free functions.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class Behaviour;
class Transform;
class Scene;
class FieldVisitor;
class Collider2D;
struct Collision2D;
struct RoutineState;

// ---- Object and Ref ----------------------------------------------------------------

// Shared liveness cell: `Ref<T>` keeps it, so it outlives the object it describes.
struct ObjectLife {
  bool alive = true;
};

// Anything with an instance id and a liveness that references can test.
class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] int InstanceId() const { return instanceId; }
  [[nodiscard]] bool IsAlive() const { return life->alive; }
  [[nodiscard]] const std::shared_ptr<ObjectLife>& Life() const { return life; }

 protected:
  Object();

 private:
  friend class Scene;
  friend class GameObject;
  int instanceId;
  std::shared_ptr<ObjectLife> life;
};

// Weak reference: reads as absent once its target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: lets `ref = nullptr` read naturally
  Ref(T* target) { Reset(target); }  // NOLINT: implicit from a raw pointer, like the engine's fields
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr(other.Raw()), life(other.LifeCell()) {}  // NOLINT

  void Reset(T* target = nullptr) {
    ptr = target;
    life = target ? static_cast<const Object*>(target)->Life() : nullptr;
  }
  [[nodiscard]] T* Get() const { return life && life->alive ? ptr : nullptr; }
  T* operator->() const {
    T* p = Get();
    assert(p && "Ref: dereferenced an absent or destroyed object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

  // For the field system: the raw pointer even when dead, and the liveness cell.
  [[nodiscard]] T* Raw() const { return ptr; }
  [[nodiscard]] const std::shared_ptr<ObjectLife>& LifeCell() const { return life; }

 private:
  T* ptr = nullptr;
  std::shared_ptr<ObjectLife> life;
};

// ---- Component and Behaviour -------------------------------------------------------

// Engine base classes looked up on hot paths, marked on their instances so that finding
// one needs no dynamic_cast.
enum class ComponentKind : std::uint8_t { Graphic = 1, LayoutGroup = 2, Collider2D = 4, Renderer = 8 };

class Component : public Object {
 public:
  ~Component() override;

  [[nodiscard]] GameObject* GetGameObject() const { return gameObject; }
  [[nodiscard]] Transform* GetTransform() const;
  // The registered type name ("Weapon"); used by templates, scenes and the inspector.
  [[nodiscard]] virtual std::string_view TypeName() const = 0;
  // Designer fields, declared once: loading, cloning and the inspector go through here.
  virtual void Fields(FieldVisitor&) {}

  template <class T>
  [[nodiscard]] T* GetComponent() const;

  // This component as a behaviour, or null; cheaper than a dynamic_cast on hot paths.
  [[nodiscard]] Behaviour* AsBehaviour() const { return behaviour; }

  // Identity of the concrete class: the address of its kTypeName (PINATA_TYPE).
  [[nodiscard]] virtual const void* ClassKey() const { return nullptr; }
  [[nodiscard]] bool HasKind(ComponentKind k) const { return (kinds & static_cast<std::uint8_t>(k)) != 0; }

  // `c` as a T, or null. A final class with its own PINATA_TYPE is a pointer compare, an
  // engine base with a kind bit a mask test; anything else a dynamic_cast. UI drawing
  // and physics ask this thousands of times a frame.
  template <class T>
  [[nodiscard]] static T* As(Component* c);

 protected:
  Component() = default;
  // Engine components that need to know when they join an object (transforms, bodies).
  virtual void OnAttached() {}
  // Engine base classes mark their instances (see ComponentKind).
  void AddKind(ComponentKind k) { kinds |= static_cast<std::uint8_t>(k); }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Behaviour;
  GameObject* gameObject = nullptr;
  Behaviour* behaviour = nullptr;  // set by Behaviour's constructor
  const void* classKey = nullptr;  // ClassKey(), cached when attached
  std::uint8_t kinds = 0;
  bool awoken = false;
};

namespace detail {
template <class T>
concept OwnClassKey = std::is_final_v<T> && requires { T::kTypeName; } &&
                      std::is_same_v<decltype(&T::ClassKey), const void* (T::*)() const>;
template <class T>
concept OwnKind = requires {
  T::kKind;
  typename T::KindOwner;
} && std::is_same_v<typename T::KindOwner, T>;
}  // namespace detail

template <class T>
T* Component::As(Component* c) {
  if constexpr (detail::OwnClassKey<T>) {
    return c->classKey == static_cast<const void*>(&T::kTypeName) ? static_cast<T*>(c) : nullptr;
  } else if constexpr (detail::OwnKind<T>) {
    return c->HasKind(T::kKind) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

// Declares the type name of a component or asset class; put it in the class body.
#define PINATA_TYPE(Name)                                                         \
 public:                                                                          \
  static constexpr std::string_view kTypeName = #Name;                            \
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }  \
  [[nodiscard]] const void* ClassKey() const override { return &kTypeName; }      \
                                                                                  \
 private:

// A component with per-frame hooks and an enabled flag; routines run on behaviours.
class Behaviour : public Component {
 public:
  Behaviour() { behaviour = this; }
  ~Behaviour() override;

  [[nodiscard]] bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled and its object active in the scene.
  [[nodiscard]] bool IsActiveAndEnabled() const;
  [[nodiscard]] bool Started() const { return started; }

  // Lifecycle hooks; all optional. The per-frame ones (Update, LateUpdate, FixedUpdate)
  // are below: private here, so that an override never calls the empty base.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics contacts, dispatched after each fixed step (never inside the solver).
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  // Immediate-mode debug drawing while the debug overlay shows.
  virtual void OnGUI() {}

  // Routines owned by this behaviour (see routine.h for starting them).
  // From recycled blocks: pooled and freshly made objects start routines all through play.
  using RoutineList = std::vector<std::shared_ptr<RoutineState>, PoolAllocator<std::shared_ptr<RoutineState>>>;
  RoutineList& OwnedRoutines() { return routines; }
  void StopAllCoroutines();

 private:
  friend class Scene;
  friend class GameObject;
  // Per-frame hooks, overridden (public or protected) by the classes that have them. The
  // empty ones here note that the class has none: the scene then stops calling that phase
  // for this behaviour (most behaviours have no Update at all, and a frame walks hundreds).
  virtual void Update() { idlePhases |= kIdleUpdate; }
  virtual void LateUpdate() { idlePhases |= kIdleLateUpdate; }
  virtual void FixedUpdate() { idlePhases |= kIdleFixedUpdate; }
  static constexpr std::uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
  bool enabled = true;
  bool started = false;
  bool registered = false;  // in the scene's update lists
  std::uint8_t idlePhases = 0;
  int slots[4] = {-1, -1, -1, -1};  // in the scene's list of all, then of each phase
  RoutineList routines;
};

// ---- Transform ---------------------------------------------------------------------

// 2D affine placement with a depth: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, z = 0;
  [[nodiscard]] Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  [[nodiscard]] Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  [[nodiscard]] Affine2D operator*(const Affine2D& o) const;
  [[nodiscard]] Affine2D Inverse() const;
};

class Transform final : public Component {
  PINATA_TYPE(Transform)
 public:
  // Local placement, relative to the parent. Rotation is Euler angles in degrees.
  [[nodiscard]] Vector3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(Vector3 p) {
    localPosition = p;
    poseStamp = placementStamp = ++stampClock;
    MarkWorldDirty();
  }
  [[nodiscard]] Vector3 LocalEulerAngles() const { return localEuler; }
  void SetLocalEulerAngles(Vector3 e) {
    const std::uint64_t now = ++stampClock;
    if (!(e.z == localEuler.z)) poseStamp = now;  // a spin about x or y leaves the 2D pose
    placementStamp = now;
    localEuler = e;
    MarkWorldDirty();
  }
  [[nodiscard]] Vector3 LocalScale() const { return localScale; }
  void SetLocalScale(Vector3 s) {
    localScale = s;
    scaleStamp = placementStamp = ++stampClock;
    MarkWorldDirty();
  }

  // World placement (world units, degrees). Setting it keeps the parent unchanged.
  [[nodiscard]] Vector3 Position() const;
  void SetPosition(Vector3 p);
  [[nodiscard]] Vector3 EulerAngles() const;  // z is the sum of z rotations up the chain
  void SetEulerAngles(Vector3 e);
  [[nodiscard]] Vector3 LossyScale() const;
  [[nodiscard]] Affine2D LocalMatrix() const;
  [[nodiscard]] Affine2D WorldMatrix() const;
  // WorldMatrix().Inverse(), kept until the world matrix changes: copies placed under one
  // parent (a pool's) each need it.
  [[nodiscard]] const Affine2D& WorldInverse() const;
  [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
  [[nodiscard]] Vector2 Right() const;  // unit x axis in world space
  [[nodiscard]] Vector2 Up() const;

  // Hierarchy.
  [[nodiscard]] Transform* Parent() const;
  // Keeps the world placement when `worldPositionStays`; null makes it a scene root.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] int ChildCount() const;
  [[nodiscard]] Transform* GetChild(int index) const;
  // "A/B/C" below this transform; null when absent.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  [[nodiscard]] bool IsChildOf(const Transform* ancestor) const;

  void Fields(FieldVisitor& v) override;

  // Every cached world matrix is stale (something moved that the tree cannot see); not for
  // game code: placement setters and the object tree mark what they change themselves.
  static void Changed() {
    ++epoch;
    changedStamp = ++stampClock;
  }

  // Change stamps, for systems that keep a copy of placements (physics) and skip the ones
  // nobody changed: values of one counter that only grows (StampNow), taken when this
  // transform's own local placement last changed in that respect, a new parent included.
  //   PoseStamp: local position or z rotation (what places a 2D body, given its parents);
  //   ScaleStamp: local scale; PlacementStamp: any of these or the x/y rotations.
  // Whatever places this transform in the world is unchanged since a moment T (a StampNow
  // read then) when PoseStamp, ScaleStamp and AboveStamp are all at most T.
  [[nodiscard]] std::uint64_t PoseStamp() const { return poseStamp; }
  [[nodiscard]] std::uint64_t ScaleStamp() const { return scaleStamp; }
  [[nodiscard]] std::uint64_t PlacementStamp() const { return placementStamp; }
  // The newest PlacementStamp of the transforms above this one (the same for all children
  // of one parent: callers may keep it per parent while nothing changes), or of the last
  // Changed().
  [[nodiscard]] std::uint64_t AboveStamp() const;
  [[nodiscard]] static std::uint64_t StampNow() { return stampClock; }

 private:
  friend class GameObject;
  friend class Scene;
  // World matrices are cached per transform until its own placement, its parent or an
  // ancestor's placement changes: a change marks the transform and everything below it (a
  // marked transform's subtree is already marked, so marking stops there). Physics moving
  // a hundred coins then leaves every other cached matrix valid. The rotation's sines are
  // cached until this one's angles or scale change.
  void MarkWorldDirty() {
    if (!worldDirty) MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  // Placed anew (a new parent, or read from a template or scene): every stamp moves.
  void StampAll() { poseStamp = scaleStamp = placementStamp = ++stampClock; }
  static inline std::uint64_t epoch = 1;
  static inline std::uint64_t stampClock = 0;
  static inline std::uint64_t changedStamp = 0;
  std::uint64_t poseStamp = 0, scaleStamp = 0, placementStamp = 0;
  Vector3 localPosition{};
  Vector3 localEuler{};
  Vector3 localScale{1, 1, 1};
  mutable bool worldDirty = true;
  mutable std::uint64_t worldEpoch = 0;
  mutable Affine2D world;
  mutable bool inverseValid = false;
  mutable Affine2D worldInverse;
  mutable bool linearValid = false;
  mutable Vector3 linearEuler{}, linearScale{};
  mutable float la = 1, lb = 0, lc = 0, ld = 1;
};

// ---- GameObject --------------------------------------------------------------------

class GameObject : public Object {
 public:
  // Creates an active object as a root of the current runtime's scene.
  static GameObject* Create(std::string name = "GameObject");
  // Creates an object outside any scene (a template); the caller owns it.
  static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");
  ~GameObject() override;

  [[nodiscard]] const std::string& Name() const { return name; }
  void SetName(std::string n) { name = std::move(n); }
  [[nodiscard]] const std::string& Tag() const { return tag; }
  void SetTag(std::string t) { tag = std::move(t); }
  [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }
  [[nodiscard]] int Layer() const { return layer; }
  void SetLayer(int l) { layer = l; }

  [[nodiscard]] bool ActiveSelf() const { return activeSelf; }
  [[nodiscard]] bool ActiveInHierarchy() const;
  void SetActive(bool value);

  [[nodiscard]] Transform* GetTransform() const { return transform; }
  [[nodiscard]] Scene* GetScene() const { return scene; }
  [[nodiscard]] GameObject* Parent() const { return parent; }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Children() const { return children; }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
  // Changes whenever a component is added to or removed from this object, so what a caller
  // learned from walking the list holds while it reads the same.
  [[nodiscard]] std::uint32_t ComponentsVersion() const { return componentsVersion; }
  [[nodiscard]] bool IsDestroyPending() const { return destroyPending; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // By registered type name; null when the name is unknown.
  Component* AddComponent(std::string_view typeName);
  Component* AttachComponent(std::unique_ptr<Component> component);

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (auto& c : components)
      if (auto* t = Component::As<T>(c.get()); t && c->IsAlive()) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  // Survives scene loads (a persistent root).
  void MarkDontDestroyOnLoad() { dontDestroyOnLoad = true; }
  [[nodiscard]] bool IsDontDestroyOnLoad() const { return dontDestroyOnLoad; }

  // Moves a detached object (and its subtree) into a scene as a root or under `parent`,
  // running the lifecycle of what becomes active. Used by Instantiate and scene loading.
  static GameObject* AdoptIntoScene(std::unique_ptr<GameObject> detached, Scene& scene, Transform* parent);
  // Takes a detached object as the last child (in a scene or in a template); runs its
  // lifecycle when that makes it active in a scene.
  GameObject* AddChild(std::unique_ptr<GameObject> child);

 private:
  friend class Transform;
  friend class Scene;
  friend class Behaviour;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  void ActivationChanged(bool wasActive);
  void RunActivate();
  void RunDeactivate();
  static void SetSceneRecursive(GameObject& g, Scene* s);
  // Counts the changes that can end an object's activity (switching objects off,
  // reparenting, destruction), so that activating one checks its hierarchy again only
  // after a component's hooks made such a change.
  static inline thread_local std::uint64_t activityChanges = 0;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool activeSelf = true;
  bool destroyPending = false;
  bool dontDestroyOnLoad = false;
  std::uint32_t componentsVersion = 0;
  Scene* scene = nullptr;
  GameObject* parent = nullptr;
  Transform* transform = nullptr;
  std::vector<std::unique_ptr<Component>> components;
  std::vector<std::unique_ptr<GameObject>> children;
};

// Inline: physics and drawing ask these for every body and sprite, every frame.
inline Transform* Component::GetTransform() const { return gameObject ? gameObject->GetTransform() : nullptr; }
inline Transform* Transform::Parent() const {
  GameObject* p = GetGameObject()->Parent();
  return p ? p->GetTransform() : nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : children)
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto walk = [&](auto& self, const GameObject& g) -> void {
    if (!includeInactive && !g.ActiveInHierarchy()) return;
    for (auto& c : g.components)
      if (auto* t = Component::As<T>(c.get()); t && c->IsAlive()) out.push_back(t);
    for (auto& ch : g.children) self(self, *ch);
  };
  walk(walk, *this);
  return out;
}

// ---- free functions ----------------------------------------------------------------

// Deferred to the end of the frame: the object and its subtree, or one component.
void Destroy(GameObject* object);
void Destroy(Component* component);
// At once; for engine internals and tests. Never from inside a lifecycle hook of `object`.
void DestroyImmediate(GameObject* object);

// A scene object with this name (active ones first, then inactive); null when none.
[[nodiscard]] GameObject* FindObjectByName(std::string_view name);
[[nodiscard]] std::vector<GameObject*> FindObjectsWithTag(std::string_view tag);

}  // namespace engine
