#include "foundation/pool/object_pool.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "foundation/utils/custom_debug.h"

namespace foundation {
namespace {

std::string MissingTemplate(const engine::GameObject* poolObject) {
  return "Template of the pool is missing: " + (poolObject ? poolObject->Name() : std::string("(no object)"));
}

}  // namespace

// ---- PoolableObjectInfo ------------------------------------------------------------

PoolableObjectInfo* PoolableObjectInfo::Of(const engine::GameObject& go) {
  // From the back: the pool adds the marker last, and only where there is none.
  const auto& comps = go.Components();
  for (auto it = comps.rbegin(); it != comps.rend(); ++it)
    if (auto* info = engine::Component::As<PoolableObjectInfo>(it->get()); info && info->IsAlive()) return info;
  return nullptr;
}

void PoolableObjectInfo::ReturnToPool() {
  ObjectPool* pool = poolReference.Get();
  if (pool && !inPool) pool->Push(GetGameObject());
}

ObjectPool* PoolableObjectInfo::GetPool() {
  CheckPool();
  return poolReference.Get();
}

void PoolableObjectInfo::CheckPool() {
  if (poolReference) return;
  if (PoolManager* m = PoolManager::Instance()) poolReference.Reset(m->PoolForObject(GetGameObject()));
}

engine::Transform* PoolableObjectInfo::CachedTransform() {
  if (!cachedTransform) cachedTransform = GetTransform();
  return cachedTransform;
}

void PoolableObjectInfo::Fields(engine::FieldVisitor& v) { v("poolReference", poolReference); }

// ---- ObjectPool --------------------------------------------------------------------

bool ObjectPool::IsCallbackType(const engine::Component& c) {
  const std::type_info* type = &typeid(c);
  for (const auto& [t, is] : callbackTypes)
    if (t == type) return is;
  bool is = dynamic_cast<const IPoolCallback*>(&c) != nullptr;
  callbackTypes.emplace_back(type, is);
  return is;
}

bool ObjectPool::LearnCallbackTypeAt(std::size_t at, const engine::Component& c) {
  bool is = IsCallbackType(c);
  if (at >= walkTypes.size()) walkTypes.resize(at + 1, {nullptr, false});
  walkTypes[at] = {&typeid(c), is};
  return is;
}

inline bool ObjectPool::IsCallbackTypeAt(std::size_t at, const engine::Component& c) {
  if (at < walkTypes.size() && walkTypes[at].first == &typeid(c)) [[likely]]
    return walkTypes[at].second;
  return LearnCallbackTypeAt(at, c);
}

template <class F>
int ObjectPool::Walk(engine::GameObject& go, bool descendants, std::size_t& at, F&& fn) {
  int called = 0;
  const auto& comps = go.Components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    engine::Component* c = comps[i].get();
    if (!IsCallbackTypeAt(at++, *c) || !c->IsAlive()) continue;
    fn(*dynamic_cast<IPoolCallback*>(c));
    ++called;
  }
  if (!descendants) return called;
  const auto& children = go.Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    engine::GameObject& ch = *children[i];
    if (ch.IsAlive() && ch.ActiveInHierarchy()) called += Walk(ch, true, at, fn);
  }
  return called;
}

template <class F>
int ObjectPool::ForEachCallback(engine::GameObject& go, bool descendants, F&& fn) {
  std::size_t at = 0;
  return Walk(go, descendants, at, fn);
}

template <class F, class G>
void ObjectPool::Notify(engine::GameObject& go, PoolableObjectInfo* info, F&& fn, G&& own) {
  if (info && info->Unheard(go)) return;
  // The object's own components come first in the walk of the tree: when nothing there
  // listens (and so nothing ran that could add a listener), the second walk has no one to call.
  if (ForEachCallback(go, true, fn) > 0)
    ForEachCallback(go, false, own);
  else if (info)
    info->SetUnheard(go);
}

void ObjectPool::SetTemplate(const engine::GameObject* t) {
  templatePrefab.reset();
  templateObject.Reset(t);
}

void ObjectPool::SetTemplate(std::shared_ptr<engine::Prefab> prefab) {
  templateObject.Reset(prefab ? prefab->Root() : nullptr);
  templatePrefab = std::move(prefab);
}

void ObjectPool::Fields(engine::FieldVisitor& v) {
  v("template", templatePrefab);
  if (v.Reading()) templateObject.Reset(templatePrefab ? templatePrefab->Root() : nullptr);
  v("preInstantiateCount", preInstantiateCount);
  v("autoExtend", autoExtend);
}

int ObjectPool::GetObjectsCount() const { return static_cast<int>(stack.size()); }

void ObjectPool::PushObject(engine::GameObject* obj) { stack.emplace_back(obj); }

