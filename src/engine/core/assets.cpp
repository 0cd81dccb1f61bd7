/*
 * Loads assets by path, caches them per runtime and lets them go again. LoadAny answers from the
 * cache or reads the file, choosing a loader by extension or, for JSON, by its "type". For JSON it
 * also records the asset-like names in the file, which Release later follows to drop parts that
 * nothing else holds. Loaders are registered once per process and shared by all runtimes, so they
 * must be in place before the first load that needs them.
 */
#include "engine/core/assets.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/runtime.h"

namespace engine {
namespace {

struct Loaders {
  std::map<std::string, AssetDatabase::FileLoader> files;
  std::map<std::string, AssetDatabase::JsonLoader> json;
};

Loaders& Global() {
  static Loaders l;
  return l;
}

// Per runtime: a fresh runtime loads afresh.
struct AssetCache {
  std::unordered_map<std::string, std::shared_ptr<Asset>> byPath;
  // What each JSON asset named when it loaded, for letting its parts go with it without
  // reading and parsing its file again in the frame that does so.
  std::unordered_map<std::string, std::vector<std::string>> named;
};

AssetCache& Cache() { return Runtime::Current().Module<AssetCache>(); }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Depth of nesting of a JSON text, counted without parsing it.
int NestingDepth(std::string_view text) {
  // Brackets inside strings do not count, and an escaped quote does not end a string: {"a": [1,
  // "]"]} has depth 2.
  int depth = 0, maxDepth = 0;
  bool inString = false, escape = false;
  for (char ch : text) {
    if (inString) {
      if (escape) escape = false;
      else if (ch == '\\') escape = true;
      else if (ch == '"') inString = false;
      continue;
    }
    if (ch == '"') inString = true;
    else if (ch == '[' || ch == '{') maxDepth = std::max(maxDepth, ++depth);
    else if (ch == ']' || ch == '}') --depth;
  }
  return maxDepth;
}

void NamedAssets(const Json& j, std::vector<std::string>& out);

}  // namespace

void AssetDatabase::RegisterFileLoader(const std::string& extension, FileLoader loader) {
  Global().files[Lower(extension)] = std::move(loader);
}

void AssetDatabase::RegisterJsonLoader(const std::string& typeName, JsonLoader loader) {
  Global().json[typeName] = std::move(loader);
}

bool AssetDatabase::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Runtime::Current().AssetsDir() / path, ec);
}

// The cache key is the path exactly as given, so two spellings of one file load twice. A missing
// file is not remembered, so it is found if it appears later.
std::shared_ptr<Asset> AssetDatabase::LoadAny(const std::string& path) {
  auto& cache = Cache().byPath;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::filesystem::path file = Runtime::Current().AssetsDir() / path;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  std::string ext = Lower(file.extension().string());
  std::shared_ptr<Asset> asset;
  if (ext == ".json") {
    Json j = ReadJsonFile(file);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      throw LoadError(path + ": a JSON asset needs a \"type\" text");
    std::string type = j["type"].get<std::string>();
    // A registered JSON loader wins over the type registry, whose assets are filled through Fields
    // alone.
    if (auto it = Global().json.find(type); it != Global().json.end()) {
      asset = it->second(j, path);
    } else {
      auto made = AssetRegistry::Create(type);
      if (!made) throw LoadError(path + ": unknown asset type '" + type + "'");
      FieldVisitor v(FieldVisitor::Mode::Read, j, nullptr, path + ": " + type);
      made->Fields(v);
      asset = std::move(made);
    }
    if (asset) {
      std::vector<std::string> parts;
      NamedAssets(j, parts);
      Cache().named[path] = std::move(parts);
    }
  } else if (auto it = Global().files.find(ext); it != Global().files.end()) {
    asset = it->second(file);
    if (!asset) return nullptr;  // the loader logged why
  } else {
    Log::Error("Assets: no loader for '" + path + "'");
    return nullptr;
  }
  asset->SetPath(path);
  // Stored only after loading has succeeded, so a LoadError leaves no half-read asset in the
  // cache.
  cache[path] = asset;
  return asset;
}

// The asset must not be null. Whoever holds the asset it replaces keeps the old one.
void AssetDatabase::Put(const std::string& path, std::shared_ptr<Asset> asset) {
  asset->SetPath(path);
  Cache().byPath[path] = std::move(asset);
  Cache().named.erase(path);  // not what the file names
}

void AssetDatabase::ClearCache() {
  Cache().byPath.clear();
  Cache().named.clear();
}

bool AssetDatabase::IsLoaded(const std::string& path) { return Cache().byPath.count(path) > 0; }

namespace {
// Goes by extension alone, so it may collect names that were never loaded or repeat one; Release
// finds no cache entry for those and returns 0.
void NamedAssets(const Json& j, std::vector<std::string>& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    std::string ext = Lower(std::filesystem::path(s).extension().string());
    if (ext == ".json" || ext == ".svg" || ext == ".png" || ext == ".wav") out.push_back(s);
  } else if (j.is_structured()) {
    for (const auto& v : j) NamedAssets(v, out);
  }
}

int Release(const std::string& path, int depth) {
  auto& cache = Cache().byPath;
  auto it = cache.find(path);
  // A use count of 1 is the cache's own reference. An asset still in use also ends the walk here,
  // so its parts are not visited.
  if (depth > 8 || it == cache.end() || it->second.use_count() > 1) return 0;
  // The parent goes first because its references to its parts would keep their counts above 1. A
  // level naming two pictures, all cached and otherwise unheld, returns 3.
  cache.erase(it);
  int dropped = 1;
  // What it named when it loaded may have been held only by it. (One put in the cache by
  // code names nothing we know of.)
  auto& known = Cache().named;
  auto parts = known.find(path);
  if (parts == known.end()) return dropped;
  // Moved to a local so that the names outlive the map entry, as the recursive calls take
  // references to them.
  std::vector<std::string> named = std::move(parts->second);
  known.erase(parts);
  for (const auto& n : named) dropped += Release(n, depth + 1);
  return dropped;
}
}  // namespace

int AssetDatabase::ReleaseUnused(const std::string& path) { return Release(path, 0); }

std::string Resources::Find(const std::string& path) {
  static const char* kExtensions[] = {".json", ".svg", ".png", ".wav"};
  for (const char* ext : kExtensions) {
    std::string candidate = "Resources/" + path + ext;
    // The cache is checked as well so that assets added by Put are found without a file. Extension
    // order decides first: a .json on disk beats a cached .svg.
    if (Cache().byPath.count(candidate) || AssetDatabase::Exists(candidate)) return candidate;
  }
  return {};
}

Json ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // Checked before parsing because later walks such as NamedAssets recurse once per level.
  if (NestingDepth(text) > 128) throw LoadError(file.string() + ": nested too deeply");
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {  // not only syntax: a number no double holds is out_of_range
    throw LoadError(file.string() + ": bad JSON: " + e.what());
  }
}

bool ParseJsonSafely(std::string_view text, Json& out, std::size_t maxBytes, int maxDepth) {
  if (text.size() > maxBytes || NestingDepth(text) > maxDepth) return false;
  // Parsing without exceptions marks bad text as discarded. In that case `out` has been
  // overwritten, whereas exceeding a limit leaves it untouched.
  out = Json::parse(text.begin(), text.end(), nullptr, false);
  return !out.is_discarded();
}

}  // namespace engine
