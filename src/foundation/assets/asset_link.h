// Path-based references to asset files: AssetLink (a file by GUID or path, loaded from the
// resources or read from the data folder), GUIDMapper (GUID -> path, from a shipped
// "guids" file) and BundlePrefix (identifiers derived from the application id).
//   AssetLink link("Resources/Textures/Loader/loader_1080x1920.png");
//   link.IsResource();  link.ResourcePath() == "Textures/Loader/loader_1080x1920";
//   BundlePrefix::CachedPrefixLeaderboardID();   // "com.pinatapop.game.gc.lb."
// "guids" (in the data folder): one "<32 hex digits> <asset path>" per line, at most
// 1 MiB; other lines are skipped with one log line; no file: every look-up logs and
// answers empty. Main thread. Does not do: watch files, or map paths back to GUIDs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/assets.h"

namespace foundation {

class GUIDMapper {
 public:
  static constexpr std::size_t GUID_LENGTH = 32;
  static constexpr const char* GUIDS_FILE = "guids";
  static constexpr std::size_t kMaxGuidsFileBytes = 1 << 20;

  // The mapped path, or empty (logged: "GUIDMapper.Log can't find path for Guid : " + guid).
  [[nodiscard]] static std::string GUIDToAssetPath(const std::string& guid);
  // Reads "guids" from the data folder; run at start-up, and again by tests.
  static void RuntimeInitialize();
  // Parses the text of a guids file into the map (tests feed texts).
  static void Parse(std::string_view text);
  [[nodiscard]] static bool IsParse();
  [[nodiscard]] static std::size_t Count();
};

class BundlePrefix {
 public:
  [[nodiscard]] static std::string CachedBundleID();
  // Up to (not including) the second dot; empty without a second dot or with the first
  // dot at the start or end.
  [[nodiscard]] static std::string CachedBundleCompanyID();
  // Everything after the second dot; empty without one.
  [[nodiscard]] static std::string CachedBundleAppID();
  [[nodiscard]] static std::string CachedPrefixBundleID();
  [[nodiscard]] static std::string CachedPrefixLeaderboardID();
  [[nodiscard]] static std::string CachedPrefixAchievementID();
};

class AssetLink {
 public:
  static constexpr std::string_view RESOURCE_FOLDER = "Resources/";
  static constexpr std::string_view STREAMING_ASSETS_FOLDER = "StreamingAssets/";

  AssetLink() = default;
  // A path ("Resources/x/y.png", "StreamingAssets/a/b.txt"), or a 32-character GUID.
  explicit AssetLink(std::string pathOrGuid);

  [[nodiscard]] const std::string& AssetGUID() const { return assetGUID; }
  [[nodiscard]] const std::string& FullPath();
  [[nodiscard]] std::string Name();
  [[nodiscard]] std::string ResourcePath();
  [[nodiscard]] std::string StreamingAssetPath();
  [[nodiscard]] bool IsResource();
  [[nodiscard]] bool IsStreamingAsset();
  [[nodiscard]] bool IsLoaded() const { return loadedAsset != nullptr || loadedWWW.has_value(); }
  // The streaming path with the file prefix ("file://...").
  [[nodiscard]] std::string CachedWWWStreamingAssetPath();

  // A resource is loaded as an asset; a streaming file is read as bytes (a failed read
  // logs "AssetLink Error WWW :: " + why and keeps nothing).
  void Load();
  void LoadAsync(const std::function<void(AssetLink&)>& callback);
  void Unload();
  [[nodiscard]] std::shared_ptr<engine::Asset> GetAsset();
  void GetAssetAsync(const std::function<void(std::shared_ptr<engine::Asset>)>& callback);
  // The bytes of a streaming file; null when not loadable.
  [[nodiscard]] const std::string* GetWWW();
  void GetWWWAsync(const std::function<void(const std::string*)>& callback);
  // A copy of a template resource in the scene; null when the link is not a template.
  engine::GameObject* GetInstance();
  void GetInstanceAsync(const std::function<void(engine::GameObject*)>& callback);
  void SetAsset(std::shared_ptr<engine::Asset> asset);

 private:
  std::string assetGUID;
  std::string givenPath;
  std::optional<std::string> fullPath;
  std::shared_ptr<engine::Asset> loadedAsset;
  std::optional<std::string> loadedWWW;
};

}  // namespace foundation
