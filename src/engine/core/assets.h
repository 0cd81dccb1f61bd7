// Assets: designer data and media found by path under the assets folder, loaded once per
// runtime and cached.
//   auto levels = Resources::Load<Levels>("Game/Levels");     // assets/Resources/Game/Levels.json
//   auto coin = AssetDatabase::Load<Prefab>("prefabs/coin.json");
// JSON assets name their type ("type": "Levels"); other kinds load by file extension
// through loaders the engine services register (sprites, sounds). A missing file is a
// quiet miss (null); bad content is a LoadError naming the file and field; asking for the
// wrong type logs an error and gives null.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  [[nodiscard]] virtual std::string_view TypeName() const = 0;
  [[nodiscard]] virtual const void* ClassKey() const { return nullptr; }
  virtual void Fields(FieldVisitor&) {}
  // Path under assets/, with extension; empty for assets made in code.
  [[nodiscard]] const std::string& Path() const { return path; }
  void SetPath(std::string p) { path = std::move(p); }

 private:
  std::string path;
};

// A template: an object tree outside the scene, copied by Instantiate.
class Prefab final : public Asset {
  PINATA_TYPE(Prefab)
 public:
  Prefab() = default;
  explicit Prefab(std::unique_ptr<GameObject> r) : root(std::move(r)) {}
  [[nodiscard]] GameObject* Root() const { return root.get(); }

 private:
  std::unique_ptr<GameObject> root;
};

class AssetDatabase {
 public:
  // Loads a non-JSON file (by its extension, lower case with the dot: ".svg").
  using FileLoader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;
  // Loads a JSON file whose "type" is the registered name.
  using JsonLoader = std::function<std::shared_ptr<Asset>(const Json& json, const std::string& file)>;
  static void RegisterFileLoader(const std::string& extension, FileLoader loader);
  static void RegisterJsonLoader(const std::string& typeName, JsonLoader loader);

  // `path` under assets/, with extension. Null when missing or of another type.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    auto a = LoadAny(path);
    if (!a) return nullptr;
    auto t = std::dynamic_pointer_cast<T>(a);
    if (!t) Log::Error("Assets: '" + path + "' is a " + std::string(a->TypeName()) + ", not the type asked for");
    return t;
  }
  static std::shared_ptr<Asset> LoadAny(const std::string& path);
  // Puts an asset made in code under a path (tests, generated content).
  static void Put(const std::string& path, std::shared_ptr<Asset> asset);
  static void ClearCache();
  [[nodiscard]] static bool Exists(const std::string& path);
  // Loaded already (in this runtime's cache).
  [[nodiscard]] static bool IsLoaded(const std::string& path);
  // Drops `path` from the cache when nothing but the cache holds it, then does the same
  // for the assets its JSON names (a level's background and its pictures, once the level
  // is left); anything still in use stays. Returns how many were dropped.
  static int ReleaseUnused(const std::string& path);
};

class Resources {
 public:
  // `path` under assets/Resources without extension; tries .json, .svg, .png, .wav.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    std::string full = Find(path);
    if (full.empty()) return nullptr;
    return AssetDatabase::Load<T>(full);
  }
  // The asset path (under assets/) of a resource, or empty when there is none.
  [[nodiscard]] static std::string Find(const std::string& path);
};

template <class T>
std::shared_ptr<T> LoadAssetForField(const std::string& path) {
  return AssetDatabase::Load<T>(path);
}

// Reads a JSON file with a size and nesting check; throws LoadError naming the file.
Json ReadJsonFile(const std::filesystem::path& file);
// Parses outside input (stored text, network answers, messages) safely: false when it is
// too large, too deeply nested or not JSON.
bool ParseJsonSafely(std::string_view text, Json& out, std::size_t maxBytes = 1 << 20, int maxDepth = 64);

}  // namespace engine
