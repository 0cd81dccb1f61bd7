// Pools of template copies for short-lived objects (coins, shells, effects): a pool hands
// out resting copies, last returned first, and takes them back; it never destroys or
// drops a copy.
//   ObjectPool* pool = PoolManager::Instance()->PoolForObject(coinTemplate);
//   GameObject* coin = pool->Pop([&](GameObject* c) { c->GetTransform()->SetPosition(at); });
//   ObjectPoolHelper::ReturnToPool(coin);   // deactivated, parked at (0, 0, -1000)
// A popped copy is active before the preparation callback runs, and stays where it
// rested in the hierarchy (the pool object). Components implementing IPoolCallback hear
// about pops and pushes. The steady path (pop a rested copy, push it back) allocates
// nothing of its own. Main thread only.
// A pool remembers the most copies it had out at once; `Reserve` makes copies ahead of
// need, for callers that know a bound (at scene load, between rounds), so that play only
// pops copies that exist.
// Does not do: upper limits, shrinking, or the usage-counting second pool kit.
//
// Sections: IPoolCallback - PoolableObjectInfo - ObjectPool - PoolManager - ObjectPoolHelper.
#pragma once

#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "foundation/singleton.h"
#include "foundation/utils/function_ref.h"

namespace foundation {

class ObjectPool;

// ---- IPoolCallback -----------------------------------------------------------------

// For components of pooled objects that want to hear about their pool's handling.
class IPoolCallback {
 public:
  virtual ~IPoolCallback() = default;
  virtual void OnCreateFromPool() {}  // popped (this object or an active ancestor)
  virtual void OnReturnToPool() {}    // about to rest (this object or an active ancestor)
  virtual void OnPop() {}             // this very object was popped
  virtual void OnPush() {}            // this very object was pushed
};

// ---- PoolableObjectInfo ------------------------------------------------------------

// The marker every pooled copy carries: its pool, and whether it rests there now.
class PoolableObjectInfo final : public engine::Component {
  PINATA_TYPE(PoolableObjectInfo)
 public:
  // The marker on `go`, or null; cheaper than GetComponent (no casts on the way).
  [[nodiscard]] static PoolableObjectInfo* Of(const engine::GameObject& go);

  // Back to its pool unless it is already resting there or has no pool.
  void ReturnToPool();
  // The pool, found or made for this object first when none is set.
  [[nodiscard]] ObjectPool* GetPool();
  void CheckPool();

  [[nodiscard]] ObjectPool* PoolReference() const { return poolReference.Get(); }
  void SetPoolReference(ObjectPool* pool) { poolReference.Reset(pool); }
  [[nodiscard]] bool InPool() const { return inPool; }
  void SetInPool(bool value) { inPool = value; }
  [[nodiscard]] engine::Transform* CachedTransform();
  // Whether the last walk of the copy found no pool callback, with its components as they
  // were then and no children: the pool's walks would find none again.
  [[nodiscard]] bool Unheard(const engine::GameObject& go) const {
    return unheard && go.ComponentsVersion() == unheardVersion && go.Children().empty();
  }
  void SetUnheard(const engine::GameObject& go) {
    unheard = go.Children().empty();
    unheardVersion = go.ComponentsVersion();
  }

  // The pool reference travels with a copy (it points outside the copied tree).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<ObjectPool> poolReference;
  bool inPool = false;
  bool unheard = false;
  std::uint32_t unheardVersion = 0;
  engine::Transform* cachedTransform = nullptr;
};

// ---- ObjectPool --------------------------------------------------------------------

class ObjectPool : public engine::Behaviour {
  PINATA_TYPE(ObjectPool)
 public:
  using PreAction = FunctionRef<void(engine::GameObject*)>;
  // World position of resting copies.
  static constexpr engine::Vector3 GO_POOL_POSITION{0.0f, 0.0f, -1000.0f};

  // A copy ready for use (active), or null: empty without autoExtend, or no template.
  virtual engine::GameObject* Pop(PreAction preAction = {});
  // Puts a copy back: resting, inactive, at the pool position, under Parent.
  virtual void Push(engine::GameObject* obj);
  // Parent := this object; then preInstantiateCount copies are made and rested.
  void Start() override;
  [[nodiscard]] virtual int GetObjectsCount() const;
  [[nodiscard]] int GetStackLenght() const { return GetObjectsCount(); }
  virtual void PushObject(engine::GameObject* obj);
  // The most recently pushed live copy; null when none.
  virtual engine::GameObject* PopObject();
  // PopObject without activation or callbacks.
  engine::GameObject* PopObjectForUnload() { return PopObject(); }
  // A new copy of the template, named like it, with a PoolableObjectInfo of this pool; it
  // keeps the template's active state and is not in the stack. Null (logged) without a
  // template.
  virtual engine::GameObject* CreateNewObject();

