// The player's persistent progress and every economy formula, and the two device settings.
//   Player::AddCoins(120);                          // saved at once, raises OnChangeCoins
//   if (Player::TryRemoveCoins(price)) Player::BuyDamageUpgrade(TypeWeapon::Pistol);
//   auto token = Player::OnChangeCoins().Subscribe([] { Refresh(); });
// `Player` loads its record from the key "PlayerData" on first use (a fresh installation
// owns and selects every weapon of price 0) and writes the whole record back after every
// change, as compact JSON in field order. Formulas run in IEEE single precision with one
// rounding per operation; "round" is half to even (economy_math.h).
// Sums stop at 4294967295 instead of wrapping: the balance, every level and the doubled
// payout (DoublePayout). A stored record that cannot be read, or an entry of another kind
// under the key, is kept under "PlayerData.unreadable" (logged) and a fresh record replaces
// it; a record selecting a weapon the table does not know or the player does not own is
// kept there too, and the last owned free weapon is selected instead. Either goes out in
// one commit with its copy, as does a fresh record.
// Process-wide state lives in the runtime (a fresh Runtime is a fresh process).
// Does not do: price checks inside the buy operations (callers use TryRemoveCoins first).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/event.h"
#include "game/progress/configs.h"
#include "game/progress/type_weapon.h"

namespace game {

// One weapon's progress.
struct WeaponProgress {
  TypeWeapon Type = TypeWeapon::Ak;
  bool Buy = false;
  std::uint32_t DamageLevel = 0;
  std::uint32_t AmmoLevel = 0;

  template <class V>
  void Fields(V& v) {
    v("Type", Type);
    v("Buy", Buy);
    v("DamageLevel", DamageLevel);
    v("AmmoLevel", AmmoLevel);
  }
  bool operator==(const WeaponProgress&) const = default;
};

class Player {
 public:
  // The persistent record; member order is the stored order.
  struct Data {
    std::uint32_t Level = 0;
    std::uint32_t Coins = 0;
    std::uint32_t SpeedLevel = 0;
    std::uint32_t OfflineRewardLevel = 0;
    std::uint32_t BonusCoinsLevel = 0;
    TypeWeapon CurrentWeapon = TypeWeapon::Ak;
    std::vector<::game::WeaponProgress> WeaponProgress;

    template <class V>
    void Fields(V& v) {
      v("Level", Level);
      v("Coins", Coins);
      v("SpeedLevel", SpeedLevel);
      v("OfflineRewardLevel", OfflineRewardLevel);
      v("BonusCoinsLevel", BonusCoinsLevel);
      v("CurrentWeapon", CurrentWeapon);
      v("WeaponProgress", WeaponProgress);
    }
    bool operator==(const Data&) const = default;
  };

  static constexpr const char* DATA_KEY = "PlayerData";
  // Where an unreadable record is kept (".2", ".3"... when that key is taken).
  static constexpr const char* UNREADABLE_KEY = "PlayerData.unreadable";
  static constexpr float HalfPI = 1.57079637f;  // pi/2 in single precision

  // Raised after the selected weapon changed.
  [[nodiscard]] static engine::Event<>& OnChangeWeapon();
  // Raised after the balance or a global upgrade level was written.
  [[nodiscard]] static engine::Event<>& OnChangeCoins();

  // ---- properties ----
  [[nodiscard]] static std::uint32_t Level();
  static void SetLevel(std::uint32_t value);  // written without immediate save
  [[nodiscard]] static std::uint32_t Coins();
  static void SetCoins(std::uint32_t value);  // saved at once, raises OnChangeCoins
  [[nodiscard]] static std::uint32_t SpeedLevel();
  static void SetSpeedLevel(std::uint32_t value);
  [[nodiscard]] static std::uint32_t BonusCoinsLevel();
  static void SetBonusCoinsLevel(std::uint32_t value);
  [[nodiscard]] static std::uint32_t OfflineRewardLevel();
  static void SetOfflineRewardLevel(std::uint32_t value);
  [[nodiscard]] static TypeWeapon CurrentWeapon();
  // Only a different value is stored (without immediate save) and raises OnChangeWeapon.
  static void SetCurrentWeapon(TypeWeapon value);
  [[nodiscard]] static const std::vector<WeaponProgress>& ProgressWeapons();
  static void SetProgressWeapons(std::vector<WeaponProgress> value);  // without immediate save
  // The whole record, for screens that show several fields and for tests.
  [[nodiscard]] static const Data& GetData();

