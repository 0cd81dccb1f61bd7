/*
 * Names, prints, defaults and type-checks the Java values that cross the bridge, and keeps one
 * bridge per runtime. The value helpers depend on their argument alone and share no state. The
 * bridge handle lives in a module of the runtime, where Install puts it and Current and
 * CurrentShared read it, so a caller gets the bridge of whichever runtime is current.
 */
#include "platform/java_bridge.h"

#include <sstream>

#include "engine/core/runtime.h"

namespace platform {

namespace {
struct JavaBridgeModule {
  std::shared_ptr<JavaBridge> bridge;
};

// Joins several lambdas into one visitor, and std::visit picks the lambda by the type held. A new
// alternative of JavaValue needs its own lambda in both visits below.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;
}  // namespace

const char* JavaTypeName(const JavaValue& v) {
  return std::visit(Overload{[](std::monostate) { return "null"; }, [](bool) { return "boolean"; },
                             [](std::int32_t) { return "int"; }, [](std::int64_t) { return "long"; },
                             [](float) { return "float"; }, [](const std::string&) { return "String"; },
                             [](const JavaStringArray&) { return "String[]"; },
                             [](const JavaProxyPtr&) { return "proxy"; }, [](const JavaRef&) { return "Object"; }},
                    v);
}

std::string DescribeJava(const JavaValue& v) {
  std::ostringstream out;
  std::visit(Overload{[&](std::monostate) { out << "null"; }, [&](bool b) { out << (b ? "true" : "false"); },
                      [&](std::int32_t i) { out << i; }, [&](std::int64_t l) { out << l << 'L'; },
                      [&](float f) { out << f << 'f'; }, [&](const std::string& s) { out << '"' << s << '"'; },
                      [&](const JavaStringArray& a) {
                        out << "String[" << a.size() << "]{";
                        for (std::size_t i = 0; i < a.size(); ++i) {
                          if (i) out << ", ";
                          // A null slot prints without quotes, which tells it from the text
                          // "null": two slots, a and null, give String[2]{"a", null}.
                          if (a[i]) out << '"' << *a[i] << '"';
                          else out << "null";
                        }
                        out << '}';
                      },
                      [&](const JavaProxyPtr& p) { out << "proxy(" << (p ? p->JavaInterface() : "?") << ')'; },
                      [&](const JavaRef& r) { out << "object(" << r.name << ')'; }},
             v);
  return out.str();
}

// Each answer here passes JavaIsOfType for the same type; keep the two switches in step when a
// type is added.
JavaValue JavaDefault(JavaType type) {
  switch (type) {
    case JavaType::Bool: return false;
    case JavaType::Int: return std::int32_t{0};
    case JavaType::Long: return std::int64_t{0};
    case JavaType::Float: return 0.0f;
    case JavaType::String:  // Java answers null; the game reads it as empty text
    case JavaType::StringArray:
    case JavaType::Object:
    case JavaType::Void: break;
  }
  // Null stands for the four types above; JavaAs<std::string> then turns it into empty text, since
  // the variant holds no string.
  return {};
}

// Compares the held alternative exactly, with no widening: an int 5 is not a Long, and null is
// never a Bool or a number.
bool JavaIsOfType(const JavaValue& v, JavaType type) {
  switch (type) {
    case JavaType::Void: return std::holds_alternative<std::monostate>(v);
    case JavaType::Bool: return std::holds_alternative<bool>(v);
    case JavaType::Int: return std::holds_alternative<std::int32_t>(v);
    case JavaType::Long: return std::holds_alternative<std::int64_t>(v);
    case JavaType::Float: return std::holds_alternative<float>(v);
    case JavaType::String: return std::holds_alternative<std::string>(v) || std::holds_alternative<std::monostate>(v);
    case JavaType::StringArray:
      return std::holds_alternative<JavaStringArray>(v) || std::holds_alternative<std::monostate>(v);
    case JavaType::Object:
      return std::holds_alternative<JavaRef>(v) || std::holds_alternative<JavaProxyPtr>(v) ||
             std::holds_alternative<std::monostate>(v);
  }
  return false;
}

// The pointer does not own the bridge. It is null both without a runtime and without an installed
// bridge, so callers need one test for the two cases.
JavaBridge* JavaBridge::Current() {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  return rt->Module<JavaBridgeModule>().bridge.get();
}

std::shared_ptr<JavaBridge> JavaBridge::CurrentShared() {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  return rt->Module<JavaBridgeModule>().bridge;
}

// Drops the module's handle on the previous bridge. A raw pointer taken earlier from Current then
// stays valid only while some other shared handle keeps that bridge alive.
void JavaBridge::Install(std::shared_ptr<JavaBridge> bridge) {
  engine::Runtime::Current().Module<JavaBridgeModule>().bridge = std::move(bridge);
}

}  // namespace platform
