// The scene: root objects, the per-frame lists of behaviours, start and destroy queues,
// and the running routines. One per runtime; `Runtime::Step` drives it.
//   rt.GetScene().Roots();
// Behaviours join the update list on OnEnable and leave it on OnDisable; the list is walked
// by index and its holes are closed before and after a walk (or before it would grow), so
// changes during a frame are safe, switching many off costs one pass, and the walk
// allocates nothing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Scene {
 public:
  Scene() { routines.reserve(256); }  // routines come and go all through play: no regrowth
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots; }
  GameObject* AddRoot(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> DetachRoot(GameObject* go);

  // Destroys every root not marked to survive scene loads (at once, with OnDestroy).
  void UnloadNonPersistent();
  // Destroys everything, persistent roots included (OnDisable, OnDestroy); the runtime
  // calls it before its modules go.
  void Clear();

  // Frame phases, called in this order by Runtime::Step.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunRoutines();
  void RunLateUpdate();
  void RunOnGUI();
  void ProcessDestroyQueue();

  // Behaviours enabled and active, in the order they were enabled.
  void ForEachActiveBehaviour(void (*fn)(Behaviour&, void*), void* ctx);

  void QueueDestroy(GameObject* go);
  void QueueDestroy(Component* c);
  void DestroyNow(GameObject* go);

  std::vector<std::shared_ptr<RoutineState>>& Routines() { return routines; }

  [[nodiscard]] GameObject* FindByName(std::string_view name) const;

 private:
  friend class GameObject;
  friend class Behaviour;
  // Inline: a pooled copy coming back (or going) switches several behaviours at once.
  void Register(Behaviour* b) {
    if (b->registered) return;
    b->registered = true;
    if (needsCompact && walking == 0) CompactBeforeGrowth();
    const std::uint8_t idle = b->idlePhases;
    Add(kAll, b);
    if (!(idle & Behaviour::kIdleFixedUpdate)) Add(kFixedUpdate, b);
    if (!(idle & Behaviour::kIdleUpdate)) Add(kUpdate, b);
    if (!(idle & Behaviour::kIdleLateUpdate)) Add(kLateUpdate, b);
  }
  void Unregister(Behaviour* b) {
    if (!b->registered) return;
    b->registered = false;
    Remove(kAll, b);
    Remove(kFixedUpdate, b);
    Remove(kUpdate, b);
    Remove(kLateUpdate, b);
    // Closed before the next walk or growth, not now: compacting passes over every list.
    needsCompact = true;
  }
  void CompactBeforeGrowth();
  void QueueStart(Behaviour* b);
  void Compact();
  void DestroyComponentNow(Component* c);

  std::vector<std::unique_ptr<GameObject>> roots;
  // Enabled behaviours in the order enabled: all of them, then those that have each
  // per-frame phase (a behaviour found to have none leaves that list). Null slots are
  // compacted around each walk and before a list grows.
  enum Phase { kAll, kFixedUpdate, kUpdate, kLateUpdate, kPhases };
  std::vector<Behaviour*> lists[kPhases];
  template <class F>
  void Walk(Phase phase, std::uint8_t idleBit, F&& fn);
  void Add(Phase p, Behaviour* b) {
    b->slots[p] = static_cast<int>(lists[p].size());
    lists[p].push_back(b);
  }
  void Remove(Phase p, Behaviour* b) {
    const auto slot = static_cast<std::size_t>(b->slots[p]);  // -1 (in no list) wraps past any size
    if (slot < lists[p].size() && lists[p][slot] == b) lists[p][slot] = nullptr;
    b->slots[p] = -1;
  }
  std::vector<std::pair<Behaviour*, std::shared_ptr<ObjectLife>>> startQueue;
  std::vector<std::pair<Behaviour*, std::shared_ptr<ObjectLife>>> startBatch;
  std::vector<std::pair<GameObject*, std::shared_ptr<ObjectLife>>> destroyObjects;
  std::vector<std::pair<Component*, std::shared_ptr<ObjectLife>>> destroyComponents;
  // The queues' buffers between passes, kept with their capacity (a destroy in play allocates nothing).
  std::vector<std::pair<GameObject*, std::shared_ptr<ObjectLife>>> spareObjects;
  std::vector<std::pair<Component*, std::shared_ptr<ObjectLife>>> spareComponents;
  std::vector<std::shared_ptr<RoutineState>> routines;
  int walking = 0;
  bool needsCompact = false;
};

}  // namespace engine
