// Callback objects handed to the Java half of the library: Java sees an implementation of
// "com.gkcore.GkActivity.IGkCoreCallback" and calls one of its twelve OnCallback forms.
//   auto cb = GkAndroidJavaCallback::ProxyCallback([](std::string id, bool ok) { ... }, -1.0f);
//   GkAndroidJavaSingletone<GkActivity>::CallStatic("GkActivityShowPopup", ..., cb, ...);
// Delivery: a negative delay runs the callback at once on the thread Java called from (its
// body must then be thread-safe); a delay of 0 or more hands the call to the main thread
// and then to the scheduler, as a one-shot task of that many seconds of unscaled time owned
// by the shared "AndroidCallbacksDummy" object.
// Does not do: keeping a list of callback objects (Java keeps them as long as it needs).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "foundation/main_thread.h"
#include "platform/java_bridge.h"

namespace platform {

namespace detail {
// Unpacks a Java argument into the C++ type of a callback parameter.
template <class T>
bool FromJava(const JavaValue& v, T& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (std::holds_alternative<std::monostate>(v)) {
      out.clear();  // Java null text
      return true;
    }
    if (auto* s = std::get_if<std::string>(&v)) {
      out = *s;
      return true;
    }
    return false;
  } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t>) {
    if (auto* p = std::get_if<T>(&v)) {
      out = *p;
      return true;
    }
    return false;
  } else {
    static_assert(!sizeof(T), "callback parameters are text, bool or int");
  }
}

template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

template <class... A>
struct IsCallbackForm : std::false_type {};
// The twelve forms of the Java interface.
template <>
struct IsCallbackForm<> : std::true_type {};
template <>
struct IsCallbackForm<std::string> : std::true_type {};
template <>
struct IsCallbackForm<std::string, bool> : std::true_type {};
template <>
struct IsCallbackForm<std::string, std::int32_t> : std::true_type {};
template <>
struct IsCallbackForm<std::string, std::string> : std::true_type {};
template <>
struct IsCallbackForm<std::string, std::string, bool, bool> : std::true_type {};
template <>
struct IsCallbackForm<bool> : std::true_type {};
template <>
struct IsCallbackForm<std::int32_t> : std::true_type {};
template <>
struct IsCallbackForm<std::string, std::string, std::string, std::int32_t> : std::true_type {};
template <>
struct IsCallbackForm<std::string, std::string, std::int32_t> : std::true_type {};
template <>
struct IsCallbackForm<std::string, std::string, std::int32_t, std::int32_t> : std::true_type {};
template <>
struct IsCallbackForm<std::int32_t, bool> : std::true_type {};
}  // namespace detail

// One game-side callback of any of the twelve forms, with its delivery delay.
class GkAndroidCallback : public std::enable_shared_from_this<GkAndroidCallback> {
 public:
  // Calls the game-side callback with the list; false when the list does not fit its form.
  using Invoker = std::function<bool(const JavaArgs&)>;

  GkAndroidCallback(Invoker invoker, std::string form, float time, foundation::MainThread link,
                    engine::Ref<engine::GameObject> owner);

  // Seconds; negative: at once on the delivering thread.
  [[nodiscard]] float Time() const { return time; }
  [[nodiscard]] bool HasCallback() const { return static_cast<bool>(proxyCallback); }
  // The parameter list of the game-side callback, e.g. "(text, bool)".
  [[nodiscard]] const std::string& Form() const { return form; }

  // Run when Java invokes OnCallback, on Java's thread.
  void DynamicInvoke(const JavaArgs& args);

 private:
  void RunNow(const JavaArgs& args) const;

  Invoker proxyCallback;
  std::string form;
  float time;
  foundation::MainThread link;
  engine::Ref<engine::GameObject> owner;
};

class AndroidJavaProxyCallback final : public JavaProxy {
 public:
  static constexpr const char* INTERFACE_NAME = "com.gkcore.GkActivity.IGkCoreCallback";
  static constexpr const char* DUMMY_OBJECT_NAME = "AndroidCallbacksDummy";

  explicit AndroidJavaProxyCallback(std::shared_ptr<GkAndroidCallback> callback);

  // The twelve forms of the Java interface; each packs its arguments in order.
  void OnCallback();
  void OnCallback(const std::string& message);
  void OnCallback(const std::string& messageString, bool messageBool);
  void OnCallback(const std::string& messageString, std::int32_t messageInt);
  void OnCallback(const std::string& messageString1, const std::string& messageString2);
  void OnCallback(const std::string& messageString1, const std::string& messageString2, bool messageBool1,
                  bool messageBool2);
  void OnCallback(bool messageBool);
  void OnCallback(std::int32_t messageInt);
  void OnCallback(const std::string& messageString1, const std::string& messageString2,
                  const std::string& messageString3, std::int32_t messageInt);
  void OnCallback(const std::string& messageString1, const std::string& messageString2, std::int32_t messageInt);
  void OnCallback(const std::string& messageString1, const std::string& messageString2, std::int32_t messageInt1,
                  std::int32_t messageInt2);
  void OnCallback(std::int32_t messageInt, bool messageBool);

  // Java's call by name: "OnCallback" with an argument list of one of the twelve forms.
  bool Invoke(const std::string& method, const JavaArgs& args) override;

  [[nodiscard]] const GkAndroidCallback& Callback() const { return *callback; }

  // The shared owner of delayed deliveries; made with the first callback object of a run.
  [[nodiscard]] static engine::GameObject* DummyObject();

 private:
  std::shared_ptr<GkAndroidCallback> callback;
};

using GkCallbackPtr = std::shared_ptr<AndroidJavaProxyCallback>;

class GkAndroidJavaCallback {
 public:
  // Wraps `callback` (one of the twelve forms, or empty) for Java. Main thread.
  template <class... A>
  static GkCallbackPtr ProxyCallback(std::function<void(A...)> callback, float time) {
    static_assert(detail::IsCallbackForm<std::decay_t<A>...>::value,
                  "ProxyCallback: not one of the twelve callback forms of IGkCoreCallback");
    GkAndroidCallback::Invoker invoker;
    if (callback) {
      invoker = [cb = std::move(callback)](const JavaArgs& args) {
        return Unpack<std::decay_t<A>...>(cb, args, std::index_sequence_for<A...>{});
      };
    }
    return Make(std::move(invoker), FormOf<std::decay_t<A>...>(), time);
  }
  // Lambdas and functions: the form is read from the callable.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                                              !detail::IsStdFunction<std::decay_t<F>>::value>>
  static GkCallbackPtr ProxyCallback(F&& callback, float time) {
    return ProxyCallback(std::function(std::forward<F>(callback)), time);
  }

 private:
  template <class... A, class Cb, std::size_t... I>
  static bool Unpack(const Cb& cb, const JavaArgs& args, std::index_sequence<I...>) {
    if (args.size() != sizeof...(A)) return false;
    std::tuple<A...> values;
    bool ok = (detail::FromJava(args[I], std::get<I>(values)) && ...);
    if (!ok) return false;
    std::apply(cb, std::move(values));
    return true;
  }
  template <class... A>
  static std::string FormOf() {
    std::string s = "(";
    bool first = true;
    ((s += (first ? "" : ", "), s += ParamName<A>(), first = false), ...);
    return s + ")";
  }
  template <class A>
  static const char* ParamName() {
    if constexpr (std::is_same_v<A, std::string>)
      return "text";
    else if constexpr (std::is_same_v<A, bool>)
      return "bool";
    else
      return "int";
  }
  static GkCallbackPtr Make(GkAndroidCallback::Invoker invoker, std::string form, float time);
};

}  // namespace platform
