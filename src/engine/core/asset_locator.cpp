/*
 * Picks the folder the game reads its assets from. FindAssetsDir builds an ordered candidate list,
 * skips repeats, and stops at the first folder that HoldsAssets accepts, noting each place tried
 * for Describe. The default folder is a separate process-wide setting that the search neither
 * reads nor changes.
 */
#include "engine/core/asset_locator.h"

#include <string_view>
#include <system_error>

#include "engine/core/runtime.h"

namespace engine {

namespace {

// An empty dir would make the marker relative to the working directory, hence the first test. With
// the error code, an unreadable folder counts as a miss instead of throwing.
bool HoldsAssets(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(dir / kAssetsMarker, ec);
}

void AddXdgDirs(std::vector<std::filesystem::path>& out, const char* value) {
  // An unset or empty variable means the freedesktop default list.
  std::string_view list = value && *value ? value : "/usr/local/share:/usr/share";
  // For "/a::b:/c" this adds /a/pinata-pop and /c/pinata-pop: the empty item and the relative "b"
  // are passed over.
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    std::string_view item = list.substr(0, colon);
    // Relative entries are invalid there and ignored.
    if (!item.empty() && item.front() == '/') out.push_back(std::filesystem::path(item) / "pinata-pop");
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string AssetSearch::Describe() const {
  std::string s;
  for (const auto& p : looked) {
    if (!s.empty()) s += ", ";
    s += p.string();
  }
  return s;
}

AssetSearch FindAssetsDir(const std::filesystem::path& explicitDir, const std::filesystem::path& installPrefix,
                          const std::filesystem::path& sourceDir, const std::filesystem::path& executable,
                          const char* xdgDataDirs) {
  AssetSearch search;
  if (!explicitDir.empty()) {
    search.looked.push_back(explicitDir);
    if (HoldsAssets(explicitDir)) search.dir = explicitDir;
    return search;
  }
  std::vector<std::filesystem::path> candidates;
  AddXdgDirs(candidates, xdgDataDirs);
  if (!installPrefix.empty()) {
    candidates.push_back(installPrefix / "share/pinata-pop");
    candidates.push_back(installPrefix / "share/games/pinata-pop");
  }
  if (!executable.empty()) {
    std::filesystem::path bin = executable.parent_path();
    candidates.push_back(bin / "assets");
    // Normalising is purely textual. It turns /usr/bin/../share/pinata-pop into
    // /usr/share/pinata-pop, which the repeat check below can then match with an earlier
    // candidate.
    candidates.push_back((bin / "../share/pinata-pop").lexically_normal());
    candidates.push_back((bin / "../share/games/pinata-pop").lexically_normal());
  }
  if (!sourceDir.empty()) candidates.push_back(sourceDir);
  for (const auto& c : candidates) {
    bool seen = false;
    for (const auto& l : search.looked) seen = seen || l == c;
    if (seen) continue;
    // Recorded before the test so that failures are listed too; on success the list ends with the
    // winner.
    search.looked.push_back(c);
    if (search.dir.empty() && HoldsAssets(c)) {
      search.dir = c;
      break;
    }
  }
  return search;
}

namespace {
std::filesystem::path& DefaultAssetsDirSlot() {
  static std::filesystem::path dir = PINATA_ASSETS_DIR;
  return dir;
}
}  // namespace

const std::filesystem::path& DefaultAssetsDir() { return DefaultAssetsDirSlot(); }
void SetDefaultAssetsDir(std::filesystem::path dir) { DefaultAssetsDirSlot() = std::move(dir); }

std::filesystem::path CurrentExecutable() {
  std::error_code ec;
  // On failure the empty path makes FindAssetsDir skip the candidates beside the executable.
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

}  // namespace engine
