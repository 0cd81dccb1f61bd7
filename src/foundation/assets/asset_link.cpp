/*
 * Turns a path or GUID string into a usable asset. An AssetLink sorts its string into one of the
 * two kinds, resolves it once through the GUID map, then picks the resource loader or a file read
 * by the folder name found in the path. The GUID map and the application id parts live in modules
 * of the current runtime, so all links share them. The map has to be filled before a GUID link is
 * first resolved, because the link keeps that first answer, even an empty one.
 */
#include "foundation/assets/asset_link.h"

#include <cctype>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "foundation/utils/path_utils.h"

namespace foundation {

namespace {

struct GuidState {
  std::map<std::string, std::string> guidMap;
  bool isParse = false;
};
GuidState& Guids() { return engine::Runtime::Current().Module<GuidState>(); }

struct BundleState {
  std::optional<std::string> id, company, app;
};
BundleState& Bundle() { return engine::Runtime::Current().Module<BundleState>(); }

bool IsGuid(std::string_view s) {
  if (s.size() != GUIDMapper::GUID_LENGTH) return false;
  // The unsigned type matters: isxdigit is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  for (unsigned char c : s)
    if (!std::isxdigit(c)) return false;
  return true;
}

// The part after `folder` (first occurrence), or nullopt.
std::optional<std::string> After(const std::string& path, std::string_view folder) {
  // Whatever stands before the folder is dropped too: "Assets/Resources/a/b.png" with "Resources/"
  // gives "a/b.png".
  auto at = path.find(folder);
  if (at == std::string::npos) return std::nullopt;
  return path.substr(at + folder.size());
}

std::string WithoutExtension(const std::string& s) {
  auto slash = s.rfind('/');
  auto dot = s.rfind('.');
  // A dot before the last slash belongs to a folder, so "v1.2/readme" stays whole, while
  // "a/b.tar.gz" loses only ".gz".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return s;
  return s.substr(0, dot);
}

}  // namespace

// ---- GUIDMapper --------------------------------------------------------------------

void GUIDMapper::Parse(std::string_view text) {
  auto& s = Guids();
  s.guidMap.clear();
  int skipped = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // On a last line without a newline, end is the text size, so pos moves past it and the loop
    // ends.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    auto sep = line.find_first_of(" \t");
    std::string_view guid = line.substr(0, sep);
    // Only the first blank separates the fields, so a path may itself contain spaces. A line
    // without a blank gets an empty path and is counted as skipped below.
    std::string_view path = sep == std::string_view::npos ? std::string_view{} : line.substr(sep + 1);
    while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.remove_prefix(1);
    if (!IsGuid(guid) || path.empty()) {
      ++skipped;
      continue;
    }
    // A repeated GUID keeps its last path. Keys keep their letter case, so a look-up must use the
    // spelling in the file.
    s.guidMap[std::string(guid)] = std::string(path);
  }
  s.isParse = true;
  if (skipped > 0) engine::Log::Warning("GUIDMapper.Error " + std::to_string(skipped) + " unreadable lines skipped");
}

void GUIDMapper::RuntimeInitialize() {
  auto& s = Guids();
  // Cleared before the file is opened, so an early return leaves an empty, unparsed map rather
  // than entries from a previous run.
  s.guidMap.clear();
  s.isParse = false;
  std::string path = PathUtils::GetStreamingAssetsFile(GUIDS_FILE);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Warning("GUIDMapper.Error can't find file : " + path);
    return;
  }
  // One byte more than the limit is requested: a read that yields 1048577 bytes proves the file
  // too large, without asking for its size.
  std::string text(kMaxGuidsFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxGuidsFileBytes) {
    engine::Log::Warning("GUIDMapper.Error " + path + " is larger than 1 MiB; not read");
    return;
  }
  Parse(text);
}

std::string GUIDMapper::GUIDToAssetPath(const std::string& guid) {
  auto& m = Guids().guidMap;
  auto it = m.find(guid);
  if (it == m.end()) {
    engine::Log::Info("GUIDMapper.Log can't find path for Guid : " + guid);
    return {};
  }
  return it->second;
}

bool GUIDMapper::IsParse() { return Guids().isParse; }
std::size_t GUIDMapper::Count() { return Guids().guidMap.size(); }

// ---- BundlePrefix ------------------------------------------------------------------

std::string BundlePrefix::CachedBundleID() {
  auto& b = Bundle();
  if (!b.id) b.id = engine::Application::Identifier();
  return *b.id;
}

std::string BundlePrefix::CachedBundleCompanyID() {
  auto& b = Bundle();
  if (!b.company) {
    std::string id = CachedBundleID();
    auto first = id.find('.');
    auto second = first == std::string::npos ? std::string::npos : id.find('.', first + 1);
    // For "com.a.b.c" the dots are at 3 and 5, giving company "com.a" and app "b.c". An empty id
    // has no second dot, so the test stops before size() - 1 could wrap around.
    bool ok = second != std::string::npos && first != 0 && first != id.size() - 1;
    b.company = ok ? id.substr(0, second) : std::string();
    b.app = second != std::string::npos ? id.substr(second + 1) : std::string();
  }
  return *b.company;
}

