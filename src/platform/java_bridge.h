// The crossing to Java: look up classes, call static and instance methods by name with
// typed arguments and results, read static fields, and hand Java objects of ours
// (proxies) that implement a Java interface.
//   JavaBridge* java = JavaBridge::Current();
//   JavaRef cls = java->FindClass("com.gkcore.GkActivity.GkActivity");
//   bool b = JavaAs<bool>(java->CallStatic(cls, "GkActivityIsNeedToUpdate", {}, JavaType::Bool));
// The bridge of a runtime is installed by the app (the desktop stand-ins in src/desktop, or
// a JNI bridge in a phone build) or by a test (a recording fake). Calls are made on the
// main thread; Java calls proxies back on threads of its choosing.
// Does not do: JNI itself, Java exceptions (a failed call answers the type's default),
// arrays other than String[].
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The engine's Android player class, whose static field keeps the current activity.
inline constexpr const char* kEnginePlayerClass = "com.pinatapop.engine.GamePlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";

// A Java class or object as the bridge knows it; id 0 is Java's null.
struct JavaRef {
  std::uint64_t id = 0;
  std::string name;  // class name, for logs and tests
  explicit operator bool() const { return id != 0; }
  bool operator==(const JavaRef& o) const { return id == o.id; }
};

class JavaProxy;
using JavaProxyPtr = std::shared_ptr<JavaProxy>;
// String[]; a slot may be null.
using JavaStringArray = std::vector<std::optional<std::string>>;

// One Java value: null (monostate), boolean, int, long, float, String, String[], one of
// our proxies, or a Java object.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string, JavaStringArray,
                               JavaProxyPtr, JavaRef>;
using JavaArgs = std::vector<JavaValue>;

enum class JavaType { Void, Bool, Int, Long, Float, String, StringArray, Object };

// The type of a value as Java would name it ("null", "boolean", "int", "long", "float",
// "String", "String[]", "proxy", "Object").
[[nodiscard]] const char* JavaTypeName(const JavaValue& v);
// A readable form for logs and test messages: null, true, 12, 12L, 1.5f, "text", ...
[[nodiscard]] std::string DescribeJava(const JavaValue& v);
// The default answer of a result type (false, 0, "", null...).
[[nodiscard]] JavaValue JavaDefault(JavaType type);
// True when `v` is a value of `type` (null counts for String, String[] and Object).
[[nodiscard]] bool JavaIsOfType(const JavaValue& v, JavaType type);

// Result conversion: the value when it holds a T, else `fallback`.
template <class T>
[[nodiscard]] T JavaAs(const JavaValue& v, T fallback = T{}) {
  if (const T* p = std::get_if<T>(&v)) return *p;
  return fallback;
}

// Argument conversion for typed calls.
inline JavaValue ToJava(bool v) { return v; }
inline JavaValue ToJava(std::int32_t v) { return v; }
inline JavaValue ToJava(std::int64_t v) { return v; }
inline JavaValue ToJava(float v) { return v; }
inline JavaValue ToJava(const std::string& v) { return v; }
inline JavaValue ToJava(const char* v) { return v ? JavaValue(std::string(v)) : JavaValue(); }
inline JavaValue ToJava(const std::optional<std::string>& v) { return v ? JavaValue(*v) : JavaValue(); }
inline JavaValue ToJava(const JavaStringArray& v) { return v; }
inline JavaValue ToJava(std::nullptr_t) { return {}; }
inline JavaValue ToJava(const JavaRef& v) { return v ? JavaValue(v) : JavaValue(); }
template <class P, class = std::enable_if_t<std::is_base_of_v<JavaProxy, P>>>
JavaValue ToJava(const std::shared_ptr<P>& v) {
  return v ? JavaValue(JavaProxyPtr(v)) : JavaValue();
}
inline JavaValue ToJava(const JavaValue& v) { return v; }

// A game-side object that Java sees as an implementation of a Java interface.
class JavaProxy {
 public:
  explicit JavaProxy(std::string javaInterface) : interfaceName(std::move(javaInterface)) {}
  virtual ~JavaProxy() = default;
  JavaProxy(const JavaProxy&) = delete;
  JavaProxy& operator=(const JavaProxy&) = delete;

  // Full name of the Java interface it implements.
  [[nodiscard]] const std::string& JavaInterface() const { return interfaceName; }
  // Java calls `method` with `args`, on any thread. False when the interface has no such
  // method form (Java would see an error); the proxy logs it.
  virtual bool Invoke(const std::string& method, const JavaArgs& args) = 0;

 private:
  std::string interfaceName;
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  // A class by its full name ("com.gkcore.GkActivity.GkActivity"); null when Java has none.
  virtual JavaRef FindClass(const std::string& className) = 0;
  // A static method; answers a value of `result` (monostate for Void), or the type's
  // default when the call fails.
  virtual JavaValue CallStatic(const JavaRef& cls, const std::string& method, const JavaArgs& args,
                               JavaType result) = 0;
  // A static field of `type` (the engine's player class keeps the current activity so).
  virtual JavaValue GetStatic(const JavaRef& cls, const std::string& field, JavaType type) = 0;
  // An instance method of `object`.
  virtual JavaValue Call(const JavaRef& object, const std::string& method, const JavaArgs& args, JavaType result) = 0;

  // The bridge of the current runtime; null when none was installed (calls through the
  // managers are then skipped with one log line).
  [[nodiscard]] static JavaBridge* Current();
  // Main thread; replaces the bridge of the current runtime (null removes it).
  static void Install(std::shared_ptr<JavaBridge> bridge);
  // Shared handle of the installed bridge (for objects that outlive a call).
  [[nodiscard]] static std::shared_ptr<JavaBridge> CurrentShared();
};

}  // namespace platform
