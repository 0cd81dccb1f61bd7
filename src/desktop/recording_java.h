// A recording Java bridge for tests: every lookup and call is kept with its class name,
// method name and arguments in order; answers are scripted per method.
//   auto java = std::make_shared<desktop::RecordingJava>();  platform::JavaBridge::Install(java);
//   ... code under test ...
//   EXPECT_EQ(java->Calls().back().Describe(), "com.gkcore.GkActivity.GkActivity.GkActivityShowToast(\"hi\")");
// Header-only, so that the tests of any layer above the platform can use it without
// linking the desktop stand-ins. Does not do: run Java behaviour (see DesktopJava).
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/java_bridge.h"

namespace desktop {

struct JavaCall {
  enum class Kind { Static, Instance, GetStatic };
  Kind kind = Kind::Static;
  std::string className;  // the class of a static call, or of the object called
  std::string method;     // or the field read
  platform::JavaArgs args;

  // "com.x.Y.method(1, \"a\", null)"
  [[nodiscard]] std::string Describe() const {
    std::string s = className + "." + method;
    if (kind == Kind::GetStatic) return s;
    s += "(";
    for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + platform::DescribeJava(args[i]);
    return s + ")";
  }
};

class RecordingJava : public platform::JavaBridge {
 public:
  // Restricts the known classes; until the first call every class exists.
  void AddClass(const std::string& name) {
    std::lock_guard lock(mutex);
    known.insert(name);
  }
  // The answer of every later call of `method` (any class or object).
  void Answer(const std::string& method, platform::JavaValue value) {
    std::lock_guard lock(mutex);
    answers[method] = std::move(value);
  }
  void SetStatic(const std::string& className, const std::string& field, platform::JavaValue value) {
    std::lock_guard lock(mutex);
    statics[className + "#" + field] = std::move(value);
  }
  // A Java object of `className` for tests to hand out (as a static field, say).
  platform::JavaRef MakeObject(const std::string& className) {
    std::lock_guard lock(mutex);
    return platform::JavaRef{++lastId, className};
  }

  [[nodiscard]] std::vector<JavaCall> Calls() const {
    std::lock_guard lock(mutex);
    return calls;
  }
  [[nodiscard]] std::vector<JavaCall> CallsTo(const std::string& method) const {
    std::lock_guard lock(mutex);
    std::vector<JavaCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [&](const JavaCall& c) { return c.method == method; });
    return out;
  }
  [[nodiscard]] int LookupCount(const std::string& className) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count(lookups.begin(), lookups.end(), className));
  }
  [[nodiscard]] const std::vector<std::string>& Lookups() const { return lookups; }
  void ClearCalls() {
    std::lock_guard lock(mutex);
    calls.clear();
  }

  platform::JavaRef FindClass(const std::string& className) override {
    std::lock_guard lock(mutex);
    lookups.push_back(className);
    if (!known.empty() && !known.count(className)) return {};
    auto it = classIds.find(className);
    if (it == classIds.end()) it = classIds.emplace(className, ++lastId).first;
    return platform::JavaRef{it->second, className};
  }
  platform::JavaValue CallStatic(const platform::JavaRef& cls, const std::string& method,
                                 const platform::JavaArgs& args, platform::JavaType result) override {
    return Record(JavaCall::Kind::Static, cls, method, args, result);
  }
  platform::JavaValue GetStatic(const platform::JavaRef& cls, const std::string& field,
                                platform::JavaType type) override {
    std::lock_guard lock(mutex);
    calls.push_back({JavaCall::Kind::GetStatic, cls.name, field, {}});
    auto it = statics.find(cls.name + "#" + field);
    if (it != statics.end() && platform::JavaIsOfType(it->second, type)) return it->second;
    return platform::JavaDefault(type);
  }
  platform::JavaValue Call(const platform::JavaRef& object, const std::string& method, const platform::JavaArgs& args,
                           platform::JavaType result) override {
    return Record(JavaCall::Kind::Instance, object, method, args, result);
  }

 private:
  platform::JavaValue Record(JavaCall::Kind kind, const platform::JavaRef& target, const std::string& method,
                             const platform::JavaArgs& args, platform::JavaType result) {
    std::lock_guard lock(mutex);
    calls.push_back({kind, target.name, method, args});
    auto it = answers.find(method);
    if (it != answers.end() && platform::JavaIsOfType(it->second, result)) return it->second;
    return platform::JavaDefault(result);
  }

  mutable std::mutex mutex;
  std::set<std::string> known;
  std::map<std::string, std::uint64_t> classIds;
  std::map<std::string, platform::JavaValue> answers;
  std::map<std::string, platform::JavaValue> statics;
  std::vector<JavaCall> calls;
  std::vector<std::string> lookups;
  std::uint64_t lastId = 0;
};

}  // namespace desktop
