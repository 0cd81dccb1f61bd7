// A simulated player's spending between rounds: a strategy picks what to buy from the
// player's state, and the shopper buys it by pressing the open player menu's own buttons
// (switching its tab first, as a finger would), so prices, checks and saving are the game's.
//   Shopper shopper(SpendingStrategy::BestValue);
//   std::vector<std::string> bought = shopper.Spend(*menu);   // {"weapon:Uzi", "speed"}
// Strategies (what they consider: every weapon not owned, the ammunition and damage
// upgrades of the selected weapon, and the three player upgrades):
//   none                  buys nothing;
//   cheapest              buys the cheapest item while it is affordable;
//   best-value            buys the item with the largest gain of expected coins per round
//                         per coin of price (ExpectedRoundCoins), saving while it is not
//                         affordable, except after a lost round: then it buys the best of
//                         what it can afford rather than lose again while it saves;
//   save-for-next-weapon  saves for the next weapon in shop order and buys it; once the
//                         arsenal is complete, buys the cheapest weapon or speed/bonus upgrade.
// Offline earnings are worth nothing to a player who never leaves, so only `cheapest` buys them.
// Does not do: watch videos, sell, or steer the round.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/type_weapon.h"

namespace game {

class UIPlayerMenu;

enum class SpendingStrategy { None, Cheapest, BestValue, SaveForNextWeapon };

[[nodiscard]] std::optional<SpendingStrategy> ParseSpendingStrategy(std::string_view name);
[[nodiscard]] std::string_view SpendingStrategyName(SpendingStrategy s);

struct ShopItem {
  enum class Kind { Weapon, Ammo, Damage, Speed, BonusCoins, OfflineReward };
  Kind kind = Kind::Weapon;
  TypeWeapon weapon = TypeWeapon::Ak;  // Weapon, Ammo, Damage
  std::uint32_t price = 0;
  // "weapon:Uzi", "ammo:Uzi", "damage:Uzi", "speed", "bonus", "offline"
  [[nodiscard]] std::string Name() const;
};

// Everything the menu offers now, with its current price: every weapon not owned, the
// ammunition and damage upgrades of every owned weapon (the strategies use only the
// selected one's), and the three player upgrades.
[[nodiscard]] std::vector<ShopItem> OfferedItems();

// Expected coins of one round for the player's state with `item` bought (none: as now).
// The model: the selected weapon's damage per round (magazines x damage per tap, the
// first shell full and each further one a share) of which `kHitShare` lands; a level is
// won when that reaches the pinata's health, and then spawns (1 + finishSpawn) x health,
// else the damage dealt; the shooter catches a share that grows with its speed; the
// bonus upgrade adds its fraction. Averaged over the current level and the nineteen after
// it: a purchase is judged by the stretch of play it serves, so an upgrade that only just
// wins the next level does not beat a weapon that wins the next twenty.
[[nodiscard]] double ExpectedRoundCoins(const std::optional<ShopItem>& item = std::nullopt);

class Shopper {
 public:
  explicit Shopper(SpendingStrategy s) : strategy(s) {}

  // The next purchase the strategy makes now, after a won or lost round; none when it buys
  // nothing (more) now.
  [[nodiscard]] std::optional<ShopItem> Choose(bool lastRoundLost = false) const;
  // Buys in the open menu until the strategy stops; the names of what was bought.
  std::vector<std::string> Spend(UIPlayerMenu& menu, bool lastRoundLost = false) const;

  [[nodiscard]] SpendingStrategy Strategy() const { return strategy; }

 private:
  SpendingStrategy strategy;
};

}  // namespace game
