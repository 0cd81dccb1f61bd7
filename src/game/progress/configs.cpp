/*
 * Supplies the designer's numbers for levels, weapons and the player. Each of the three assets is
 * loaded on the first call to its Instance(), then kept in the runtime's module for later calls.
 * LoadChecked runs Validate before an asset reaches that cache, so the getters use its values
 * without testing them again. Templates are different: they are loaded by path on request, and a
 * failure there gives null instead of an exception.
 */
#include "game/progress/configs.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "game/progress/config_loading.h"
#include "game/progress/economy_math.h"

namespace game {
namespace {

// The assets of this runtime, once loaded.
struct ProgressAssets {
  // Each pointer stays null until its Instance() is first called; the three load independently.
  std::shared_ptr<Levels> levels;
  std::shared_ptr<Arsenal> arsenal;
  std::shared_ptr<PlayerConfig> player;
};

ProgressAssets& Cache() { return engine::Runtime::Current().Module<ProgressAssets>(); }

std::shared_ptr<engine::Prefab> LoadPrefabAt(const std::string& path, const char* what) {
  // An empty path means no template was chosen, so null is returned without logging.
  if (path.empty()) return nullptr;
  std::shared_ptr<engine::Prefab> prefab;
  try {
    prefab = engine::AssetDatabase::Load<engine::Prefab>(path);
  } catch (const engine::LoadError& e) {
    // In play a damaged template must not end the session: the round goes on without it
    // (start-up validation keeps shipped content from getting here).
    engine::Log::Error(std::string("Progress: ") + what + " template '" + path + "' cannot be loaded: " + e.what());
    return nullptr;
  }
  // Callers get null here as well and must be ready for it.
  if (!prefab) engine::Log::Warning(std::string("Progress: ") + what + " template '" + path + "' is missing");
  return prefab;
}

}  // namespace

// ---- Levels --------------------------------------------------------------------------

std::shared_ptr<engine::Prefab> LevelConfig::LoadBackTemplate() const {
  return LoadPrefabAt(BackTemplate, "background");
}
std::shared_ptr<engine::Prefab> LevelConfig::LoadPinataTemplate() const {
  return LoadPrefabAt(PinataTemplate, "pinata");
}

const Levels& Levels::Instance() {
  auto& cache = Cache();
  // If loading throws, the slot stays null and the next call tries again.
  if (!cache.levels) cache.levels = LoadChecked<Levels>(PATH_RESOURCES);
  return *cache.levels;
}

LevelConfig Levels::Get(std::uint32_t level) {
  const auto& configs = Instance().configs;
  // Looks repeat once the list runs out: with 3 configs, level 7 uses index 1. The caller gets a
  // copy.
  return configs[level % configs.size()];  // never empty: Validate
}

// Levels count from 0 here. The first two have health values of their own; from level 2 on, the
// second level's health is scaled by a power.
std::uint32_t Levels::GetHealth(std::uint32_t level) {
  const Levels& l = Instance();
  if (level == 0) return l.HealthFirstLevel;
  if (level == 1) return l.HealthSecondLevel;
  // The exponent is the level itself, not the steps since level 1, so level 2 already starts with
  // exponent 2.
  float power = economy::PowF(l.HealthUpgradePowLevel, economy::ToFloat(level));
  return economy::RoundToUint(power * economy::ToFloat(l.HealthSecondLevel));
}

std::uint32_t Levels::GetFinishCoinsCount(std::uint32_t level) {
  const Levels& l = Instance();
  // Grows linearly: base 5 and step 2 give 5 coins at level 0 and 11 at level 3.
  return l.coinsBase + l.coinsUpgrate * level;
}

std::uint32_t Levels::GetFinishCoinsValue(std::uint32_t level) {
  // A share of the level's health: a factor of 0.5 with health 100 gives 50, so steeper health
  // also raises this value.
  return economy::RoundToUint(FinishSpawn() * economy::ToFloat(GetHealth(level)));
}

void Levels::Fields(engine::FieldVisitor& v) {
  v("configs", configs);
  v("coinsBase", coinsBase);
  v("coinsUpgrate", coinsUpgrate);
  v("finishSpawn", finishSpawn);
  v("HealthFirstLevel", HealthFirstLevel);
  v("HealthSecondLevel", HealthSecondLevel);
  v("HealthUpgradePowLevel", HealthUpgradePowLevel);
}

void Levels::Validate() const {
  // An asset without a file path is named by its resource path in the messages.
  std::string name = Path().empty() ? std::string(PATH_RESOURCES) : Path();
  // Get takes the level modulo this size, which would divide by zero on an empty list.
  if (configs.empty()) Fail(name + ", field 'configs': needs at least one level look");
  // NaN compares false with everything and would slip past `< 0`, hence the finite test. Zero is
  // allowed and makes the finish value 0.
  if (!std::isfinite(finishSpawn) || finishSpawn < 0.0f) Fail(name + ", field 'finishSpawn': must be 0 or more");
  if (!std::isfinite(HealthUpgradePowLevel) || HealthUpgradePowLevel <= 0.0f)
    Fail(name + ", field 'HealthUpgradePowLevel': must be above 0");
}

// ---- Arsenal -------------------------------------------------------------------------

std::shared_ptr<engine::Prefab> WeaponConfig::LoadTemplate() const { return LoadPrefabAt(Template, "weapon"); }

const Arsenal& Arsenal::Instance() {
  auto& cache = Cache();
  if (!cache.arsenal) cache.arsenal = LoadChecked<Arsenal>(PATH_RESOURCES);
  return *cache.arsenal;
}

// An unlisted type yields a default WeaponConfig; callers who need to tell the difference use
// Find.
WeaponConfig Arsenal::Get(TypeWeapon type) {
  const WeaponConfig* w = Find(type);
  return w ? *w : WeaponConfig{};
}

// The pointer leads into the cached asset, so it must not outlive it. When a type is listed twice,
// the first entry wins.
const WeaponConfig* Arsenal::Find(TypeWeapon type) {
  for (const auto& w : Instance().weapons)
    if (w.Type == type) return &w;
  return nullptr;
}

void Arsenal::Fields(engine::FieldVisitor& v) { v("weapons", weapons); }

void Arsenal::Validate() const {
  std::string name = Path().empty() ? std::string(PATH_RESOURCES) : Path();
  // Checks types only: duplicates pass, and so does an empty list, which callers have to expect. A
  // bad third entry is reported as 'weapons[2].Type'.
  for (std::size_t i = 0; i < weapons.size(); ++i)
    if (!IsKnownWeapon(weapons[i].Type))
      Fail(name + ", field 'weapons[" + std::to_string(i) + "].Type': Unknow weapon type " +
           std::to_string(static_cast<std::int32_t>(weapons[i].Type)));
}

// ---- PlayerConfig --------------------------------------------------------------------

const PlayerConfig& PlayerConfig::Instance() {
  auto& cache = Cache();
  // Validated before it is stored, so code reading the cached config can rely on a non-zero Speed
  // that is not above SpeedMax.
  if (!cache.player) cache.player = LoadChecked<PlayerConfig>(PATH_RESOURCES);
  return *cache.player;
}

void PlayerConfig::Fields(engine::FieldVisitor& v) {
  v("Speed", Speed);
  v("SpeedMax", SpeedMax);
  v("SpeedUpgradePrice", SpeedUpgradePrice);
  v("OfflineReward", OfflineReward);
  v("offlineRewardUpgrade", offlineRewardUpgrade);
  v("OfflineRewardUpgradePrice", OfflineRewardUpgradePrice);
  v("BonusCoins", BonusCoins);
  v("bonusCoinsUpgrade", bonusCoinsUpgrade);
  v("BonusCoinsUpgradePrice", BonusCoinsUpgradePrice);
}

void PlayerConfig::Validate() const {
  std::string name = Path().empty() ? std::string(PATH_RESOURCES) : Path();
  // The speed formulas divide by Speed and take SpeedMax - Speed in unsigned arithmetic.
  if (Speed == 0) Fail(name + ", field 'Speed': must be above 0");
  // Equal values are fine and leave a range of 0. With Speed 5 and SpeedMax 3 the unsigned
  // difference would wrap to a huge number instead of -2.
  if (SpeedMax < Speed) Fail(name + ", field 'SpeedMax': must not be below Speed");
}

}  // namespace game
