#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

Scene::~Scene() { Clear(); }

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  raw->parent = nullptr;
  raw->GetTransform()->StampAll();
  raw->GetTransform()->MarkSubtreeDirty();
  GameObject::SetSceneRecursive(*raw, this);
  roots.push_back(std::move(go));
  return raw;
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* go) {
  auto it = std::find_if(roots.begin(), roots.end(), [go](auto& p) { return p.get() == go; });
  if (it == roots.end()) return nullptr;
  auto owned = std::move(*it);
  roots.erase(it);
  return owned;
}

void Scene::UnloadNonPersistent() {
  std::vector<GameObject*> doomed;
  for (auto& r : roots)
    if (!r->IsDontDestroyOnLoad()) doomed.push_back(r.get());
  for (GameObject* g : doomed) DestroyNow(g);
}

void Scene::Clear() {
  while (!roots.empty()) DestroyNow(roots.back().get());
  routines.clear();
  for (auto& l : lists) l.clear();
  startQueue.clear();
  destroyObjects.clear();
  destroyComponents.clear();
}

namespace {
constexpr std::uint8_t kNoIdleBit = 0;
}

void Scene::CompactBeforeGrowth() {
  // The holes of behaviours switched off are closed before a list would have to grow.
  for (const auto& list : lists)
    if (list.size() == list.capacity()) {
      Compact();
      return;
    }
}

void Scene::Compact() {
  if (!needsCompact || walking > 0) return;
  for (int p = 0; p < kPhases; ++p) {
    auto& list = lists[p];
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[r]->slots[p] = static_cast<int>(w);
      list[w++] = list[r];
    }
    list.resize(w);
  }
  needsCompact = false;
}

void Scene::QueueStart(Behaviour* b) { startQueue.emplace_back(b, b->Life()); }

void Scene::RunStarts() {
  // Start may enable more behaviours; they start in this same pass.
  while (!startQueue.empty()) {
    startBatch.swap(startQueue);
    for (auto& [b, life] : startBatch) {
      if (!life->alive || b->started || !b->IsActiveAndEnabled()) continue;
      b->started = true;
      b->Start();
    }
    startBatch.clear();
  }
}

template <class F>
void Scene::Walk(Phase phase, std::uint8_t idleBit, F&& fn) {
  Compact();  // a walk starts on closed lists, as if every switch-off had closed its hole
  ++walking;
  auto& list = lists[phase];
  std::size_t n = list.size();  // behaviours enabled during the walk wait for the next one
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    Behaviour* b = list[i];
    if (!b || !b->Started()) continue;
    fn(*b);
    // The class has no such phase (its empty base ran): not called for it again.
    if ((b->idlePhases & idleBit) && i < list.size() && list[i] == b) {
      list[i] = nullptr;
      b->slots[phase] = -1;
      needsCompact = true;
    }
  }
  --walking;
}

void Scene::RunFixedUpdate() {
  Walk(kFixedUpdate, Behaviour::kIdleFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
  Compact();
}

void Scene::RunUpdate() {
  Walk(kUpdate, Behaviour::kIdleUpdate, [](Behaviour& b) { b.Update(); });
  Compact();
}

void Scene::RunLateUpdate() {
  Walk(kLateUpdate, Behaviour::kIdleLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
  Compact();
}

void Scene::RunOnGUI() {
  Walk(kAll, kNoIdleBit, [](Behaviour& b) { b.OnGUI(); });
  Compact();
}

void Scene::ForEachActiveBehaviour(void (*fn)(Behaviour&, void*), void* ctx) {
  Walk(kAll, kNoIdleBit, [&](Behaviour& b) { fn(b, ctx); });
  Compact();
}

void Scene::RunRoutines() { StepRoutines(*this); }

void Scene::QueueDestroy(GameObject* go) {
  go->destroyPending = true;
  destroyObjects.emplace_back(go, go->Life());
}

void Scene::QueueDestroy(Component* c) { destroyComponents.emplace_back(c, c->Life()); }

void Scene::ProcessDestroyQueue() {
  // OnDestroy may destroy more; keep going until nothing is left. An entry whose life cell
  // is dead went with an earlier one.
  while (!destroyObjects.empty() || !destroyComponents.empty()) {
    // Each queue takes the spare (empty) buffer while its entries are handled, and its own
    // buffer becomes the spare afterwards; a pass started from a handler just finds no spare.
    auto comps = std::move(destroyComponents);
    destroyComponents = std::move(spareComponents);
    destroyComponents.clear();
    for (auto& [c, life] : comps)
      if (life->alive) DestroyComponentNow(c);
    comps.clear();
    spareComponents = std::move(comps);
    auto objs = std::move(destroyObjects);
    destroyObjects = std::move(spareObjects);
    destroyObjects.clear();
    for (auto& [g, life] : objs)
      if (life->alive) DestroyNow(g);
    objs.clear();
    spareObjects = std::move(objs);
  }
}

void Scene::DestroyComponentNow(Component* c) {
  GameObject* go = c->GetGameObject();
  if (auto* b = c->AsBehaviour()) {
    b->StopAllCoroutines();
    if (b->registered) {
      Unregister(b);
      b->OnDisable();
    }
    if (c->awoken) b->OnDestroy();
  }
  c->life->alive = false;
  auto& list = go->components;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    list.erase(it);
    ++go->componentsVersion;
  }
}

void Scene::DestroyNow(GameObject* go) {
  ++GameObject::activityChanges;
  if (go->ActiveInHierarchy()) go->RunDeactivate();
  // OnDestroy for the whole subtree, then mark it dead, then free it.
  auto notify = [](auto& self, GameObject& g) -> void {
    for (std::size_t i = 0; i < g.components.size(); ++i) {
      Component* c = g.components[i].get();
      if (auto* b = c->AsBehaviour()) {
        b->StopAllCoroutines();
        if (c->awoken && c->IsAlive()) b->OnDestroy();
      }
    }
    for (std::size_t i = 0; i < g.children.size(); ++i) self(self, *g.children[i]);
  };
  notify(notify, *go);
  auto kill = [](auto& self, GameObject& g) -> void {
    g.life->alive = false;
    for (auto& c : g.components) c->life->alive = false;
    for (auto& ch : g.children) self(self, *ch);
  };
  kill(kill, *go);
  std::unique_ptr<GameObject> owned;
  if (GameObject* p = go->parent) {
    auto& list = p->children;
    auto it = std::find_if(list.begin(), list.end(), [go](auto& q) { return q.get() == go; });
    if (it != list.end()) {
      owned = std::move(*it);
      list.erase(it);
    }
  } else {
    owned = DetachRoot(go);
  }
  owned.reset();
}

GameObject* Scene::FindByName(std::string_view name) const {
  GameObject* inactive = nullptr;
  GameObject* found = nullptr;
  auto walk = [&](auto& self, GameObject& g) -> void {
    if (found || !g.IsAlive()) return;
    if (g.Name() == name) {
      if (g.ActiveInHierarchy()) {
        found = &g;
        return;
      }
      if (!inactive) inactive = &g;
    }
    for (auto& ch : g.Children()) self(self, *ch);
  };
  for (auto& r : roots) walk(walk, *r);
  return found ? found : inactive;
}

}  // namespace engine
