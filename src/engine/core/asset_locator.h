// Finds the game's assets at run time, so an installed or moved game runs without its
// source tree. Candidates, first that holds the assets wins:
//   1. the folder given on the command line (--assets-dir);
//   2. <dir>/pinata-pop for every dir of $XDG_DATA_DIRS (default /usr/local/share:/usr/share);
//   3. the install prefix's share/pinata-pop and share/games/pinata-pop;
//   4. beside the executable: <exe dir>/assets, <exe dir>/../share/pinata-pop and
//      <exe dir>/../share/games/pinata-pop (a relocated install);
//   5. the source folder of a build tree (compiled in).
//   AssetSearch found = FindAssetsDir(flagDir, "/usr", "/src/pinata/assets", "/proc/self/exe");
//   if (found.dir.empty()) { print found.Describe(); exit }
// A folder "holds the assets" when it has the game scene (scenes/game.json). An explicit
// folder that does not hold them is an error, not a fall-through: the player asked for it.
// Does not do: merge folders, or watch them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct AssetSearch {
  std::filesystem::path dir;                  // empty: none found
  std::vector<std::filesystem::path> looked;  // every candidate, in order
  // One line naming every place looked at (for the error when none holds the assets).
  [[nodiscard]] std::string Describe() const;
};

// The file whose presence marks a folder of the game's assets, relative to it.
inline constexpr const char* kAssetsMarker = "scenes/game.json";

// `explicitDir`: the command line's choice (empty: none). `installPrefix`, `sourceDir`:
// compiled in (empty: skipped). `executable`: the running program's path (empty: skipped).
// `xdgDataDirs`: the variable's value (null: unset, meaning the default).
[[nodiscard]] AssetSearch FindAssetsDir(const std::filesystem::path& explicitDir,
                                        const std::filesystem::path& installPrefix,
                                        const std::filesystem::path& sourceDir, const std::filesystem::path& executable,
                                        const char* xdgDataDirs);

// The running program's own path (/proc/self/exe); empty when unknown.
[[nodiscard]] std::filesystem::path CurrentExecutable();

}  // namespace engine