std::string BundlePrefix::CachedBundleAppID() {
  (void)CachedBundleCompanyID();
  // The dereference relies on the call above, which fills company and app together.
  return *Bundle().app;
}

std::string BundlePrefix::CachedPrefixBundleID() { return CachedBundleID() + "."; }
std::string BundlePrefix::CachedPrefixLeaderboardID() { return CachedPrefixBundleID() + "gc.lb."; }
std::string BundlePrefix::CachedPrefixAchievementID() { return CachedPrefixBundleID() + "gc.ach."; }

// ---- AssetLink ---------------------------------------------------------------------

AssetLink::AssetLink(std::string pathOrGuid) {
  // The string decides alone: 32 hex digits are taken as a GUID, everything else as a path.
  if (IsGuid(pathOrGuid)) assetGUID = std::move(pathOrGuid);
  else givenPath = std::move(pathOrGuid);
}

const std::string& AssetLink::FullPath() {
  if (!fullPath) fullPath = assetGUID.empty() ? givenPath : GUIDMapper::GUIDToAssetPath(assetGUID);
  return *fullPath;
}

std::string AssetLink::Name() {
  const std::string& p = FullPath();
  auto slash = p.rfind('/');
  return WithoutExtension(slash == std::string::npos ? p : p.substr(slash + 1));
}

std::string AssetLink::ResourcePath() {
  auto rest = After(FullPath(), RESOURCE_FOLDER);
  return rest ? WithoutExtension(*rest) : std::string();
}

std::string AssetLink::StreamingAssetPath() {
  auto rest = After(FullPath(), STREAMING_ASSETS_FOLDER);
  return rest ? PathUtils::AppendPathComponent(PathUtils::GetDataRoot(), *rest) : std::string();
}

bool AssetLink::IsResource() { return After(FullPath(), RESOURCE_FOLDER).has_value(); }
bool AssetLink::IsStreamingAsset() { return After(FullPath(), STREAMING_ASSETS_FOLDER).has_value(); }

std::string AssetLink::CachedWWWStreamingAssetPath() {
  std::string p = StreamingAssetPath();
  // Empty stays empty, so callers can still test for "not a streaming asset" instead of receiving
  // a bare prefix.
  return p.empty() ? p : PathUtils::AppendWWWFilePrefix(p);
}

void AssetLink::Load() {
  if (IsLoaded()) return;
  // The resource folder is tested first, so a path containing both folder names is loaded as a
  // resource.
  if (IsResource()) {
    // A null result leaves IsLoaded() false, and the next Load() asks again.
    loadedAsset = engine::Resources::Load<engine::Asset>(ResourcePath());
    return;
  }
  if (!IsStreamingAsset()) return;
  std::string file = StreamingAssetPath();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Warning("AssetLink Error WWW :: cannot read " + file);
    return;
  }
  // An empty file still counts as loaded, because the optional then holds an empty string.
  loadedWWW.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void AssetLink::LoadAsync(const std::function<void(AssetLink&)>& callback) {
  Load();  // files and resources are local: the answer is ready at once
  if (callback) callback(*this);
}

void AssetLink::Unload() {
  // Callers holding the shared asset keep it alive, but a pointer obtained from GetWWW() dangles
  // after this.
  loadedAsset.reset();
  loadedWWW.reset();
}

std::shared_ptr<engine::Asset> AssetLink::GetAsset() {
  Load();
  // Null for a streaming file, whose bytes go to loadedWWW instead.
  return loadedAsset;
}

void AssetLink::GetAssetAsync(const std::function<void(std::shared_ptr<engine::Asset>)>& callback) {
  auto a = GetAsset();
  if (callback) callback(a);
}

const std::string* AssetLink::GetWWW() {
  Load();
  return loadedWWW ? &*loadedWWW : nullptr;
}

void AssetLink::GetWWWAsync(const std::function<void(const std::string*)>& callback) {
  const std::string* w = GetWWW();
  if (callback) callback(w);
}

engine::GameObject* AssetLink::GetInstance() {
  // The cast gives null both for a failed load and for an asset of another type, so one test
  // covers both.
  auto prefab = std::dynamic_pointer_cast<engine::Prefab>(GetAsset());
  if (!prefab || !prefab->Root()) return nullptr;
  return engine::Instantiate(*prefab->Root());
}

void AssetLink::GetInstanceAsync(const std::function<void(engine::GameObject*)>& callback) {
  engine::GameObject* go = GetInstance();
  if (callback) callback(go);
}

// A non-null asset makes IsLoaded() true, so later Load() calls keep it and never consult the
// path.
void AssetLink::SetAsset(std::shared_ptr<engine::Asset> asset) { loadedAsset = std::move(asset); }

}  // namespace foundation
