/*
 * Carries out a tween's follow-up action. A complete script and method pair takes precedence and
 * runs through a routine on the script; otherwise the stored action runs inside the call itself.
 * The by-name path ends in a lookup that the behaviour answers for itself.
 */
#include "tween/invoke_data.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace tween {
namespace {

void CallByName(engine::Behaviour& target, const std::string& method) {
  auto* invokable = dynamic_cast<IInvokable*>(&target);
  // InvokeMethod both tests the name and makes the call, so a true result means the work is done.
  if (invokable && invokable->InvokeMethod(method)) return;
  const engine::GameObject* go = target.GetGameObject();
  engine::Log::Warning("Tween: no method '" + method + "' on " + std::string(target.TypeName()) + " of '" +
                       (go ? go->Name() : std::string("?")) + "'");
}

// Target and name are taken by value because the routine outlives the caller; resetting the record
// during the wait leaves the pending call intact.
engine::Routine CallLater(engine::Ref<engine::Behaviour> target, std::string method, float delaySeconds) {
  co_await engine::WaitForSeconds(delaySeconds > 0.0f ? delaySeconds : 0.0);
  // The target may have gone during the wait.
  if (target) CallByName(*target, method);
}

}  // namespace

bool InvokeData::Call(float delaySeconds) {
  if (script && !method.empty()) {
    engine::Behaviour* target = script.Get();
    engine::GameObject* go = target->GetGameObject();
    if (go && go->ActiveInHierarchy())
      engine::StartCoroutine(target, CallLater(script, method, delaySeconds));
    else
      engine::Log::Warning("Tween: cannot call '" + method + "' on an inactive object");
    return true;
  }
  if (toDo) {
    auto action = toDo;  // the action may reset this record while it runs
    action();
    return true;
  }
  if (isTrigger) Reset();
  return false;
}

void InvokeData::Reset() {
  script = nullptr;
  newScript = nullptr;
  toDo = nullptr;
  method.clear();
}

void InvokeData::Fields(engine::FieldVisitor& v) {
  v("script", script);
  v("newScript", newScript);
  v("method", method);
  v("delay", delay);
  v("isTrigger", isTrigger);
}

}  // namespace tween
