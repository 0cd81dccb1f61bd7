/*
 * Answers Java-style calls from tables of C++ handlers keyed by class and method name.
 * Registration creates a class entry on demand and numbers it; FindClass and NewObject hand out
 * references carrying ids, and the call methods map an id back to its entry before Run picks the
 * handler and checks the type of its answer. Class and object ids come from one counter, so the
 * two kinds do not overlap. A failed lookup ends in a null reference or a default value instead of
 * an exception.
 */
#include "desktop/desktop_java.h"

#include "engine/core/log.h"

namespace desktop {

// The reference stays valid while further classes are added, since inserting into a std::map does
// not move its entries.
DesktopJava::ClassEntry& DesktopJava::Class(const std::string& className) {
  auto& e = classes[className];
  // Id 0 marks an entry just created by the lookup; real ids start at 1.
  if (e.id == 0) e.id = ++lastId;
  return e;
}

// Searches all classes one by one. `name` receives a pointer to the map's own key, not a copy.
const DesktopJava::ClassEntry* DesktopJava::ClassById(std::uint64_t id, const std::string** name) const {
  for (const auto& [n, e] : classes) {
    if (e.id == id) {
      if (name) *name = &n;
      return &e;
    }
  }
  return nullptr;
}

void DesktopJava::WarnOnce(const std::string& key, const std::string& text) {
  // The key, not the text, decides what counts as a repeat; insert reports false for one already
  // there.
  if (warned.insert(key).second) engine::Log::Warning(text);
}

void DesktopJava::AddClass(const std::string& className) { Class(className); }

void DesktopJava::OnStatic(const std::string& className, const std::string& method, Handler handler) {
  Class(className).statics[method] = std::move(handler);
}

void DesktopJava::SetStaticField(const std::string& className, const std::string& field, platform::JavaValue value) {
  Class(className).fields[field] = std::move(value);
}

void DesktopJava::OnInstance(const std::string& className, const std::string& method, Handler handler) {
  Class(className).instance[method] = std::move(handler);
}

platform::JavaRef DesktopJava::NewObject(const std::string& className) {
  Class(className);
  std::uint64_t id = ++lastId;
  objects[id] = className;
  return {id, className};
}

platform::JavaRef DesktopJava::FindClass(const std::string& className) {
  // Uses find, because Class() would create the entry and make every unknown class appear to
  // exist.
  auto it = classes.find(className);
  if (it == classes.end()) {
    WarnOnce("class " + className, "DesktopJava: no stand-in for the class " + className);
    return {};
  }
  return {it->second.id, className};
}

platform::JavaValue DesktopJava::Run(const std::map<std::string, Handler>& handlers, const std::string& className,
                                     const std::string& method, const platform::JavaArgs& args,
                                     platform::JavaType result) {
  auto it = handlers.find(method);
  if (it == handlers.end()) {
    WarnOnce(className + "." + method,
             "DesktopJava: no stand-in for " + className + "." + method + "; it answers the default");
    return platform::JavaDefault(result);
  }
  platform::JavaValue v = it->second(args);
  // Comes before the type check, so a void call drops whatever the handler returned without a
  // warning.
  if (result == platform::JavaType::Void) return {};
  if (!platform::JavaIsOfType(v, result)) {
    WarnOnce("type " + className + "." + method,
             "DesktopJava: " + className + "." + method + " answered a value of another type; the default is used");
    return platform::JavaDefault(result);
  }
  return v;
}

platform::JavaValue DesktopJava::CallStatic(const platform::JavaRef& cls, const std::string& method,
                                            const platform::JavaArgs& args, platform::JavaType result) {
  const std::string* name = nullptr;
  const ClassEntry* e = ClassById(cls.id, &name);
  if (!e) {
    // The key holds only the method, as a missing class has no name: calls of one method on
    // several missing classes are logged once in total.
    WarnOnce("null " + method, "DesktopJava: " + method + " called on a class that does not exist");
    return platform::JavaDefault(result);
  }
  return Run(e->statics, *name, method, args, result);
}

platform::JavaValue DesktopJava::GetStatic(const platform::JavaRef& cls, const std::string& field,
                                           platform::JavaType type) {
  const std::string* found = nullptr;
  const ClassEntry* e = ClassById(cls.id, &found);
  // Returns the default without a log line, unlike CallStatic.
  if (!e) return platform::JavaDefault(type);
  const std::string& name = *found;
  auto it = e->fields.find(field);
  // A missing field and a field of another type share one warning and both give the default.
  if (it == e->fields.end() || !platform::JavaIsOfType(it->second, type)) {
    WarnOnce("field " + name + "." + field, "DesktopJava: no stand-in for the field " + name + "." + field);
    return platform::JavaDefault(type);
  }
  return it->second;
}

platform::JavaValue DesktopJava::Call(const platform::JavaRef& object, const std::string& method,
                                      const platform::JavaArgs& args, platform::JavaType result) {
  auto o = objects.find(object.id);
  if (o == objects.end()) {
    WarnOnce("object " + method, "DesktopJava: " + method + " called on an object that does not exist");
    return platform::JavaDefault(result);
  }
  // The index operator finds an existing entry here, because NewObject registered the class before
  // it stored the object.
  return Run(classes[o->second].instance, o->second, method, args, result);
}

}  // namespace desktop
