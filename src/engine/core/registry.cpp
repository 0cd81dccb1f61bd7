/*
 * Keeps two process-wide maps from type names to factories, one for components and one for assets.
 * Creating looks the name up and calls its factory, or gives null when there is none.
 * RegisterCoreTypes takes another way: it hooks the Prefab loader into AssetDatabase.
 */
#include "engine/core/registry.h"

#include <map>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace engine {
namespace {
// A function-local static is built on first use, so registering works at any point of start-up.
// The std::less<> comparison lets a string_view be looked up without making a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Components() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> m;
  return m;
}
std::map<std::string, AssetRegistry::Factory, std::less<>>& Assets() {
  static std::map<std::string, AssetRegistry::Factory, std::less<>> m;
  return m;
}
}  // namespace

void ComponentRegistry::Register(std::string_view name, Factory factory) {
  // Registering a name again replaces its earlier factory.
  Components()[std::string(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Components().find(name);
  return it == Components().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Components().count(name) > 0; }

void AssetRegistry::Register(std::string_view name, Factory factory) {
  Assets()[std::string(name)] = std::move(factory);
}

std::unique_ptr<Asset> AssetRegistry::Create(std::string_view name) {
  auto it = Assets().find(name);
  return it == Assets().end() ? nullptr : it->second();
}

void RegisterCoreTypes() {
  AssetDatabase::RegisterJsonLoader("Prefab", [](const Json& j, const std::string& file) -> std::shared_ptr<Asset> {
    if (!j.contains("root") || !j["root"].is_object()) throw LoadError(file + ": a Prefab needs a \"root\" object");
    // The Prefab receives a detached tree; objects in a scene are cloned from it.
    return std::make_shared<Prefab>(BuildObjectTree(j["root"], file));
  });
}

}  // namespace engine
