// Type names to factories, for components and JSON assets, so templates, scenes and
// asset files can name their types.
//   ComponentRegistry::Register<Weapon>();  AssetRegistry::Register<Levels>();
// Each layer registers its own types in one function called at start-up (static
// self-registration would be dropped by the linker from static libraries).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Asset;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static void Register(std::string_view name, Factory factory);
  template <class T>
  static void Register() {
    Register(T::kTypeName, [] { return std::make_unique<T>(); });
  }
  // Null when the name is unknown.
  [[nodiscard]] static std::unique_ptr<Component> Create(std::string_view name);
  [[nodiscard]] static bool Has(std::string_view name);
};

class AssetRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Asset>()>;
  static void Register(std::string_view name, Factory factory);
  template <class T>
  static void Register() {
    Register(T::kTypeName, [] { return std::make_unique<T>(); });
  }
  [[nodiscard]] static std::unique_ptr<Asset> Create(std::string_view name);
};

// Registers the engine core's own types (Prefab, Transform...). Idempotent.
void RegisterCoreTypes();

}  // namespace engine
