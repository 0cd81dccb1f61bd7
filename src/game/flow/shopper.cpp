/*
 * Models what a purchase would add to a round's coins and uses that to spend a simulated player's
 * money through the open menu. Spend loops: Choose lists the offers, filters them and picks one by
 * strategy, then the matching button is found, its tab shown and the button pressed. For
 * best-value, Choose compares ExpectedRoundCoins with and without each item. The estimates work on
 * a copied Loadout, so only a button press changes the player's record.
 */
#include "game/flow/shopper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/screens/menu/player_upgrade.h"
#include "game/screens/menu/tabs.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game/screens/menu/view_gun.h"

namespace game {
namespace {

// Share of a weapon's damage that lands, over the five looks (measured, see the balance notes).
constexpr double kHitShare = 0.7;
// Share of the spawned coins the shooter catches per unit of walking speed (measured:
// about a third at speed 2, two thirds at 4).
constexpr double kCatchPerSpeed = 0.165;
// Upper limit of the caught share, reached at a speed of about 5.45 (0.9 / 0.165); beyond that,
// more speed gains nothing in the model.
constexpr double kMaxCatch = 0.9;
constexpr int kLevelsAveraged = 20;

// Reads the size from the weapon's prefab. A missing prefab or a size of zero counts as 1, because
// RoundCoins divides by the result.
std::uint32_t MagazineSize(const WeaponConfig& w) {
  auto prefab = w.LoadTemplate();
  std::uint32_t n = prefab && prefab->Root() ? ReadMagazineSize(*prefab->Root()) : 0;
  return n == 0 ? 1 : n;
}

// What the model needs of the player's state.
struct Loadout {
  WeaponConfig weapon;
  std::uint32_t ammoLevel = 0, damageLevel = 0, speedLevel = 0, bonusLevel = 0;
};

// Takes a copy of the current state, so ExpectedRoundCoins can raise a level or swap the weapon
// without touching the player.
Loadout CurrentLoadout() {
  Loadout l;
  l.weapon = Arsenal::Get(Player::CurrentWeapon());
  const WeaponProgress& p = Player::GetProgress(Player::CurrentWeapon());
  l.ammoLevel = p.AmmoLevel;
  l.damageLevel = p.DamageLevel;
  l.speedLevel = Player::SpeedLevel();
  l.bonusLevel = Player::BonusCoinsLevel();
  return l;
}

double RoundCoins(const Loadout& l) {
  const PlayerConfig& pc = PlayerConfig::Instance();
  double magazines = l.weapon.AmmoBase + static_cast<double>(l.weapon.AmmoUpgrade) * l.ammoLevel;
  double damage = l.weapon.DamageBase + static_cast<double>(l.weapon.DamageUpgrade) * l.damageLevel;
  std::uint32_t shells = MagazineSize(l.weapon);
  // The first shell deals full damage and each further one a rounded-down share: damage 10 with 4
  // shells gives 10 + 3 * floor(2.5) = 16.
  double perTap = damage + (shells - 1) * std::floor(damage / shells);
  double dealt = magazines * perTap * kHitShare;
  // The arctangent climbs from Speed towards SpeedMax without reaching it: level 0 gives Speed,
  // level 10 is exactly halfway (atan(1) is half of pi/2), and later levels add less and less.
  double speed = pc.Speed + std::atan(l.speedLevel / 10.0) / (M_PI / 2.0) * (double(pc.SpeedMax) - pc.Speed);
  double caught = std::min(kMaxCatch, kCatchPerSpeed * speed);
  double bonus = 1.0 + static_cast<double>(pc.BonusCoinsUpgrade()) * l.bonusLevel;
  double sum = 0.0;
  for (int i = 0; i < kLevelsAveraged; ++i) {
    double health = Levels::GetHealth(Player::Level() + static_cast<std::uint32_t>(i));
    // Damage beyond the health spawns nothing extra. Against health 100, 80 dealt spawns 80, while
    // 120 and 500 both spawn 100 * (1 + FinishSpawn). Once all averaged levels are won, more
    // damage therefore has a gain of zero.
    double spawned = dealt >= health ? health * (1.0 + Levels::FinishSpawn()) : dealt;
    sum += spawned * caught * bonus;
  }
  return sum / kLevelsAveraged;
}

// On equal prices the earlier item wins, since the comparison is strict. An empty list gives no
// item.
std::optional<ShopItem> Cheapest(const std::vector<ShopItem>& items, bool withOffline) {
  std::optional<ShopItem> best;
  for (const ShopItem& i : items) {
    if (!withOffline && i.kind == ShopItem::Kind::OfflineReward) continue;
    if (!best || i.price < best->price) best = i;
  }
  return best;
}

// The open menu's tab holding `button`, shown, so that the button can be pressed.
void ShowTabOf(UIPlayerMenu& menu, const engine::ui::Button& button) {
  for (Tabs* tabs : menu.GetGameObject()->GetComponentsInChildren<Tabs>(true)) {
    auto& list = tabs->GetTabs();
    for (std::size_t i = 0; i < list.size(); ++i) {
      engine::ui::RectTransform* panel = list[i].Panel.Get();
      if (!panel || !button.GetTransform()->IsChildOf(panel->GetTransform())) continue;
      // The tab is pressed only when it is not the current one, so a button that is already on
      // show causes no extra press.
      if (tabs->Current() != static_cast<int>(i)) {
        if (auto* tab = list[i].Button.Get()) tab->Press();
      }
      return;
    }
  }
}

engine::ui::Button* ButtonFor(UIPlayerMenu& menu, const ShopItem& item) {
  engine::GameObject* root = menu.GetGameObject();
  if (item.kind == ShopItem::Kind::Weapon || item.kind == ShopItem::Kind::Ammo || item.kind == ShopItem::Kind::Damage) {
    for (ViewGun* row : root->GetComponentsInChildren<ViewGun>(true)) {
      if (row->Config().Type != item.weapon) continue;
      if (item.kind == ShopItem::Kind::Weapon) return row->BuyButton();
      return item.kind == ShopItem::Kind::Ammo ? row->UpgradeAmmoButton() : row->UpgradeDamageButton();
    }
    return nullptr;
  }
  PlayerUpgrade* upgrades = root->GetComponentInChildren<PlayerUpgrade>(true);
  if (!upgrades) return nullptr;
  if (item.kind == ShopItem::Kind::Speed) return upgrades->ButtonSpeedRef();
  if (item.kind == ShopItem::Kind::BonusCoins) return upgrades->ButtonBonusCoinsRef();
  return upgrades->ButtonOfflineRewardRef();
}

}  // namespace

// Compares against SpendingStrategyName, so the accepted spellings are the printed ones. The match
// is exact, and an unknown name gives nullopt.
std::optional<SpendingStrategy> ParseSpendingStrategy(std::string_view name) {
  for (SpendingStrategy s : {SpendingStrategy::None, SpendingStrategy::Cheapest, SpendingStrategy::BestValue,
                             SpendingStrategy::SaveForNextWeapon})
    if (SpendingStrategyName(s) == name) return s;
  return std::nullopt;
}

std::string_view SpendingStrategyName(SpendingStrategy s) {
  switch (s) {
    case SpendingStrategy::None: return "none";
    case SpendingStrategy::Cheapest: return "cheapest";
    case SpendingStrategy::BestValue: return "best-value";
    case SpendingStrategy::SaveForNextWeapon: return "save-for-next-weapon";
  }
  return "none";
}

// The simulation depends on this format: MinuteOfWeapon and SummaryCsv look for the "weapon:"
// prefix, and the CSV row separates purchases with spaces.
std::string ShopItem::Name() const {
  std::string w(TypeWeaponName(weapon));
  switch (kind) {
    case Kind::Weapon: return "weapon:" + w;
    case Kind::Ammo: return "ammo:" + w;
    case Kind::Damage: return "damage:" + w;
    case Kind::Speed: return "speed";
    case Kind::BonusCoins: return "bonus";
    case Kind::OfflineReward: return "offline";
  }
  return "?";
}

std::vector<ShopItem> OfferedItems() {
  std::vector<ShopItem> items;
  for (const WeaponConfig& w : Arsenal::GetAll())
    if (!Player::GetProgress(w.Type).Buy) items.push_back({ShopItem::Kind::Weapon, w.Type, w.Price});
  // Every owned weapon's row offers its upgrades, selected or not.
  for (const WeaponConfig& w : Arsenal::GetAll()) {
    const WeaponProgress& p = Player::GetProgress(w.Type);
    if (!p.Buy) continue;
    items.push_back({ShopItem::Kind::Ammo, w.Type, Player::GetAmmoUpgradePrice(w, p)});
    items.push_back({ShopItem::Kind::Damage, w.Type, Player::GetDamageUpgradePrice(w, p)});
  }
  // Ak only fills the field here; the player upgrades are told apart by kind, and their weapon is
  // not used.
  items.push_back({ShopItem::Kind::Speed, TypeWeapon::Ak, Player::SpeedUpgradePrice()});
  items.push_back({ShopItem::Kind::BonusCoins, TypeWeapon::Ak, Player::BonusCoinsUpgradePrice()});
  items.push_back({ShopItem::Kind::OfflineReward, TypeWeapon::Ak, Player::OfflineRewardUpgradePrice()});
  return items;
}

double ExpectedRoundCoins(const std::optional<ShopItem>& item) {
  Loadout l = CurrentLoadout();
  if (item) {
    switch (item->kind) {
      case ShopItem::Kind::Weapon:
        // Assumes that the player would switch to the new weapon, so its gain can be negative when
        // the weapon in use is already well upgraded.
        l.weapon = Arsenal::Get(item->weapon);
        l.ammoLevel = l.damageLevel = 0;  // a weapon bought now has no upgrades yet
        break;
      case ShopItem::Kind::Ammo: ++l.ammoLevel; break;
      case ShopItem::Kind::Damage: ++l.damageLevel; break;
      case ShopItem::Kind::Speed: ++l.speedLevel; break;
      case ShopItem::Kind::BonusCoins: ++l.bonusLevel; break;
      case ShopItem::Kind::OfflineReward: break;
    }
  }
  return RoundCoins(l);
}

std::optional<ShopItem> Shopper::Choose(bool lastRoundLost) const {
  if (strategy == SpendingStrategy::None) return std::nullopt;
  // Upgrades of a weapon not in use add nothing to a round: the strategies leave them.
  std::vector<ShopItem> items = OfferedItems();
  std::erase_if(items, [](const ShopItem& i) {
    return (i.kind == ShopItem::Kind::Ammo || i.kind == ShopItem::Kind::Damage) && i.weapon != Player::CurrentWeapon();
  });
  std::optional<ShopItem> pick;
  if (strategy == SpendingStrategy::Cheapest) {
    pick = Cheapest(items, true);
  } else if (strategy == SpendingStrategy::SaveForNextWeapon) {
    for (const ShopItem& i : items)
      if (i.kind == ShopItem::Kind::Weapon) {
        pick = i;  // shop order: the first not owned is the next one
        break;
      }
    if (!pick) pick = Cheapest(items, false);
  } else {
    double now = ExpectedRoundCoins();
    double bestValue = 0.0, bestAffordableValue = 0.0;
    std::optional<ShopItem> affordable;
    for (const ShopItem& i : items) {
      if (i.kind == ShopItem::Kind::OfflineReward) continue;
      double gain = ExpectedRoundCoins(i) - now;
      // Coins gained per coin spent: a gain of 30 for 100 (0.3) beats a gain of 50 for 400
      // (0.125). The floor of 1 keeps a free item from dividing by zero.
      double value = gain / std::max(1.0, static_cast<double>(i.price));
      if (gain > 0.0 && value > bestValue) {
        bestValue = value;
        pick = i;
      }
      // A second ranking over what the player can pay for now, used only after a lost round. With
      // 120 coins, a best item at 300 is saved for after a win, but after a loss the best item
      // costing up to 120 is taken.
      if (gain > 0.0 && value > bestAffordableValue && i.price <= Player::Coins()) {
        bestAffordableValue = value;
        affordable = i;
      }
    }
    // Nothing gains any more (the model saturates): spend on the cheapest lasting upgrade.
    if (!pick) pick = Cheapest(items, false);
    // The pick is set by now, because the speed and bonus upgrades are always offered. If nothing
    // affordable gains anything, it becomes empty and the player saves after all.
    if (pick->price > Player::Coins() && lastRoundLost) pick = affordable;
  }
  if (!pick || pick->price > Player::Coins()) return std::nullopt;
  return pick;
}

std::vector<std::string> Shopper::Spend(UIPlayerMenu& menu, bool lastRoundLost) const {
  std::vector<std::string> bought;
  // Bounded: every purchase costs at least a coin or changes what is offered.
  for (int guard = 0; guard < 1000; ++guard) {
    // Chosen afresh on each pass, since a purchase changes the coins, the prices and possibly the
    // selected weapon.
    std::optional<ShopItem> item = Choose(lastRoundLost);
    if (!item) break;
    engine::ui::Button* button = ButtonFor(menu, *item);
    if (!button) {
      engine::Log::Warning("Shopper: the menu has no button for " + item->Name() + "; stopping");
      break;
    }
    ShowTabOf(menu, *button);
    // The press reports no result, so success is judged by comparing the player's record before
    // and after. Without this check a refused purchase would be chosen and pressed again until the
    // guard ran out.
    Player::Data before = Player::GetData();
    button->Press();
    if (Player::GetData() == before) {
      engine::Log::Warning("Shopper: pressing the button for " + item->Name() + " bought nothing; stopping");
      break;
    }
    bought.push_back(item->Name());
  }
  return bought;
}

}  // namespace game
