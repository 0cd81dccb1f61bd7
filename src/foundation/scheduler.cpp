/*
 * Runs timed callbacks from a frame step, with every list change deferred to the start of that
 * step. New tasks go to addList and unschedule requests to removeList; Update moves the first into
 * mSchedulers, applies the second, then steps what is left. Pausing and interval changes act at
 * once on joined and waiting tasks alike, because they edit the shared task object. A one-shot
 * task is an ordinary task that queues its own removal after its call.
 */
#include "foundation/scheduler.h"

#include <algorithm>

#include "engine/core/time.h"
#include "foundation/utils/format.h"

namespace foundation {

// ---- SchedulerTask -----------------------------------------------------------------

void SchedulerTask::CustomUpdate(float deltaTime) {
  // Returning before Elapsed grows means paused time is not counted: a task resumes with the wait
  // it had left.
  if (!Target || !Method || Paused) return;
  Elapsed += deltaTime;
  if (Elapsed >= Interval) {
    // Subtracting keeps the surplus: with Interval 1.0 and Elapsed 1.25, 0.25 remains and the next
    // call is due 0.75 s later.
    Elapsed -= Interval;
    // Keep this task alive through the call: the method may unschedule it.
    auto self = shared_from_this();
    Method();
    // This only queues the removal, so the running frame step keeps its list intact. If Method
    // already unscheduled the task, the second request finds nothing and is harmless.
    if (Autoremove) {
      if (scheduler && scheduler->IsAlive())
        scheduler->UnscheduleTask(*this);
      else if (Scheduler* s = Scheduler::InstanceIfExist())
        s->UnscheduleTask(*this);
    }
  }
}

// The upper bound is raised to 0 because std::clamp requires low <= high, which a negative
// Interval would break.
float SchedulerTask::GetRemainingTime() const { return std::clamp(Interval - Elapsed, 0.0f, std::max(Interval, 0.0f)); }

// ---- Scheduler ---------------------------------------------------------------------

template <class F>
void Scheduler::ForEachTask(F&& fn) {
  // The callback must not add tasks: a push into the list being walked would invalidate the
  // iteration.
  for (auto& t : mSchedulers) fn(t);
  for (auto& t : addList) fn(t);
}

SchedulerTaskPtr Scheduler::MakeTask(const engine::Object* target, const Action<>& selector, float interval,
                                     bool unscaled, bool autoremove) {
  auto task = std::make_shared<SchedulerTask>();
  task->Target.Reset(target);
  task->Method = selector;
  task->Interval = interval;
  task->Autoremove = autoremove;
  task->isNeedUnscaledDeltaTime = unscaled;
  task->scheduler = this;
  task->addedFrame = engine::Time::FrameCount();
  addList.push_back(task);
  return task;
}

void Scheduler::ScheduleMethod(const engine::Object* target, const Action<>& selector, float pInterval,
                               bool isNeedUnscaledDeltaTime) {
  bool found = false;
  ForEachTask([&](const SchedulerTaskPtr& t) {
    if (t->Target.Get() != target || !(t->Method == selector)) return;
    found = true;
    CustomDebug::Log(Format("Scheduler: update interval for method {0} from: {1} to: {2}", selector.Describe(),
                            t->Interval, pInterval));
    // Elapsed and the time base stay as they were. Going from 5 s to 1 s with 3 s gathered makes
    // the task fire on its next unpaused step.
    t->Interval = pInterval;
  });
  if (!found) MakeTask(target, selector, pInterval, isNeedUnscaledDeltaTime, false);
}

void Scheduler::ScheduleMethod(const engine::Object* target, const Action<>& selector) {
  ScheduleMethod(target, selector, 0.0f, false);
}

SchedulerTaskPtr Scheduler::CallMethodWithDelay(const engine::Object* target, const Action<>& selector, float delay,
                                                bool isNeedUnscaledDeltaTime) {
  return MakeTask(target, selector, delay, isNeedUnscaledDeltaTime, true);
}

// Until the next Update the task stays listed, so it can still fire later in the current step.
void Scheduler::UnscheduleTask(const SchedulerTaskPtr& task) {
  if (task) removeList.push_back(task);
}

void Scheduler::UnscheduleTask(SchedulerTask& task) { removeList.push_back(task.shared_from_this()); }

void Scheduler::UnscheduleMethod(const engine::Object* target, const Action<>& selector) {
  ForEachTask([&](const SchedulerTaskPtr& t) {
    if (t->Target.Get() == target && t->Method == selector) removeList.push_back(t);
  });
}

void Scheduler::UnscheduleAllMethodForTarget(const engine::Object* target) {
  ForEachTask([&](const SchedulerTaskPtr& t) {
    if (t->Target.Get() == target) removeList.push_back(t);
  });
}

void Scheduler::PauseMethod(const engine::Object* target, const Action<>& selector) {
  ForEachTask([&](const SchedulerTaskPtr& t) {
    if (t->Target.Get() == target && t->Method == selector) t->Paused = true;
  });
}

void Scheduler::UnpauseMethod(const engine::Object* target, const Action<>& selector) {
  ForEachTask([&](const SchedulerTaskPtr& t) {
    if (t->Target.Get() == target && t->Method == selector) t->Paused = false;
  });
}

void Scheduler::PauseAllMethodForTarget(const engine::Object* target) {
  ForEachTask([&](const SchedulerTaskPtr& t) {
    if (t->Target.Get() == target) t->Paused = true;
  });
}

void Scheduler::UnpauseAllMethodForTarget(const engine::Object* target) {
  ForEachTask([&](const SchedulerTaskPtr& t) {
    if (t->Target.Get() == target) t->Paused = false;
  });
}

void Scheduler::Update() {
  // 1. Tasks added before this frame join, in order of arrival.
  long long frame = engine::Time::FrameCount();
  if (!addList.empty()) {
    joining.clear();
    for (auto& t : addList) {
      // A task added in frame 10 waits even if Update runs later in frame 10, and joins in frame
      // 11.
      if (t->addedFrame < frame)
        mSchedulers.push_back(t);
      else
        joining.push_back(t);
    }
    addList.swap(joining);
    joining.clear();
  }
  // 2. Tasks asked to leave go (first occurrence); one still waiting to join never joins.
  if (!removeList.empty()) {
    // Runs after the joining pass so that a task just moved into mSchedulers can still be removed
    // before its first step.
    for (auto& t : removeList) {
      auto it = std::find(mSchedulers.begin(), mSchedulers.end(), t);
      if (it != mSchedulers.end()) {
        mSchedulers.erase(it);
        continue;
      }
      auto wt = std::find(addList.begin(), addList.end(), t);
      if (wt != addList.end()) addList.erase(wt);
    }
    removeList.clear();
  }
  // 3. Step the tasks present now; tasks scheduled by a call wait in addList.
  float scaled = engine::Time::DeltaTime();
  float unscaled = engine::Time::UnscaledDeltaTime();
  // Calls made by tasks append only to addList or removeList, so mSchedulers neither grows nor
  // shrinks here and the reference below stays valid.
  std::size_t count = mSchedulers.size();
  for (std::size_t i = 0; i < count; ++i) {
    SchedulerTask& t = *mSchedulers[i];
    t.CustomUpdate(t.isNeedUnscaledDeltaTime ? unscaled : scaled);
  }
}

}  // namespace foundation
