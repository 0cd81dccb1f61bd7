// What a tween does after a one-shot run ends, besides its end callbacks: call a method of
// a scene behaviour by name after a delay, or call an action directly.
//   tween->invokeWhenFinished.script = hud;  tween->invokeWhenFinished.method = "Refresh";
//   class Hud : public engine::Behaviour, public tween::IInvokable {
//     bool InvokeMethod(std::string_view m) override { if (m != "Refresh") return false; Refresh(); return true; } };
// The engine has no reflection, so a behaviour callable by name implements IInvokable; a
// name it does not know is logged ("Tween: ...") and skipped. The call runs from a routine
// owned by `script`, so it is dropped when that object is destroyed or deactivated first.
// Does not do: arguments, return values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {
class FieldVisitor;
}

namespace tween {

// A behaviour whose methods can be called by name (by a tween's finish step).
class IInvokable {
 public:
  virtual ~IInvokable() = default;
  // True when `method` names a method it has (and it was called).
  virtual bool InvokeMethod(std::string_view method) = 0;
};

struct InvokeData {
  engine::Ref<engine::Behaviour> script;     // target of a by-name call
  engine::Ref<engine::Behaviour> newScript;  // only cleared, never read
  std::string method;                        // name of the method to call on `script`
  float delay = 0.0f;                        // kept for the designer; Call takes its own
  std::function<void()> toDo;                // direct call
  bool isTrigger = false;                    // clears the record when there is nothing to call

  // Schedules `method` on `script` after `delaySeconds` of scaled time, else calls
  // `toDo` now; true when either happened.
  bool Call(float delaySeconds = 0.0f);
  void Reset();

  void Fields(engine::FieldVisitor& v);
};

}  // namespace tween
