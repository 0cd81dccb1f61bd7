// Fuzz entry: arbitrary bytes as the stored player record ("PlayerData"): the record is
// loaded (or kept aside and replaced), then read through the formulas the screens use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "game/progress/player.h"
#include "game/progress/register.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game::RegisterProgressTypes();
  engine::RuntimeOptions options;
  options.clock = std::make_unique<engine::FakeClock>();
  engine::Runtime rt(std::move(options));
  foundation::CustomPlayerPrefs::SetString(game::Player::DATA_KEY,
                                           std::string(reinterpret_cast<const char*>(data), size), false);
  using game::Player;
  (void)Player::Coins();
  (void)Player::GetWeaponDamage();
  (void)Player::GetWeaponMaxAmmo();
  (void)Player::GetSpeed();
  (void)Player::GetTextSpeed();
  (void)Player::GetResultCoins(1000);
  (void)Player::GetOfflineReward(60.0f);
  (void)Player::SpeedUpgradePrice();
  (void)Player::BonusCoinsUpgradePrice();
  for (const auto& p : Player::ProgressWeapons()) {
    game::WeaponConfig c = game::Arsenal::Get(p.Type);
    (void)Player::GetAmmoUpgradePrice(c, p);
    (void)Player::GetDamageUpgradePrice(c, p);
  }
  Player::PayRound(Player::DoublePayout(Player::Coins()), true);
  return 0;
}