  // The template: a prefab's root or any object (a scene object or a detached one).
  [[nodiscard]] const engine::GameObject* Template() const { return templateObject.Get(); }
  void SetTemplate(const engine::GameObject* t);
  void SetTemplate(std::shared_ptr<engine::Prefab> prefab);
  [[nodiscard]] engine::Transform* Parent() const { return parent.Get(); }
  void SetParent(engine::Transform* p) { parent.Reset(p); }
  [[nodiscard]] int PreInstantiateCount() const { return preInstantiateCount; }
  void SetPreInstantiateCount(int n) { preInstantiateCount = n; }
  [[nodiscard]] bool AutoExtend() const { return autoExtend; }
  void SetAutoExtend(bool on) { autoExtend = on; }
  // Resting copies after the last push or pop.
  [[nodiscard]] int CurrentCount() const { return currentCount; }
  // Copies this pool made that still exist, resting or out.
  [[nodiscard]] int Copies();
  // The most copies that were out of the pool at once since it began.
  [[nodiscard]] int PeakInUse() const { return peakInUse; }
  // Makes and rests copies until the pool holds `count` of them, resting and out together
  // (none without a template); returns how many it made. Not for frames of play: making a
  // copy clones the template.
  int Reserve(int count);

  // "template" (a prefab path), "preInstantiateCount", "autoExtend".
  void Fields(engine::FieldVisitor& v) override;

 private:
  // A copy of `t` in the scene, named like it and marked as this pool's, counted in its
  // copies; `asleep`: switched off and resting. Null if the scene did not take it.
  engine::GameObject* AdoptCopy(const engine::GameObject& t, bool asleep);
  // Calls `fn` on every IPoolCallback component of `go` and, with `descendants`, of its
  // active descendants; returns how many it called.
  template <class F>
  int ForEachCallback(engine::GameObject& go, bool descendants, F&& fn);
  // Whether a component type implements IPoolCallback, found once per type: the test is
  // a cross-cast, far dearer than this lookup, and few types ever pass through a pool.
  [[nodiscard]] bool IsCallbackType(const engine::Component& c);
  // The same for the component met `at` the given place of a walk: copies of one template
  // list the same types in the same order, so the answer of the last walk is kept by place.
  [[nodiscard]] bool IsCallbackTypeAt(std::size_t at, const engine::Component& c);
  [[nodiscard]] bool LearnCallbackTypeAt(std::size_t at, const engine::Component& c);
  template <class F>
  int Walk(engine::GameObject& go, bool descendants, std::size_t& at, F&& fn);
  // The callbacks of a pop or push: `fn` on every one of the tree, then `own` on the object's
  // own; no walk at all for a copy known to have none.
  template <class F, class G>
  void Notify(engine::GameObject& go, PoolableObjectInfo* info, F&& fn, G&& own);
  std::vector<std::pair<const std::type_info*, bool>> callbackTypes;
  std::vector<std::pair<const std::type_info*, bool>> walkTypes;
  std::shared_ptr<engine::Prefab> templatePrefab;  // keeps a prefab template alive
  engine::Ref<const engine::GameObject> templateObject;
  engine::Ref<engine::Transform> parent;
  int preInstantiateCount = 0;
  bool autoExtend = false;
  int currentCount = 0;
  int peakInUse = 0;
  std::vector<engine::Ref<engine::GameObject>> stack;
  std::vector<engine::Ref<engine::GameObject>> made;  // every copy made here (gone ones pruned by Copies)
};

// ---- PoolManager -------------------------------------------------------------------

class PoolManager final : public SingletonBehaviour<PoolManager> {
  PINATA_TYPE(PoolManager)
 public:
  // The manager, made as the scene object "PoolManager" when there is none. It lives with
  // its scene (not under "AutoSingletons", not kept across scene loads).
  static PoolManager* Instance();

  // The template's pool, made on first request as "<name>Pool" under the manager (autoExtend).
  ObjectPool* PoolForObject(const engine::GameObject* templateObject);
  ObjectPool* PoolForObject(const std::shared_ptr<engine::Prefab>& prefab);
  // By the template's instance id; null when none (or when its pool was destroyed).
  [[nodiscard]] ObjectPool* FindPool(const engine::GameObject* templateObject) const;
  void RemoveObjectPool(ObjectPool* pool);

  // The scene object "PoolObjectsRoot", made on first use: where copies rest whose pool
  // has not started yet.
  engine::Transform* PoolObjectsRoot();
  [[nodiscard]] int PoolCount() const { return static_cast<int>(pools.size()); }

 protected:
  void OnSingletonAwake() override;

 private:
  bool Register(ObjectPool* pool);
  std::vector<engine::Ref<ObjectPool>> pools;
  std::unordered_map<int, engine::Ref<ObjectPool>> poolMap;
  engine::Ref<engine::Transform> poolObjectsRoot;
};

// ---- ObjectPoolHelper --------------------------------------------------------------

class ObjectPoolHelper {
 public:
  // Back to its pool; an object that never came from a pool is destroyed; one whose
  // marker has no pool stays as it is.
  static void ReturnToPool(engine::GameObject* obj);
  // A copy from the template's pool (its marker's pool, or one made when autocreatepool),
  // prepared by `preAction`; otherwise a plain instance named like the template, for
  // which preAction is not called.
  static engine::GameObject* Clone(const engine::GameObject* templateObject, bool autocreatepool,
                                   ObjectPool::PreAction preAction = {});
};

}  // namespace foundation
