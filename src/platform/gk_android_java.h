// The Java class of each in-house manager, looked up once per run and called by method
// name with plain arguments.
//   GkAndroidJavaSingletone<GkActivity>::CallStatic("GkActivityShowToast", text);
//   bool b = GkAndroidJavaSingletone<GkActivity>::CallStatic<bool>("GkActivityIsNeedToUpdate");
// A manager class names itself with `static constexpr std::string_view kJavaClassName`;
// its Java class is "com.gkcore.<name>.<name>" (or "com.gkcore.<owner>.<name>"). Without
// a bridge (or without the class) calls answer the type's default, with one log line per
// manager.
// Does not do: instance calls (the managers only call static methods).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/java_bridge.h"

namespace platform {

inline constexpr std::string_view kGkJavaPackage = "com.gkcore.";

namespace detail {
template <class R>
constexpr JavaType ResultType() {
  if constexpr (std::is_void_v<R>) return JavaType::Void;
  else if constexpr (std::is_same_v<R, bool>) return JavaType::Bool;
  else if constexpr (std::is_same_v<R, std::int32_t>) return JavaType::Int;
  else if constexpr (std::is_same_v<R, std::int64_t>) return JavaType::Long;
  else if constexpr (std::is_same_v<R, float>) return JavaType::Float;
  else if constexpr (std::is_same_v<R, std::string>) return JavaType::String;
  else static_assert(!sizeof(R), "CallStatic: results are void, bool, int32, int64, float or std::string");
}

struct JavaClassCache {
  JavaRef cls;
  bool looked = false;
  bool warned = false;
};
template <class T>
struct JavaClassState : JavaClassCache {};
}  // namespace detail

template <class T>
class GkAndroidJavaSingletone {
  static constexpr int kArgListDepth = 4;

 public:
  // "com.gkcore.GkActivity.GkActivity"; a class that lives in another manager's package
  // names that manager with `static constexpr std::string_view kJavaPackageOwner`.
  [[nodiscard]] static std::string ClassName() {
    std::string name(T::kJavaClassName);
    std::string package = name;
    if constexpr (requires { T::kJavaPackageOwner; }) package = std::string(T::kJavaPackageOwner);
    return std::string(kGkJavaPackage) + package + "." + name;
  }

  // The class handle, looked up on first use and kept for the run (null when missing).
  [[nodiscard]] static const JavaRef& Instance() {
    auto& s = engine::Runtime::Current().Module<detail::JavaClassState<T>>();
    if (!s.looked) {
      if (JavaBridge* java = JavaBridge::Current()) {
        s.cls = java->FindClass(ClassName());
        s.looked = true;
      }
    }
    return s.cls;
  }

  // Static call with `args` in order; R is void (nothing returned), bool, int32, int64,
  // float or std::string.
  template <class R = void, class... A>
  static R CallStatic(const std::string& method, const A&... args) {
    // The argument lists are kept per nesting depth (a stand-in may call back in), so a
    // call made every shot reuses their storage.
    thread_local JavaArgs lists[kArgListDepth];
    thread_local int depth = 0;
    JavaArgs spill;
    JavaArgs& list = depth < kArgListDepth ? lists[depth] : spill;
    list.clear();
    (list.push_back(ToJava(args)), ...);
    ++depth;
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth};
    JavaBridge* java = JavaBridge::Current();
    const JavaRef& cls = Instance();
    if (!java || !cls) {
      auto& s = engine::Runtime::Current().Module<detail::JavaClassState<T>>();
      if (!s.warned) {
        s.warned = true;
        engine::Log::Warning("GkCore: no Java class " + ClassName() + "; " + method + " and later calls are skipped");
      }
      if constexpr (!std::is_void_v<R>) return R{};
      else return;
    }
    JavaValue v = java->CallStatic(cls, method, list, detail::ResultType<R>());
    if constexpr (!std::is_void_v<R>) return JavaAs<R>(v, R{});
  }
};

}  // namespace platform
