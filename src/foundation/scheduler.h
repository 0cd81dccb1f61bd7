// Per-frame timer service on the main thread: repeated calls, and one-shot calls after a
// delay, owned by an engine object (a task whose owner is gone does nothing).
//   Scheduler::Instance()->ScheduleMethod(this, {this, &Hud::Tick}, 1.0f, false);
//   auto task = Scheduler::Instance()->CallMethodWithDelay(this, {this, &Hud::Hide}, 0.5f, true);
//   task->GetRemainingTime();
// Tasks join and leave only at the start of the scheduler's frame step: a task added in
// frame F joins in frame F+1 (whatever the update order of the frame), so a delay of 0
// fires on the next frame. A task fires at most once per frame; time beyond one interval
// carries over. Work from other threads must reach the main thread first (MainThread::Post).
// Not to be confused with game::Sheduler (game/flow), the application lifecycle events
// (focus, quit) and the runner of routines that outlive their caller.
// Does not do: threads, priorities, or dropping tasks whose owner is gone (they stay idle).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "foundation/singleton.h"
#include "foundation/utils/action.h"

namespace foundation {

class Scheduler;

class SchedulerTask : public std::enable_shared_from_this<SchedulerTask> {
 public:
  engine::Ref<const engine::Object> Target;
  Action<> Method;
  float Interval = 0.0f;  // seconds: the period, or the delay of a one-shot task
  float Elapsed = 0.0f;   // seconds gathered towards the next call
  bool Autoremove = false;
  bool Paused = false;
  bool isNeedUnscaledDeltaTime = false;

  // Gathers `deltaTime` seconds and calls Method when an interval is full.
  void CustomUpdate(float deltaTime);
  // Interval - Elapsed, clamped to [0, Interval].
  [[nodiscard]] float GetRemainingTime() const;

 private:
  friend class Scheduler;
  Scheduler* scheduler = nullptr;
  long long addedFrame = 0;
};

using SchedulerTaskPtr = std::shared_ptr<SchedulerTask>;

class Scheduler : public SingletonBehaviour<Scheduler> {
  PINATA_TYPE(Scheduler)
 public:
  // Sets the interval of every task of (target, selector); makes a repeating task if none.
  void ScheduleMethod(const engine::Object* target, const Action<>& selector, float pInterval,
                      bool isNeedUnscaledDeltaTime);
  // Called every frame (interval 0, scaled time).
  void ScheduleMethod(const engine::Object* target, const Action<>& selector);
  // Always a new one-shot task, `delay` seconds (unscaled when asked) from the next frame.
  SchedulerTaskPtr CallMethodWithDelay(const engine::Object* target, const Action<>& selector, float delay,
                                       bool isNeedUnscaledDeltaTime = false);

  void UnscheduleTask(const SchedulerTaskPtr& task);
  void UnscheduleTask(SchedulerTask& task);
  void UnscheduleMethod(const engine::Object* target, const Action<>& selector);
  void UnscheduleAllMethodForTarget(const engine::Object* target);
  void PauseMethod(const engine::Object* target, const Action<>& selector);
  void UnpauseMethod(const engine::Object* target, const Action<>& selector);
  void PauseAllMethodForTarget(const engine::Object* target);
  void UnpauseAllMethodForTarget(const engine::Object* target);

  // Active tasks (joined and not yet left), and tasks waiting to join.
  [[nodiscard]] std::size_t ActiveTaskCount() const { return mSchedulers.size(); }
  [[nodiscard]] std::size_t WaitingTaskCount() const { return addList.size(); }

  void Update() override;

 private:
  template <class F>
  void ForEachTask(F&& fn);
  SchedulerTaskPtr MakeTask(const engine::Object* target, const Action<>& selector, float interval, bool unscaled,
                            bool autoremove);

  std::vector<SchedulerTaskPtr> mSchedulers;
  std::vector<SchedulerTaskPtr> addList;
  std::vector<SchedulerTaskPtr> removeList;
  std::vector<SchedulerTaskPtr> joining;  // scratch of the frame step
};

}  // namespace foundation
