/*
 * Holds the player's record in one per-runtime module and computes prices, speed and rewards from
 * it and the configuration tables. Reads and changes of the record go through State(), which loads
 * it on first use, so no separate start-up call is needed. A change is made on the record in
 * memory, then Write stores the whole of it, and only then are listeners told. Loading also
 * repairs the weapon selection, because the weapon formulas start from the selected weapon.
 */
#include "game/progress/player.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/preference_storage.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "game/progress/economy_math.h"

namespace game {
namespace {

using foundation::CustomPlayerPrefs;
namespace econ = economy;

struct PlayerState {
  Player::Data data;
  engine::Event<> onChangeWeapon;
  engine::Event<> onChangeCoins;
  bool loaded = false;
  // True while Load runs, so a State() call made during loading gets the record as it is instead
  // of starting a second load.
  bool loading = false;
  // One flag for all weapons: after the first warning, another weapon without a magazine size is
  // counted silently.
  bool warnedMagazine = false;
};

// Type-level hook, like a registry entry: set once by the arena's registration.
Player::MagazineSizeReader& MagazineReader() {
  // A function static, not part of PlayerState, so the installed reader outlasts a change of
  // runtime.
  static Player::MagazineSizeReader reader;
  return reader;
}

void Load(PlayerState& s);

PlayerState& State() {
  auto& s = engine::Runtime::Current().Module<PlayerState>();
  if (!s.loaded && !s.loading) Load(s);
  return s;
}

// Without an immediate save the value waits for whichever later save commits it.
void Write(bool saveImmediately) { CustomPlayerPrefs::SetObjectValue(Player::DATA_KEY, State().data, saveImmediately); }

// Keeps a stored record where nothing else writes, so it can be recovered by hand; the log
// line says why and what happens next. Saved with the record that replaces it.
void KeepAside(const std::string& text, const std::string& why, const std::string& next) {
  // Stops at the first key that is free or already holds this very text, so keeping the same
  // record twice makes no second copy. If the plain key holds something else, ".2" is tried, then
  // ".3".
  std::string key = Player::UNREADABLE_KEY;
  for (int n = 2; CustomPlayerPrefs::HasKey(key) && CustomPlayerPrefs::GetString(key) != text; ++n)
    key = std::string(Player::UNREADABLE_KEY) + "." + std::to_string(n);
  CustomPlayerPrefs::SetString(key, text, false);
  engine::Log::Error("Player: the stored record " + why + "; it is kept under '" + key + "' " + next);
}

// One bought entry is enough, even when an earlier entry of the same type is not bought.
bool Owns(const Player::Data& d, TypeWeapon type) {
  for (const auto& p : d.WeaponProgress)
    if (p.Type == type && p.Buy) return true;
  return false;
}

// Works on the record it is given rather than through State(), so Load can use it on a record
// still being built. The reference lasts until the next entry is appended.
WeaponProgress& ProgressIn(Player::Data& d, TypeWeapon type) {
  for (auto& p : d.WeaponProgress)
    if (p.Type == type) return p;
  d.WeaponProgress.push_back(WeaponProgress{type, false, 0, 0});
  return d.WeaponProgress.back();
}

// Every free weapon is owned from the start; the last of them in table order is selected.
// False when the table has no free weapon.
bool GrantFreeWeapons(Player::Data& d) {
  bool any = false;
  for (const WeaponConfig& w : Arsenal::GetAll()) {
    if (w.Price != 0) continue;
    // Only the ownership flag is set; an existing entry keeps its damage and ammo levels.
    ProgressIn(d, w.Type).Buy = true;
    d.CurrentWeapon = w.Type;
    any = true;
  }
  return any;
}

// A selection the table does not know, or one the player does not own, would leave every
// round without a weapon: the last owned free weapon (else the last owned one) takes its
// place. False when the player owns nothing the table knows.
bool RepairSelection(Player::Data& d) {
  // Both are overwritten while the table is walked, so each ends at the last match. Owning a free
  // weapon followed by a priced one leaves the priced one in owned and the free one in ownedFree,
  // which wins.
  std::optional<TypeWeapon> ownedFree, owned;
  for (const WeaponConfig& w : Arsenal::GetAll()) {
    if (!Owns(d, w.Type)) continue;
    owned = w.Type;
    if (w.Price == 0) ownedFree = w.Type;
  }
  if (!owned) return false;
  d.CurrentWeapon = ownedFree ? *ownedFree : *owned;
  return true;
}

// Ownership alone is not enough: a record can hold a bought entry for a number the table lacks.
bool SelectionUsable(const Player::Data& d) {
  if (!Owns(d, d.CurrentWeapon)) return false;
  for (const WeaponConfig& w : Arsenal::GetAll())
    if (w.Type == d.CurrentWeapon) return true;
  return false;
}

// The text of what is stored under the record's key when it is no text entry: a number of
// another kind, or the bytes of a row of unknown form (a BLOB).
std::optional<std::string> StoredNonText() {
  // Load asks this only after the text read came back empty. No value means there is nothing to
  // keep aside. A float is written with six decimals, so 0.5 is kept as "0.500000".
  auto& storage = engine::PreferenceStorage::Current();
  if (auto i = storage.TryGetInt(Player::DATA_KEY)) return std::to_string(*i);
  if (auto f = storage.TryGetFloat(Player::DATA_KEY)) return std::to_string(*f);
  return storage.TryGetUnreadable(Player::DATA_KEY);
}

// Ends in one of three ways: the stored record is used, possibly with a new selection; a fresh
// record replaces what was stored; or an exception leaves loaded false.
void Load(PlayerState& s) {
  s.loading = true;
  try {
    bool keptAside = false;
    std::string text = CustomPlayerPrefs::GetString(Player::DATA_KEY);
    if (!text.empty()) {
      if (auto record = CustomPlayerPrefs::ParseObject<Player::Data>(Player::DATA_KEY, text)) {
        s.data = std::move(*record);
        if (!SelectionUsable(s.data)) {
          // Taken before the repair, which overwrites the number the log has to name.
          std::string was = std::to_string(static_cast<std::int32_t>(s.data.CurrentWeapon));
          // When nothing owned is in the table, the free weapons are granted; coins and levels of
          // the record stay.
          if (!RepairSelection(s.data)) GrantFreeWeapons(s.data);
          // Checked again because a table without a free weapon leaves the selection as it was.
          // Storage is then left untouched and the record is used as read.
          if (SelectionUsable(s.data)) {
            KeepAside(text, "selected weapon " + was + ", which is unknown or not owned",
                      "and " + std::string(TypeWeaponName(s.data.CurrentWeapon)) + " is selected instead");
            // The copy and the repaired record go out in one commit.
            CustomPlayerPrefs::SetObjectValue(Player::DATA_KEY, s.data, true);
          } else {
            engine::Log::Error("Player: the stored record selects weapon " + was +
                               ", which is unknown or not owned, and no weapon can take its place");
          }
        }
        s.loading = false;
        s.loaded = true;
        return;
      }
      KeepAside(text, "could not be read", "and a fresh record starts");
      keptAside = true;
    } else if (auto other = StoredNonText()) {
      KeepAside(*other, "is not a text entry", "and a fresh record starts");
      keptAside = true;
    }
    // Starts from defaults even if an earlier attempt that threw had already put data here.
    s.data = Player::Data{};
    // Written whole in one commit: a record saved half-way could select a weapon the
    // player does not own. Without a free weapon there is nothing worth writing yet.
    if (GrantFreeWeapons(s.data))
      CustomPlayerPrefs::SetObjectValue(Player::DATA_KEY, s.data, true);
    else if (keptAside)
      CustomPlayerPrefs::Save();
  } catch (...) {
    s.loading = false;  // the next use tries again
    throw;
  }
  s.loading = false;
  s.loaded = true;
}

// Shared by the balance and the three global upgrade levels. The event comes last, so a listener
// reads the new value. There is no check for an equal value: setting the same number saves and
// raises again.
void SetGlobal(std::uint32_t Player::Data::*field, std::uint32_t value) {
  auto& s = State();
  s.data.*field = value;
  Write(true);
  s.onChangeCoins.Raise();
}

// In place, not copied: the hit path asks for it on every shell.
const WeaponConfig& CurrentConfig() {
  // Stands in when the table lacks the selected weapon, so the formulas need no null test; static
  // because a reference to it is returned.
  static const WeaponConfig kNone{};
  const WeaponConfig* w = Arsenal::Find(Player::CurrentWeapon());
  return w ? *w : kNone;
}
// This read can change the record: GetProgress appends an entry when the selected weapon has none.
const WeaponProgress& CurrentProgress() { return Player::GetProgress(Player::CurrentWeapon()); }

// round(1.8^(level + 1) x price), the power in single precision.
std::uint32_t GrowingPrice(std::uint32_t level, std::uint32_t basePrice) {
  // The price of the next level. With a base price of 100, level 0 gives 1.8 x 100 = 180 and level
  // 1 gives 3.24 x 100 = 324.
  return econ::RoundToUint(econ::PowF(1.8f, econ::ToFloat(level + 1)) * econ::ToFloat(basePrice));
}

// floor(float(basePrice x (level + 1)) x 1.3).
std::uint32_t LinearPrice(std::uint32_t level, std::uint32_t basePrice) {
  // With a base price of 5 at level 2, 5 x 3 = 15, and 15 x 1.3 = 19.5 becomes 19.
  return econ::TruncateToUint(std::floor(econ::ToFloat(basePrice * (level + 1)) * 1.3f));
}

}  // namespace

engine::Event<>& Player::OnChangeWeapon() { return State().onChangeWeapon; }
engine::Event<>& Player::OnChangeCoins() { return State().onChangeCoins; }

// ---- properties ----------------------------------------------------------------------

std::uint32_t Player::Level() { return State().data.Level; }
// Raises no event, unlike the setters of the balance and the global upgrade levels.
void Player::SetLevel(std::uint32_t value) {
  State().data.Level = value;
  Write(false);
}

std::uint32_t Player::Coins() { return State().data.Coins; }
void Player::SetCoins(std::uint32_t value) { SetGlobal(&Data::Coins, value); }
std::uint32_t Player::SpeedLevel() { return State().data.SpeedLevel; }
void Player::SetSpeedLevel(std::uint32_t value) { SetGlobal(&Data::SpeedLevel, value); }
std::uint32_t Player::BonusCoinsLevel() { return State().data.BonusCoinsLevel; }
void Player::SetBonusCoinsLevel(std::uint32_t value) { SetGlobal(&Data::BonusCoinsLevel, value); }
std::uint32_t Player::OfflineRewardLevel() { return State().data.OfflineRewardLevel; }
void Player::SetOfflineRewardLevel(std::uint32_t value) { SetGlobal(&Data::OfflineRewardLevel, value); }

TypeWeapon Player::CurrentWeapon() { return State().data.CurrentWeapon; }
void Player::SetCurrentWeapon(TypeWeapon value) {
  auto& s = State();
  if (s.data.CurrentWeapon == value) return;
  s.data.CurrentWeapon = value;
  Write(false);
  s.onChangeWeapon.Raise();
}

const std::vector<WeaponProgress>& Player::ProgressWeapons() { return State().data.WeaponProgress; }
// The new list should keep the selected weapon owned; the selection is checked only when the
// record is loaded.
void Player::SetProgressWeapons(std::vector<WeaponProgress> value) {
  State().data.WeaponProgress = std::move(value);
  Write(false);
}

const Player::Data& Player::GetData() { return State().data; }

// ---- operations ----------------------------------------------------------------------

void Player::AddCoins(std::uint32_t count) { SetCoins(econ::SaturatingAdd(Coins(), count)); }

// The comparison comes first because the unsigned subtraction would wrap. A balance of 100 can pay
// exactly 100 and ends at 0.
bool Player::TryRemoveCoins(std::uint32_t count) {
  if (Coins() < count) return false;
  SetCoins(Coins() - count);
  return true;
}

void Player::UpLevel() { SetLevel(econ::SaturatingAdd(Level(), 1)); }

// Changes both fields directly instead of calling AddCoins and UpLevel, since AddCoins would
// commit the coins on its own.
void Player::PayRound(std::uint32_t payout, bool won) {
  auto& s = State();
  s.data.Coins = econ::SaturatingAdd(s.data.Coins, payout);
  if (won) s.data.Level = econ::SaturatingAdd(s.data.Level, 1);
  Write(true);
  s.onChangeCoins.Raise();
}

void Player::SelectWeapon(TypeWeapon type) {
  if (type != CurrentWeapon()) SetCurrentWeapon(type);
}

// Neither selects the weapon nor raises an event; SelectWeapon is a separate step.
void Player::BuyWeapon(TypeWeapon type) {
  GetProgress(type).Buy = true;
  Write(true);
}

void Player::BuyAmmoUpgrade(TypeWeapon type) {
  // A reference into the record itself, so the Write below stores the new level.
  auto& p = GetProgress(type);
  p.AmmoLevel = econ::SaturatingAdd(p.AmmoLevel, 1);
  Write(true);
}

void Player::BuyDamageUpgrade(TypeWeapon type) {
  auto& p = GetProgress(type);
  p.DamageLevel = econ::SaturatingAdd(p.DamageLevel, 1);
  Write(true);
}

// The setter raises OnChangeCoins, which the weapon upgrades do not.
void Player::BuySpeedUpgrade() {
  SetSpeedLevel(econ::SaturatingAdd(SpeedLevel(), 1));
  Write(true);
}

void Player::BuyOfflineRewardUpgrade() {
  SetOfflineRewardLevel(econ::SaturatingAdd(OfflineRewardLevel(), 1));
  Write(true);
}

void Player::BuyBonusCoinsUpgrade() {
  SetBonusCoinsLevel(econ::SaturatingAdd(BonusCoinsLevel(), 1));
  Write(true);
}

// Changes made through the reference reach storage only with a later write of the record.
WeaponProgress& Player::GetProgress(TypeWeapon weapon) {
  auto& list = State().data.WeaponProgress;
  for (auto& p : list)
    if (p.Type == weapon) return p;
  WeaponProgress fresh;
  fresh.Type = weapon;
  list.push_back(fresh);
  return list.back();
}

// ---- formulas ------------------------------------------------------------------------

std::shared_ptr<engine::Prefab> Player::GetWeaponTemplate() { return CurrentConfig().LoadTemplate(); }

// With DamageBase 10, DamageUpgrade 5 and DamageLevel 3 the damage is 10 + 5 x 3 = 25.
std::uint32_t Player::GetWeaponDamage() {
  const WeaponConfig& c = CurrentConfig();
  return c.DamageBase + c.DamageUpgrade * CurrentProgress().DamageLevel;
}

std::uint32_t Player::GetWeaponMaxAmmo() {
  const WeaponConfig& c = CurrentConfig();
  return c.AmmoBase + c.AmmoUpgrade * CurrentProgress().AmmoLevel;
}

// Takes the weapon's config and progress as arguments, so a weapon that is not selected can be
// priced too.
std::uint32_t Player::GetAmmoUpgradePrice(const WeaponConfig& config, const WeaponProgress& progress) {
  return LinearPrice(progress.AmmoLevel, config.AmmoUpgradePrice);
}

std::uint32_t Player::GetDamageUpgradePrice(const WeaponConfig& config, const WeaponProgress& progress) {
  return LinearPrice(progress.DamageLevel, config.DamageUpgradePrice);
}

std::uint32_t Player::SpeedUpgradePrice() { return GrowingPrice(SpeedLevel(), PlayerConfig::Instance().SpeedUpgradePrice); }
std::uint32_t Player::OfflineRewardUpgradePrice() {
  return GrowingPrice(OfflineRewardLevel(), PlayerConfig::Instance().OfflineRewardUpgradePrice);
}
std::uint32_t Player::BonusCoinsUpgradePrice() {
  return GrowingPrice(BonusCoinsLevel(), PlayerConfig::Instance().BonusCoinsUpgradePrice);
}

// The arctangent gives diminishing returns: 0 at level 0, half of the range between Speed and
// SpeedMax at level 10 (atan(1) is a quarter of pi), then ever closer to the full range.
float Player::GetBonusSpeed() {
  const PlayerConfig& c = PlayerConfig::Instance();
  float factor = econ::AtanF(econ::ToFloat(SpeedLevel()) / 10.0f) / HalfPI;
  return factor * econ::ToFloat(c.SpeedMax - c.Speed);
}

float Player::GetSpeed() { return econ::ToFloat(PlayerConfig::Instance().Speed) + GetBonusSpeed(); }

// A bonus of 2 on a Speed of 4 shows as 50. Speed is the divisor, so it must not be 0.
std::uint32_t Player::GetTextSpeed() {
  return econ::RoundToUint(GetBonusSpeed() / econ::ToFloat(PlayerConfig::Instance().Speed) * 100.0f);
}

// One minute is worth a full load of magazines times damage, scaled by the rate. With
// OfflineReward 50, an upgrade step of 0.25 and level 1 the rate is 0.75, so 100 per minute over
// 10 minutes gives 750. Fractions are dropped.
std::uint32_t Player::GetOfflineReward(float deltaTimerMinutes) {
  const PlayerConfig& c = PlayerConfig::Instance();
  float rate = econ::ToFloat(c.OfflineReward) / 100.0f + c.OfflineRewardUpgrade() * econ::ToFloat(OfflineRewardLevel());
  float perMinute = econ::ToFloat(GetWeaponMaxAmmo() * GetWeaponDamage());
  return econ::TruncateToUint(perMinute * deltaTimerMinutes * rate);
}

// The same rate in percent: 50 plus a step of 0.25 at level 1 shows 75. Only the upgrade part is
// rounded.
float Player::GetTextBonusOfflineReward() {
  const PlayerConfig& c = PlayerConfig::Instance();
  return econ::ToFloat(c.OfflineReward) +
         econ::RoundHalfEven(c.OfflineRewardUpgrade() * econ::ToFloat(OfflineRewardLevel()) * 100.0f);
}

float Player::GetBonusCoins() { return PlayerConfig::Instance().BonusCoinsUpgrade() * econ::ToFloat(BonusCoinsLevel()); }

// A bonus of 0.25 on 10 coins gives 12.5, cut to 12.
std::uint32_t Player::GetResultCoins(std::uint32_t resultCoins) {
  float coins = econ::ToFloat(resultCoins);
  return econ::TruncateToUint(GetBonusCoins() * coins + coins);
}

std::uint32_t Player::DoublePayout(std::uint32_t payout) { return econ::SaturatingDouble(payout); }

// Rounding up means a magazine that hits with every shell never yields less than the weapon's
// coins: 10 coins over 4 shells is 2.5, so 3 per shell and 12 in all.
std::uint32_t Player::GetWeaponCoins(std::uint32_t sizeMagazine) {
  const WeaponConfig& c = CurrentConfig();
  std::uint32_t coins = c.CoinsBase + CurrentProgress().DamageLevel * c.CoinsUpgrate;
  if (sizeMagazine == 0) sizeMagazine = 1;  // a broken template must not divide by zero
  return econ::TruncateToUint(std::ceil(econ::ToFloat(coins) / econ::ToFloat(sizeMagazine)));
}

std::uint32_t Player::GetWeaponCoins() {
  std::uint32_t size = 0;
  auto weaponTemplate = GetWeaponTemplate();
  // The reader is tested first because calling an empty std::function throws. A missing template,
  // a missing reader and a reported size of 0 all end in the fallback below.
  if (weaponTemplate && MagazineReader()) size = MagazineReader()(*weaponTemplate);
  if (size == 0) {
    auto& s = State();
    if (!s.warnedMagazine) {
      s.warnedMagazine = true;
      engine::Log::Warning(std::string("Player: no magazine size for ") + std::string(TypeWeaponName(CurrentWeapon())) +
                           "; counting one shell per magazine");
    }
    size = 1;
  }
  return GetWeaponCoins(size);
}

// An empty reader is accepted and brings back the one-shell fallback.
void Player::SetMagazineSizeReader(MagazineSizeReader reader) { MagazineReader() = std::move(reader); }

// ---- Settings ------------------------------------------------------------------------

bool Settings::IsVibrationEnable() { return CustomPlayerPrefs::GetBool(VIBRATION_KEY, true); }
// Stored under its own key outside the player record, so replacing that record leaves the switch
// alone.
void Settings::SetIsVibrationEnable(bool value) { CustomPlayerPrefs::SetBool(VIBRATION_KEY, value, true); }
bool Settings::IsSoundEnable() { return CustomPlayerPrefs::GetBool(SOUND_KEY, true); }
void Settings::SetIsSoundEnable(bool value) { CustomPlayerPrefs::SetBool(SOUND_KEY, value, true); }

}  // namespace game