engine::GameObject* ObjectPool::PopObject() {
  // A resting copy destroyed behind the pool's back (its scene went) is skipped.
  while (!stack.empty()) {
    engine::GameObject* obj = stack.back().Get();
    stack.pop_back();
    if (obj && !obj->IsDestroyPending()) return obj;
  }
  return nullptr;
}

engine::GameObject* ObjectPool::CreateNewObject() {
  const engine::GameObject* t = templateObject.Get();
  if (!t) {
    CustomDebug::LogError(MissingTemplate(GetGameObject()));
    return nullptr;
  }
  return AdoptCopy(*t, false);
}

engine::GameObject* ObjectPool::AdoptCopy(const engine::GameObject& t, bool asleep) {
  // Named and marked before it joins the scene, so its Awake already sees both.
  auto copy = engine::CloneDetached(t);
  copy->SetName(t.Name());
  if (asleep) copy->SetActive(false);
  auto* info = PoolableObjectInfo::Of(*copy);
  if (!info) info = copy->AddComponent<PoolableObjectInfo>();
  info->SetPoolReference(this);
  if (asleep) info->SetInPool(true);
  engine::GameObject* adopted =
      engine::GameObject::AdoptIntoScene(std::move(copy), engine::Runtime::Current().GetScene(), nullptr);
  if (adopted) made.emplace_back(adopted);
  return adopted;
}

int ObjectPool::Copies() {
  std::erase_if(made, [](const engine::Ref<engine::GameObject>& c) {
    const engine::GameObject* go = c.Get();
    return !go || go->IsDestroyPending();
  });
  return static_cast<int>(made.size());
}

int ObjectPool::Reserve(int count) {
  const engine::GameObject* t = templateObject.Get();
  const int have = Copies();
  if (!t || have >= count) return 0;
  std::vector<engine::Ref<engine::GameObject>> fresh;
  fresh.reserve(static_cast<std::size_t>(count - have));
  // The pool's own object until it has started (Start makes it the parent).
  engine::Transform* rest = parent ? parent.Get() : GetTransform();
  for (int i = have; i < count; ++i) {
    // Cloned only: switched off before it joins the scene, it wakes (and makes its body)
    // when first popped, as a copy made at that moment would, so play runs the same.
    if (engine::GameObject* go = AdoptCopy(*t, true)) fresh.emplace_back(go);
  }
  // Then resting where a first push would put them (that push then moves nothing), their
  // pose in the world still the template's. All were scene roots at once first: the
  // scene's list of roots has room for each, which a copy played without a parent joins.
  for (auto& c : fresh) c->GetTransform()->SetParent(rest, true);
  // Beneath the resting copies, the first made on top: the pool hands out what it would
  // have handed out anyway, and a reserved copy only where it would have made a new one.
  stack.insert(stack.begin(), fresh.rbegin(), fresh.rend());
  currentCount = GetObjectsCount();
  return static_cast<int>(fresh.size());
}

engine::GameObject* ObjectPool::Pop(PreAction preAction) {
  engine::GameObject* obj = nullptr;
  if (GetObjectsCount() > 0) obj = PopObject();
  if (!obj && autoExtend) obj = CreateNewObject();
  if (!obj) {
    currentCount = GetObjectsCount();
    return nullptr;
  }
  obj->SetActive(true);
  auto* info = PoolableObjectInfo::Of(*obj);
  if (info) info->SetInPool(false);
  // Copies out now: those made here and not resting (an estimate once copies went with
  // their scene while out, which only makes a reserve larger).
  peakInUse = std::max(peakInUse, static_cast<int>(made.size()) - GetObjectsCount());
  if (preAction) preAction(obj);
  Notify(*obj, info, [](IPoolCallback& cb) { cb.OnCreateFromPool(); }, [](IPoolCallback& cb) { cb.OnPop(); });
  currentCount = GetObjectsCount();
  return obj;
}

void ObjectPool::Push(engine::GameObject* obj) {
  if (!obj || !obj->IsAlive()) return;
  auto* info = PoolableObjectInfo::Of(*obj);
  if (!info) {
    // Callers go through ObjectPoolHelper, which never gets here without a marker; a
    // direct push still leaves the copy able to come back.
    info = obj->AddComponent<PoolableObjectInfo>();
    info->SetPoolReference(this);
  }
  info->SetInPool(true);
  PushObject(obj);
  Notify(*obj, info, [](IPoolCallback& cb) { cb.OnReturnToPool(); }, [](IPoolCallback& cb) { cb.OnPush(); });
  engine::Transform* t = obj->GetTransform();
  t->SetPosition(GO_POOL_POSITION);
  engine::Transform* rest = parent.Get();
  if (t->Parent() != rest) t->SetParent(rest);
  if (!rest) {
    if (PoolManager* m = PoolManager::Instance()) t->SetParent(m->PoolObjectsRoot());
  }
  obj->SetActive(false);
  currentCount = GetObjectsCount();
}

