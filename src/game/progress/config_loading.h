// How the designer assets of this folder are loaded and rejected: found by resource path,
// type-checked, validated, and any fault raised as an engine::LoadError naming the file.
//   cache.levels = LoadChecked<Levels>(Levels::PATH_RESOURCES);
//   if (configs.empty()) Fail(name + ", field 'configs': needs at least one level look");
// For the folder's own .cpp files. Does not do: caching (each asset keeps its own).
#pragma once

#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

// Logs the message with the module prefix and throws it as a load error.
[[noreturn]] inline void Fail(const std::string& message) {
  engine::Log::Error("Progress: " + message);
  throw engine::LoadError(message);
}

template <class T>
std::shared_ptr<T> LoadChecked(const char* resourcePath) {
  // The asset knows its own type: a caller that forgot RegisterProgressTypes still loads.
  engine::AssetRegistry::Register<T>();
  std::string file = engine::Resources::Find(resourcePath);
  if (file.empty()) Fail(std::string(resourcePath) + ": no such asset under assets/Resources");
  std::shared_ptr<engine::Asset> any = engine::AssetDatabase::LoadAny(file);  // throws on bad content
  if (!any) Fail(file + ": cannot be loaded");
  auto typed = std::dynamic_pointer_cast<T>(any);
  if (!typed) Fail(file + ": is a " + std::string(any->TypeName()) + ", not a " + std::string(T::kTypeName));
  typed->Validate();
  return typed;
}

}  // namespace game
