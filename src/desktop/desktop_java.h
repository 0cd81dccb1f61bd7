// What stands behind the Java bridge on the desktop: per-class, per-method handlers in
// place of the Java classes of the in-house library, the engine's player class and the
// publisher's activity.
//   auto java = std::make_shared<DesktopJava>();
//   java->OnStatic("com.gkcore.GkActivity.GkActivity", "GkActivityShowToast",
//                  [](const JavaArgs& a) { Log::Info(...); return JavaValue{}; });
//   platform::JavaBridge::Install(java);
// A method without a handler is logged once (per class and method) and answers the
// default of the asked type; so does a handler whose answer has another type. A class
// nobody registered is not found (FindClass answers null, logged once).
// Main thread only, as the bridge's callers are. Does not do: Java threads (a stand-in
// that answers later, like the publisher's activity, runs its own).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/java_bridge.h"

namespace desktop {

// The argument at `i` of a call when it holds a T; false otherwise (a missing one too).
template <class T>
bool JavaArg(const platform::JavaArgs& args, std::size_t i, T& out) {
  if (i >= args.size()) return false;
  if (auto* p = std::get_if<T>(&args[i])) {
    out = *p;
    return true;
  }
  return false;
}

class DesktopJava final : public platform::JavaBridge {
 public:
  using Handler = std::function<platform::JavaValue(const platform::JavaArgs&)>;

  // Makes a class known without methods.
  void AddClass(const std::string& className);
  void OnStatic(const std::string& className, const std::string& method, Handler handler);
  void SetStaticField(const std::string& className, const std::string& field, platform::JavaValue value);
  // Instance methods of every object of `className`.
  void OnInstance(const std::string& className, const std::string& method, Handler handler);
  // A new Java object of `className` (the class is made known).
  platform::JavaRef NewObject(const std::string& className);
  // Keeps a stand-in alive as long as the bridge (the publisher's activity).
  void Keep(std::shared_ptr<void> owned) { kept.push_back(std::move(owned)); }

  platform::JavaRef FindClass(const std::string& className) override;
  platform::JavaValue CallStatic(const platform::JavaRef& cls, const std::string& method,
                                 const platform::JavaArgs& args, platform::JavaType result) override;
  platform::JavaValue GetStatic(const platform::JavaRef& cls, const std::string& field,
                                platform::JavaType type) override;
  platform::JavaValue Call(const platform::JavaRef& object, const std::string& method, const platform::JavaArgs& args,
                           platform::JavaType result) override;

 private:
  struct ClassEntry {
    std::uint64_t id = 0;
    std::map<std::string, Handler> statics;
    std::map<std::string, Handler> instance;
    std::map<std::string, platform::JavaValue> fields;
  };
  ClassEntry& Class(const std::string& className);
  const ClassEntry* ClassById(std::uint64_t id, const std::string** name) const;
  platform::JavaValue Run(const std::map<std::string, Handler>& handlers, const std::string& className,
                          const std::string& method, const platform::JavaArgs& args, platform::JavaType result);
  void WarnOnce(const std::string& key, const std::string& text);

  std::map<std::string, ClassEntry> classes;
  std::map<std::uint64_t, std::string> objects;  // object id -> class name
  std::set<std::string> warned;
  std::vector<std::shared_ptr<void>> kept;
  std::uint64_t lastId = 0;
};

}  // namespace desktop