void ObjectPool::Start() {
  parent.Reset(GetTransform());
  for (int i = 0; i < preInstantiateCount; ++i) {
    engine::GameObject* copy = CreateNewObject();
    if (!copy) break;
    Push(copy);
  }
}

// ---- PoolManager -------------------------------------------------------------------

PoolManager* PoolManager::Instance() {
  if (PoolManager* m = InstanceIfExist()) return m;
  // After the last manager went with its scene, the new one registers afresh.
  return engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
}

bool PoolManager::Register(ObjectPool* pool) {
  const engine::GameObject* t = pool->Template();
  if (!t) {
    CustomDebug::LogError(MissingTemplate(pool->GetGameObject()));
    return false;
  }
  if (FindPool(t)) {
    CustomDebug::LogError("Duplicate : " + t->Name());
    return false;
  }
  pools.emplace_back(pool);
  poolMap[t->InstanceId()] = engine::Ref<ObjectPool>(pool);
  return true;
}

void PoolManager::OnSingletonAwake() {
  for (ObjectPool* pool : GetGameObject()->GetComponentsInChildren<ObjectPool>(true)) Register(pool);
}

ObjectPool* PoolManager::FindPool(const engine::GameObject* templateObject) const {
  if (!templateObject) return nullptr;
  auto it = poolMap.find(templateObject->InstanceId());
  return it == poolMap.end() ? nullptr : it->second.Get();
}

ObjectPool* PoolManager::PoolForObject(const engine::GameObject* templateObject) {
  if (!templateObject) return nullptr;
  if (ObjectPool* found = FindPool(templateObject)) return found;
  engine::GameObject* go = engine::GameObject::Create(templateObject->Name() + "Pool");
  go->GetTransform()->SetParent(GetTransform());
  go->GetTransform()->SetPosition({0.0f, 0.0f, 0.0f});
  auto* pool = go->AddComponent<ObjectPool>();
  pool->SetTemplate(templateObject);
  pool->SetAutoExtend(true);
  // Replaces the entry of a pool that was destroyed.
  std::erase_if(pools, [](const engine::Ref<ObjectPool>& p) { return !p; });
  pools.emplace_back(pool);
  poolMap[templateObject->InstanceId()] = engine::Ref<ObjectPool>(pool);
  return pool;
}

ObjectPool* PoolManager::PoolForObject(const std::shared_ptr<engine::Prefab>& prefab) {
  if (!prefab || !prefab->Root()) return nullptr;
  ObjectPool* pool = PoolForObject(prefab->Root());
  if (pool && pool->Template() == prefab->Root()) pool->SetTemplate(prefab);  // keeps the prefab alive
  return pool;
}

void PoolManager::RemoveObjectPool(ObjectPool* pool) {
  if (!pool) return;
  std::erase_if(pools, [pool](const engine::Ref<ObjectPool>& p) { return p.Raw() == pool; });
  if (const engine::GameObject* t = pool->Template()) {
    auto it = poolMap.find(t->InstanceId());
    if (it != poolMap.end() && it->second.Raw() == pool) poolMap.erase(it);
  }
}

engine::Transform* PoolManager::PoolObjectsRoot() {
  if (!poolObjectsRoot) poolObjectsRoot.Reset(engine::GameObject::Create("PoolObjectsRoot")->GetTransform());
  return poolObjectsRoot.Get();
}

// ---- ObjectPoolHelper --------------------------------------------------------------

void ObjectPoolHelper::ReturnToPool(engine::GameObject* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (auto* info = PoolableObjectInfo::Of(*obj))
    info->ReturnToPool();
  else
    engine::Destroy(obj);
}

engine::GameObject* ObjectPoolHelper::Clone(const engine::GameObject* templateObject, bool autocreatepool,
                                            ObjectPool::PreAction preAction) {
  if (!templateObject) return nullptr;
  ObjectPool* pool = nullptr;
  if (auto* info = PoolableObjectInfo::Of(*templateObject))
    pool = info->GetPool();
  else if (autocreatepool)
    if (PoolManager* m = PoolManager::Instance()) pool = m->PoolForObject(templateObject);
  engine::GameObject* obj = pool ? pool->Pop(preAction) : nullptr;
  if (obj) return obj;
  auto copy = engine::CloneDetached(*templateObject);
  copy->SetName(templateObject->Name());
  return engine::GameObject::AdoptIntoScene(std::move(copy), engine::Runtime::Current().GetScene(), nullptr);
}

}  // namespace foundation
