#include "game/flow/content_check.h"

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/runtime.h"
#include "game/arena/coins/coin.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/weapons/shell.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/configs.h"

namespace game {
namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw engine::LoadError(where + ": " + what);
}

std::string Field(const std::string& file, const std::string& field) { return file + ", field '" + field + "'"; }

// The template a field names; missing or damaged is an error at that field.
std::shared_ptr<engine::Prefab> Template(const std::string& path, const std::string& where) {
  if (path.empty()) Fail(where, "names no template");
  auto prefab = engine::AssetDatabase::Load<engine::Prefab>(path);  // damaged content throws, naming the file
  if (!prefab || !prefab->Root()) Fail(where, "no template at '" + path + "'");
  return prefab;
}

template <class T>
T& Root(const std::shared_ptr<engine::Prefab>& prefab, const std::string& path, const char* type) {
  T* c = prefab->Root()->GetComponent<T>();
  if (!c) Fail(path, std::string("the root of the template has no ") + type);
  return *c;
}

void CheckArsenal() {
  const std::string file = std::string("Resources/") + Arsenal::PATH_RESOURCES + ".json";
  const auto& weapons = Arsenal::GetAll();
  if (weapons.empty()) Fail(Field(file, "weapons"), "needs at least one weapon");
  bool anyFree = false;
  std::set<TypeWeapon> seen;
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    const WeaponConfig& w = weapons[i];
    const std::string at = "weapons[" + std::to_string(i) + "]";
    if (!seen.insert(w.Type).second)
      Fail(Field(file, at + ".Type"), std::string(TypeWeaponName(w.Type)) + " is listed twice");
    if (w.AmmoBase == 0) Fail(Field(file, at + ".AmmoBase"), "must be above 0 (a round needs a magazine to fire)");
    if (w.Price == 0) anyFree = true;
    if (!w.Sprite.empty() && !engine::AssetDatabase::Exists(w.Sprite))
      Fail(Field(file, at + ".Sprite"), "no picture at '" + w.Sprite + "'");
    auto weaponTemplate = Template(w.Template, Field(file, at + ".Template"));
    const Weapon& weapon = Root<Weapon>(weaponTemplate, w.Template, "Weapon");
    if (weapon.SizeMagazine() == 0) Fail(Field(w.Template, "sizeMagazine"), "must be above 0");
    const auto& shell = weapon.ShellTemplate();
    if (!shell || !shell->Root()) Fail(Field(w.Template, "shellTemplate"), "names no shell template");
    Root<Shell>(shell, shell->Path(), "Shell");
  }
  if (!anyFree) Fail(Field(file, "weapons"), "needs a weapon of Price 0, owned from the first start");
}

// A level's background and pinata leave the cache once checked: a background's picture
// is 7 MB, and holding every level's at start-up was the largest part of the game's peak
// memory. The arena loads the current level's with the scene and has the next level's
// decoded ahead (the picture prefetch), as it does for every level after the first.
void ReleaseLevelTemplates(const LevelConfig& config) {
  engine::AssetDatabase::ReleaseUnused(config.BackTemplate);
  engine::AssetDatabase::ReleaseUnused(config.PinataTemplate);
}

bool IsLevelTemplate(const std::string& path) {
  for (const LevelConfig& c : Levels::Instance().Configs())
    if (c.BackTemplate == path || c.PinataTemplate == path) return true;
  return false;
}

void CheckLevel(const LevelConfig& config, const std::string& file, const std::string& at) {
  Template(config.BackTemplate, Field(file, at + ".BackTemplate"));
  const std::string& pinataPath = config.PinataTemplate;
  auto pinata = Template(pinataPath, Field(file, at + ".PinataTemplate"));
  Root<Pinata>(pinata, pinataPath, "Pinata");
  auto spawners = pinata->Root()->GetComponentsInChildren<CoinSpawner>(true);
  if (spawners.empty()) Fail(pinataPath, "has no CoinSpawner, so its hits and burst pay nothing");
  for (CoinSpawner* spawner : spawners) {
    const auto& coin = spawner->CoinTemplate();
    if (!coin || !coin->Root()) Fail(Field(pinataPath, "coinTemplate"), "names no coin template");
    Root<Coin>(coin, coin->Path(), "Coin");
  }
}

void CheckLevels() {
  const std::string file = std::string("Resources/") + Levels::PATH_RESOURCES + ".json";
  const auto& configs = Levels::Instance().Configs();
  for (std::size_t i = 0; i < configs.size(); ++i) {
    CheckLevel(configs[i], file, "configs[" + std::to_string(i) + "]");
    ReleaseLevelTemplates(configs[i]);
  }
}

// Everything else a screen or an effect may load later.
void LoadEveryJsonAsset() {
  const std::filesystem::path root = engine::Runtime::Current().AssetsDir();
  for (const char* folder : {"Resources", "prefabs"}) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root / folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != ".json") continue;
      std::string path = std::filesystem::relative(it->path(), root).generic_string();
      if (IsLevelTemplate(path)) continue;  // checked, and let go, by CheckLevels
      if (!engine::AssetDatabase::LoadAny(path)) Fail(path, "cannot be loaded");
    }
  }
}

}  // namespace

void ValidateContent() {
  (void)PlayerConfig::Instance();  // each Instance checks its own fields
  CheckArsenal();
  CheckLevels();
  LoadEveryJsonAsset();
}

}  // namespace game
