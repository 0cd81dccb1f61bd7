// The designer's balance: level looks and the pinata health curve (`Levels`), one record
// per weapon (`Arsenal`), the player-wide upgrades (`PlayerConfig`). JSON assets under
// assets/Resources/Game, loaded on first use and cached for the runtime.
//   LevelConfig look = Levels::Get(Player::Level());
//   std::uint32_t health = Levels::GetHealth(Player::Level());
//   WeaponConfig pistol = Arsenal::Get(TypeWeapon::Pistol);
// A missing asset, an asset of another type, or content that the formulas cannot use
// (no level looks, an unknown weapon number, SpeedMax below Speed) is an engine::LoadError
// naming the asset when it is first used; the cache stays empty, so the next use tries again.
// Templates and pictures are asset paths: a missing or damaged one is logged when it is
// loaded and reads as absent, so the balance loads before every template is drawn and a
// bad template in play never ends the session (content validation finds it at start-up).
// Does not do: writing; every asset is read-only at run time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "game/progress/type_weapon.h"

namespace game {

// One level look. Returned by value.
struct LevelConfig {
  std::string BackTemplate;    // prefab path under assets/: the arena background
  std::string PinataTemplate;  // prefab path under assets/: the level's pinata

  // The templates, or null (logged) when the path is empty or has no prefab.
  [[nodiscard]] std::shared_ptr<engine::Prefab> LoadBackTemplate() const;
  [[nodiscard]] std::shared_ptr<engine::Prefab> LoadPinataTemplate() const;

  template <class V>
  void Fields(V& v) {
    v("BackTemplate", BackTemplate);
    v("PinataTemplate", PinataTemplate);
  }
};

class Levels final : public engine::Asset {
  PINATA_TYPE(Levels)
 public:
  static constexpr const char* PATH_RESOURCES = "Game/Levels";

  [[nodiscard]] static const Levels& Instance();
  // The look of a level number; levels past the table repeat it from the start.
  [[nodiscard]] static LevelConfig Get(std::uint32_t level);
  // Pinata health: HealthFirstLevel, HealthSecondLevel, then
  // round(HealthUpgradePowLevel^level x HealthSecondLevel) in single precision.
  [[nodiscard]] static std::uint32_t GetHealth(std::uint32_t level);
  [[nodiscard]] static std::uint32_t CoinsBase() { return Instance().coinsBase; }
  [[nodiscard]] static std::uint32_t CoinsUpgrate() { return Instance().coinsUpgrate; }
  [[nodiscard]] static float FinishSpawn() { return Instance().finishSpawn; }
  // The final burst of a level: CoinsBase + CoinsUpgrate x level coins (unsigned 32-bit,
  // wrapping), worth round(FinishSpawn x GetHealth(level)) together.
  [[nodiscard]] static std::uint32_t GetFinishCoinsCount(std::uint32_t level);
  [[nodiscard]] static std::uint32_t GetFinishCoinsValue(std::uint32_t level);

  [[nodiscard]] const std::vector<LevelConfig>& Configs() const { return configs; }

  std::uint32_t HealthFirstLevel = 0;
  std::uint32_t HealthSecondLevel = 0;
  float HealthUpgradePowLevel = 1.0f;

  void Fields(engine::FieldVisitor& v) override;
  // Throws LoadError when the formulas cannot use the content.
  void Validate() const;

 private:
  std::vector<LevelConfig> configs;
  std::uint32_t coinsBase = 0;
  std::uint32_t coinsUpgrate = 0;
  float finishSpawn = 0.0f;
};

// One weapon. Returned by value; a weapon without a record reads as all zeros.
struct WeaponConfig {
  TypeWeapon Type = TypeWeapon::Ak;
  std::string Sprite;       // picture path under assets/, for the shop
  std::string Template;     // prefab path under assets/: the weapon the shooter holds
  std::uint32_t Price = 0;  // 0: owned and selected from the first start
  std::uint32_t AmmoBase = 0;
  std::uint32_t AmmoUpgrade = 0;
  std::uint32_t AmmoUpgradePrice = 0;
  std::uint32_t DamageBase = 0;
  std::uint32_t DamageUpgrade = 0;
  std::uint32_t DamageUpgradePrice = 0;
  std::uint32_t CoinsBase = 0;
  std::uint32_t CoinsUpgrate = 0;

  // The weapon template, or null (logged) when the path is empty or has no prefab.
  [[nodiscard]] std::shared_ptr<engine::Prefab> LoadTemplate() const;

  template <class V>
  void Fields(V& v) {
    v("Type", Type);
    v("Sprite", Sprite);
    v("Template", Template);
    v("Price", Price);
    v("AmmoBase", AmmoBase);
    v("AmmoUpgrade", AmmoUpgrade);
    v("AmmoUpgradePrice", AmmoUpgradePrice);
    v("DamageBase", DamageBase);
    v("DamageUpgrade", DamageUpgrade);
    v("DamageUpgradePrice", DamageUpgradePrice);
    v("CoinsBase", CoinsBase);
    v("CoinsUpgrate", CoinsUpgrate);
  }
};

class Arsenal final : public engine::Asset {
  PINATA_TYPE(Arsenal)
 public:
  static constexpr const char* PATH_RESOURCES = "Game/Arsenal";

  [[nodiscard]] static const Arsenal& Instance();
  // The first record of that type, or an empty one.
  [[nodiscard]] static WeaponConfig Get(TypeWeapon type);
  // The same record in place (no copy: play asks for it on every hit), or null.
  [[nodiscard]] static const WeaponConfig* Find(TypeWeapon type);
  // The asset's own array, in shop order.
  [[nodiscard]] static const std::vector<WeaponConfig>& GetAll() { return Instance().weapons; }

  void Fields(engine::FieldVisitor& v) override;
  void Validate() const;

 private:
  std::vector<WeaponConfig> weapons;
};

class PlayerConfig final : public engine::Asset {
  PINATA_TYPE(PlayerConfig)
 public:
  static constexpr const char* PATH_RESOURCES = "Game/PlayerConfig";

  [[nodiscard]] static const PlayerConfig& Instance();

  std::uint32_t Speed = 0;     // world units per second
  std::uint32_t SpeedMax = 0;  // approached by the speed upgrade, never reached
  std::uint32_t SpeedUpgradePrice = 0;
  std::uint32_t OfflineReward = 0;  // percent at upgrade level 0
  std::uint32_t OfflineRewardUpgradePrice = 0;
  std::uint32_t BonusCoins = 0;  // declared by the designers; no formula reads it
  std::uint32_t BonusCoinsUpgradePrice = 0;

  // Per-level percentages as fractions: 5 reads as 0.05.
  [[nodiscard]] float OfflineRewardUpgrade() const { return Fraction(offlineRewardUpgrade); }
  [[nodiscard]] float BonusCoinsUpgrade() const { return Fraction(bonusCoinsUpgrade); }

  void Fields(engine::FieldVisitor& v) override;
  void Validate() const;

 private:
  static float Fraction(std::uint32_t p) { return static_cast<float>(p) / 100.0f; }
  std::uint32_t offlineRewardUpgrade = 0;  // percent per level
  std::uint32_t bonusCoinsUpgrade = 0;     // percent per level
};

}  // namespace game