  // ---- operations ----
  static void AddCoins(std::uint32_t count);
  // False, and nothing changes, when the balance is below `count`.
  [[nodiscard]] static bool TryRemoveCoins(std::uint32_t count);
  static void UpLevel();
  // The payout of a finished round, and the level-up of a won one, in one commit: a crash
  // can lose both, never only the level. Raises OnChangeCoins.
  static void PayRound(std::uint32_t payout, bool won);
  static void SelectWeapon(TypeWeapon type);
  static void BuyWeapon(TypeWeapon type);
  static void BuyAmmoUpgrade(TypeWeapon type);
  static void BuyDamageUpgrade(TypeWeapon type);
  static void BuySpeedUpgrade();
  static void BuyOfflineRewardUpgrade();
  static void BuyBonusCoinsUpgrade();
  // The first entry of that weapon; appended (not owned, levels 0) when there is none, and
  // written with the next write of the record. The reference stays valid until another
  // weapon's entry is appended or the list is replaced.
  static WeaponProgress& GetProgress(TypeWeapon weapon);

  // ---- formulas ----
  // The current weapon's template, or null when it has none.
  [[nodiscard]] static std::shared_ptr<engine::Prefab> GetWeaponTemplate();
  [[nodiscard]] static std::uint32_t GetWeaponDamage();   // DamageBase + DamageUpgrade x DamageLevel
  [[nodiscard]] static std::uint32_t GetWeaponMaxAmmo();  // magazines: AmmoBase + AmmoUpgrade x AmmoLevel
  [[nodiscard]] static std::uint32_t GetAmmoUpgradePrice(const WeaponConfig& config, const WeaponProgress& progress);
  [[nodiscard]] static std::uint32_t GetDamageUpgradePrice(const WeaponConfig& config, const WeaponProgress& progress);
  [[nodiscard]] static std::uint32_t SpeedUpgradePrice();
  [[nodiscard]] static std::uint32_t OfflineRewardUpgradePrice();
  [[nodiscard]] static std::uint32_t BonusCoinsUpgradePrice();
  [[nodiscard]] static float GetBonusSpeed();       // world units per second above Speed
  [[nodiscard]] static float GetSpeed();            // world units per second
  [[nodiscard]] static std::uint32_t GetTextSpeed();  // the bonus in percent of Speed
  // Coins earned offline over `deltaTimerMinutes` (the caller bounds the span).
  [[nodiscard]] static std::uint32_t GetOfflineReward(float deltaTimerMinutes);
  [[nodiscard]] static float GetTextBonusOfflineReward();  // percent
  [[nodiscard]] static float GetBonusCoins();             // fraction of the round's coins
  [[nodiscard]] static std::uint32_t GetResultCoins(std::uint32_t resultCoins);
  // The payout after a rewarded video: twice the payout, stopping at 4294967295.
  [[nodiscard]] static std::uint32_t DoublePayout(std::uint32_t payout);
  // Coins spawned by one shell that hits, for the current weapon: ceil((CoinsBase +
  // DamageLevel x CoinsUpgrate) / sizeMagazine). Without an argument the magazine size is
  // read from the weapon template through the reader the arena installs.
  [[nodiscard]] static std::uint32_t GetWeaponCoins();
  [[nodiscard]] static std::uint32_t GetWeaponCoins(std::uint32_t sizeMagazine);

  // How the weapon template tells its shells per magazine. The arena installs this when
  // it registers its types (it owns the weapon component); until then, and for a weapon
  // without a template, GetWeaponCoins() counts one shell per magazine and logs it once.
  using MagazineSizeReader = std::function<std::uint32_t(const engine::Prefab& weaponTemplate)>;
  static void SetMagazineSizeReader(MagazineSizeReader reader);
};

// Sound and vibration switches, read from storage on every access; both default to on.
class Settings {
 public:
  static constexpr const char* VIBRATION_KEY = "Vibration";
  static constexpr const char* SOUND_KEY = "Sound";

  [[nodiscard]] static bool IsVibrationEnable();
  static void SetIsVibrationEnable(bool value);  // saved at once
  [[nodiscard]] static bool IsSoundEnable();
  static void SetIsSoundEnable(bool value);  // saved at once
};

}  // namespace game
