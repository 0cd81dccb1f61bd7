/*
 * Carries a call made by Java to a game-side function, either on the calling thread or later on
 * the main thread. A call by name enters through Invoke, which accepts just the known argument
 * shapes; the typed overloads pack their parameters themselves. Both paths meet in DynamicInvoke,
 * where the stored delay picks the route, and end in RunNow. Delayed calls share one owner object,
 * kept in the runtime's module state and created by Make before the callback that refers to it.
 */
#include "platform/gk_android_callback.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/scheduler.h"

namespace platform {

namespace {
struct CallbackModule {
  engine::Ref<engine::GameObject> dummyObject;
};

// Creates the object whenever the stored reference tests empty, otherwise returns the one already
// there. It is marked to outlive scene loads, because delayed calls need it as their scheduler
// target.
engine::GameObject* EnsureDummy() {
  auto& m = engine::Runtime::Current().Module<CallbackModule>();
  if (!m.dummyObject) {
    engine::GameObject* go = engine::GameObject::Create(AndroidJavaProxyCallback::DUMMY_OBJECT_NAME);
    go->MarkDontDestroyOnLoad();
    m.dummyObject = go;
  }
  return m.dummyObject.Get();
}
}  // namespace

GkAndroidCallback::GkAndroidCallback(Invoker invoker, std::string f, float t, foundation::MainThread l,
                                     engine::Ref<engine::GameObject> o)
    : proxyCallback(std::move(invoker)), form(std::move(f)), time(t), link(std::move(l)), owner(std::move(o)) {}

// Needs a non-empty proxyCallback, since calling an empty std::function throws; DynamicInvoke
// checks that first. A false result means the arguments did not fit, so their types are logged
// beside the expected form.
void GkAndroidCallback::RunNow(const JavaArgs& args) const {
  if (!proxyCallback(args)) {
    std::string got;
    for (const auto& a : args) got += (got.empty() ? "" : ", ") + std::string(JavaTypeName(a));
    engine::Log::Warning("GkAndroidCallback: a callback of form " + form + " was called with (" + got + "); ignored");
  }
}

void GkAndroidCallback::DynamicInvoke(const JavaArgs& args) {
  // ProxyCallback leaves the invoker empty when it was given an empty function, so such a call
  // ends here without a log line.
  if (!proxyCallback) return;
  // Written as a negated comparison so that NaN, which fails every ordering test, also takes this
  // branch. A time of -1 runs here, while 0 still goes through the hand-off.
  if (!(time >= 0.0f)) {  // negative (or not a number): at once, on this thread
    RunNow(args);
    return;
  }
  // The scheduler is main-thread only: first the hand-off, then the delay on unscaled time.
  auto self = shared_from_this();
  // The task outlives this call, so it copies the arguments and holds a shared pointer to the
  // callback. shared_from_this needs an object already owned by a shared_ptr, as Make arranges.
  bool posted = link.Post([self, args] {
    foundation::Scheduler* scheduler = foundation::Scheduler::Instance();
    engine::GameObject* target = self->owner.Get();
    // This check already runs inside the posted task, so the fallback loses the delay but not the
    // change of thread.
    if (!scheduler || !target) {
      engine::Log::Warning("GkAndroidCallback: no scheduler for a delayed callback; it runs now");
      self->RunNow(args);
      return;
    }
    scheduler->CallMethodWithDelay(target, foundation::Action<>([self, args] { self->RunNow(args); }), self->time,
                                   true);
  });
  if (!posted) engine::Log::Warning("GkAndroidCallback: the game has ended; a Java callback was dropped");
}

AndroidJavaProxyCallback::AndroidJavaProxyCallback(std::shared_ptr<GkAndroidCallback> cb)
    : JavaProxy(INTERFACE_NAME), callback(std::move(cb)) {}

// The typed overloads go straight to DynamicInvoke: their signatures are themselves the permitted
// forms, so IsInterfaceForm is not needed.
void AndroidJavaProxyCallback::OnCallback() { callback->DynamicInvoke({}); }
void AndroidJavaProxyCallback::OnCallback(const std::string& message) { callback->DynamicInvoke({message}); }
void AndroidJavaProxyCallback::OnCallback(const std::string& s, bool b) { callback->DynamicInvoke({s, b}); }
void AndroidJavaProxyCallback::OnCallback(const std::string& s, std::int32_t i) { callback->DynamicInvoke({s, i}); }
void AndroidJavaProxyCallback::OnCallback(const std::string& s1, const std::string& s2) {
  callback->DynamicInvoke({s1, s2});
}
void AndroidJavaProxyCallback::OnCallback(const std::string& s1, const std::string& s2, bool b1, bool b2) {
  callback->DynamicInvoke({s1, s2, b1, b2});
}
void AndroidJavaProxyCallback::OnCallback(bool b) { callback->DynamicInvoke({b}); }
void AndroidJavaProxyCallback::OnCallback(std::int32_t i) { callback->DynamicInvoke({i}); }
void AndroidJavaProxyCallback::OnCallback(const std::string& s1, const std::string& s2, const std::string& s3,
                                          std::int32_t i) {
  callback->DynamicInvoke({s1, s2, s3, i});
}
void AndroidJavaProxyCallback::OnCallback(const std::string& s1, const std::string& s2, std::int32_t i) {
  callback->DynamicInvoke({s1, s2, i});
}
void AndroidJavaProxyCallback::OnCallback(const std::string& s1, const std::string& s2, std::int32_t i1,
                                          std::int32_t i2) {
  callback->DynamicInvoke({s1, s2, i1, i2});
}
void AndroidJavaProxyCallback::OnCallback(std::int32_t i, bool b) { callback->DynamicInvoke({i, b}); }

namespace {
// Java's overload resolution for the twelve forms: 'S' text (or null), 'Z' boolean, 'I' int.
bool IsInterfaceForm(const JavaArgs& args) {
  // One letter per argument, in order: a text and a boolean give "SZ", which is listed, while the
  // reverse gives "ZS", which is not. Null counts as text because FromJava later turns it into an
  // empty string.
  std::string sig;
  for (const auto& a : args) {
    if (std::holds_alternative<std::string>(a) || std::holds_alternative<std::monostate>(a))
      sig += 'S';
    else if (std::holds_alternative<bool>(a))
      sig += 'Z';
    else if (std::holds_alternative<std::int32_t>(a))
      sig += 'I';
    else
      return false;
  }
  // Must stay in step with the IsCallbackForm specialisations and the OnCallback overloads. The
  // empty string is the form without arguments.
  static constexpr const char* kForms[] = {"", "S", "SZ", "SI", "SS", "SSZZ", "Z", "I", "SSSI", "SSI", "SSII", "IZ"};
  for (const char* f : kForms)
    if (sig == f) return true;
  return false;
}
}  // namespace

// Checks only that the interface has such a form; whether it suits this particular callback is
// found out later in RunNow. True therefore means the call was accepted, not that the game's
// function ran.
bool AndroidJavaProxyCallback::Invoke(const std::string& method, const JavaArgs& args) {
  if (method != "OnCallback" || !IsInterfaceForm(args)) {
    engine::Log::Warning("GkAndroidCallback: " + std::string(INTERFACE_NAME) + " has no method " + method +
                         " for these arguments");
    return false;
  }
  callback->DynamicInvoke(args);
  return true;
}

// Unlike EnsureDummy this creates nothing, and answers null while the module does not exist.
engine::GameObject* AndroidJavaProxyCallback::DummyObject() {
  auto* m = engine::Runtime::Current().TryModule<CallbackModule>();
  return m ? m->dummyObject.Get() : nullptr;
}

// Captures the main-thread link and the owner now, because DynamicInvoke may later run on a Java
// thread. The returned proxy shares ownership of the callback.
GkCallbackPtr GkAndroidJavaCallback::Make(GkAndroidCallback::Invoker invoker, std::string form, float time) {
  engine::GameObject* dummy = EnsureDummy();
  auto cb =
      std::make_shared<GkAndroidCallback>(std::move(invoker), std::move(form), time, foundation::MainThread::Current(),
                                          engine::Ref<engine::GameObject>(dummy));
  return std::make_shared<AndroidJavaProxyCallback>(std::move(cb));
}

}  // namespace platform
