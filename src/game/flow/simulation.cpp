/*
 * Plays one simulated player through the real game scene without a window and turns the collected
 * rounds into CSV and a text report. SimulatePlayer sets up a runtime with a fixed clock and a
 * derived seed, then steps it until the time is up or a quit is requested. Meanwhile OnRoundPaid
 * appends a record for each paid round, and BetweenRounds spends in the menu and adds the
 * purchases to the latest record. Both share one Session. The CSV and report functions below need
 * only the finished records, apart from the weapon list they take from Arsenal.
 */
#include "game/flow/simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "desktop/desktop_stand_ins.h"
#include "engine/core/clock.h"
#include "engine/core/headless_host.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/screens/menu/ui_player_menu.h"

namespace game {
namespace {

constexpr const char* kGameScene = "scenes/game.json";
constexpr float kFrame = 1.0f / 60.0f;

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Join(const std::vector<std::string>& parts, const char* sep) {
  std::string s;
  for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? sep : "") + parts[i];
  return s;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  // getline drops an empty last field, so it is put back: "a," gives "a" and "". A CSV row without
  // purchases ends in a comma and would otherwise come out one field short. An empty string still
  // gives no fields.
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

// Session state the callbacks share.
struct Session {
  SimulatedPlayer result;
  Shopper shopper{SpendingStrategy::None};
  desktop::PublisherActivity* publisher = nullptr;
  // True once the shopper has had its turn since the last paid round. OnRoundPaid clears it, so
  // repeated calls of BetweenRounds spend only once per round.
  bool spent = false;
};

// Records the state at payout, before any spending. BetweenRounds later adds the purchases and
// replaces the balance, but leaves the weapon and levels as the round was played with.
void OnRoundPaid(Session& s, const PaidRound& paid) {
  SimulatedRound r;
  r.player = s.result.player;
  r.round = static_cast<int>(s.result.rounds.size()) + 1;
  r.minute = engine::Time::UnscaledTime() / 60.0;
  r.level = paid.level;
  r.won = paid.won;
  r.coins = paid.coins;
  r.payout = paid.payout;
  r.balance = Player::Coins();
  r.weapon = Player::CurrentWeapon();
  const WeaponProgress& p = Player::GetProgress(r.weapon);
  r.ammoLevel = p.AmmoLevel;
  r.damageLevel = p.DamageLevel;
  r.speedLevel = Player::SpeedLevel();
  r.bonusCoinsLevel = Player::BonusCoinsLevel();
  r.offlineRewardLevel = Player::OfflineRewardLevel();
  // Looks at the whole offer, including upgrades of weapons not in use and the offline upgrade, so
  // it can be true although the strategy buys nothing.
  for (const ShopItem& i : OfferedItems()) r.affordable = r.affordable || i.price <= r.balance;
  s.result.rounds.push_back(std::move(r));
  s.spent = false;
}

// Between rounds: once the menu takes input and no advert covers it, spend, then start the
// next round with the menu's own button.
void BetweenRounds(Session& s) {
  Game* g = Game::Current();
  UIPlayerMenu* menu = g && g->GetScenePlayer() ? g->GetScenePlayer()->GetUIPlayerMenu() : nullptr;
  // Not ready yet is no error: the function leaves without touching `spent`, so a later call can
  // still do the spending.
  if (!menu || !menu->GetGameObject()->ActiveInHierarchy() || !menu->InputEnabled()) return;
  if (s.publisher && s.publisher->Showing()) return;
  if (!s.spent) {
    // Set before spending, so if the menu is still open at the next call, only the close button is
    // pressed again.
    s.spent = true;
    bool lost = !s.result.rounds.empty() && !s.result.rounds.back().won;
    std::vector<std::string> bought = s.shopper.Spend(*menu, lost);
    // Before the first paid round there is no record to add to, and back() on an empty list would
    // be undefined.
    if (!s.result.rounds.empty()) {
      SimulatedRound& last = s.result.rounds.back();
      last.purchases.insert(last.purchases.end(), bought.begin(), bought.end());
      last.balance = Player::Coins();
    }
  }
  if (auto* close = menu->ButtonClose()) close->Press();
}

// Works on its own copy, so the caller's order is kept. The list must not be empty. {4, 1, 9}
// gives 4, and {1, 2, 4, 9} gives (2 + 4) / 2 = 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

std::uint32_t PlayerSeed(std::uint32_t seed, int player) {
  // splitmix64 of both, so neighbouring seeds and players give unrelated sessions.
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) + static_cast<std::uint64_t>(player) + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  auto s = static_cast<std::uint32_t>(z);
  // Zero is replaced by 1, so the result is never zero. The same seed and player always give the
  // same value.
  return s ? s : 1u;
}

SimulatedPlayer SimulatePlayer(const SimulationOptions& options) {
  RegisterAllTypes();
  // Declared before the runtime and so destroyed after it: the callbacks registered below hold
  // references to this object.
  Session s;
  s.result.player = options.player;
  s.result.seed = PlayerSeed(options.seed, options.player);
  s.result.strategy = options.strategy;
  s.shopper = Shopper(options.strategy);

  engine::RuntimeOptions ro;
  ro.seed = s.result.seed;
  // A fixed start date, so what depends on the clock does not vary with the day on which the
  // simulation is run.
  ro.clock = std::make_unique<engine::RunClock>(
      engine::DateTime::FromYmd(2026, 3, 2, 9, 0, 0, engine::DateTimeKind::Utc));
  engine::Runtime rt(std::move(ro));  // no data folder: preferences in memory
  desktop::PublisherOptions publisher;
  publisher.autoClose = true;
  publisher.answerOnMainThread = true;
  // Must stay in scope until the end of the run, because s.publisher is a plain pointer into it.
  auto standIns = desktop::InstallDesktopStandIns(publisher);
  s.publisher = standIns.publisher.get();
  engine::UseNullRendering(rt, 540, 960).SetDrawsWanted(false);  // no one looks at the frames
  engine::HeadlessHost host(rt, kFrame);
  host.Start();
  engine::LoadScene(kGameScene);
  Game::OnRoundPaid().Subscribe([&s, &options](const PaidRound& paid) {
    // The record is added before progress is reported. The progress value is in simulated minutes,
    // not real ones.
    OnRoundPaid(s, paid);
    if (options.onProgress) options.onProgress(engine::Time::UnscaledTime() / 60.0);
  });
  StartAutoplay(nullptr, [&s] { BetweenRounds(s); });

  const double seconds = options.minutes * 60.0;
  while (engine::Time::UnscaledTime() < seconds && !rt.QuitRequested()) host.Step();
  // The time really played: shorter than asked for if the game requested a quit. The coins per
  // minute are based on this value.
  s.result.minutes = engine::Time::UnscaledTime() / 60.0;
  rt.NotifyQuit();
  return std::move(s.result);
}

// ---- CSV -----------------------------------------------------------------------------

std::string RoundsCsvHeader() {
  // The names must stay in the order in which RoundCsvRow writes the fields and ParseRoundCsvRow
  // indexes them. A new column also changes the count of 16 checked there.
  return "player,round,minute,level,won,coins,payout,balance,weapon,ammo_level,damage_level,speed_level,"
         "bonus_coins_level,offline_reward_level,affordable,purchases";
}

std::string RoundCsvRow(const SimulatedRound& r) {
  // Fields are joined without quoting, so none may contain a comma. The minute keeps three
  // decimals, so a row read back can differ from the original in the fourth.
  std::vector<std::string> f = {std::to_string(r.player),
                                std::to_string(r.round),
                                Fixed(r.minute, 3),
                                std::to_string(r.level),
                                r.won ? "1" : "0",
                                std::to_string(r.coins),
                                std::to_string(r.payout),
                                std::to_string(r.balance),
                                std::string(TypeWeaponName(r.weapon)),
                                std::to_string(r.ammoLevel),
                                std::to_string(r.damageLevel),
                                std::to_string(r.speedLevel),
                                std::to_string(r.bonusCoinsLevel),
                                std::to_string(r.offlineRewardLevel),
                                r.affordable ? "1" : "0",
                                Join(r.purchases, " ")};
  return Join(f, ",");
}

std::optional<SimulatedRound> ParseRoundCsvRow(const std::string& line) {
  // The inverse of RoundCsvRow. A wrong field count, an unknown weapon or a number that cannot be
  // read gives nullopt. The header line is refused as well: it has 16 fields, but "player" is not
  // a number and std::stoi throws.
  std::vector<std::string> f = Split(line, ',');
  if (f.size() != 16) return std::nullopt;
  try {
    SimulatedRound r;
    auto u = [](const std::string& s) { return static_cast<std::uint32_t>(std::stoul(s)); };
    r.player = std::stoi(f[0]);
    r.round = std::stoi(f[1]);
    r.minute = std::stod(f[2]);
    r.level = u(f[3]);
    r.won = f[4] == "1";
    r.coins = u(f[5]);
    r.payout = u(f[6]);
    r.balance = u(f[7]);
    bool known = false;
    for (int i = 0; i < kTypeWeaponCount; ++i)
      if (TypeWeaponName(static_cast<TypeWeapon>(i)) == f[8]) {
        r.weapon = static_cast<TypeWeapon>(i);
        known = true;
      }
    if (!known) return std::nullopt;
    r.ammoLevel = u(f[9]);
    r.damageLevel = u(f[10]);
    r.speedLevel = u(f[11]);
    r.bonusCoinsLevel = u(f[12]);
    r.offlineRewardLevel = u(f[13]);
    r.affordable = f[14] == "1";
    for (const std::string& p : Split(f[15], ' '))
      if (!p.empty()) r.purchases.push_back(p);
    return r;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string RoundsCsv(const std::vector<SimulatedPlayer>& players) {
  std::string out = RoundsCsvHeader() + "\n";
  for (const SimulatedPlayer& p : players)
    for (const SimulatedRound& r : p.rounds) out += RoundCsvRow(r) + "\n";
  return out;
}

std::string SummaryCsv(const std::vector<SimulatedPlayer>& players) {
  std::string out = "player,seed,strategy,minutes,rounds,wins,final_level,final_balance,weapon,longest_losing_streak,"
                    "coins_per_minute";
  // One column per weapon in Arsenal order; the loop at the end of each row must go through the
  // same list to stay aligned.
  for (const WeaponConfig& w : Arsenal::GetAll()) out += ",minute_" + std::string(TypeWeaponName(w.Type));
  out += "\n";
  for (const SimulatedPlayer& p : players) {
    int wins = 0;
    double paid = 0.0;
    for (const SimulatedRound& r : p.rounds) {
      wins += r.won;
      paid += r.payout;
    }
    const SimulatedRound* last = p.rounds.empty() ? nullptr : &p.rounds.back();
    // The level the player stands at after the last round: winning level 7 gives 8, losing it
    // gives 7. Without any rounds it is 0.
    std::uint32_t finalLevel = last ? last->level + (last->won ? 1 : 0) : 0;
    std::string weapon(TypeWeaponName(last ? last->weapon : TypeWeapon::Pistol));
    if (last) {  // a weapon bought after the last round is the one the player holds
      // Purchases are in buying order, so the last weapon wins. substr(7) cuts off "weapon:",
      // which turns "weapon:Uzi" into "Uzi".
      for (const std::string& item : last->purchases)
        if (item.rfind("weapon:", 0) == 0) weapon = item.substr(7);
    }
    out += std::to_string(p.player) + "," + std::to_string(p.seed) + "," + std::string(SpendingStrategyName(p.strategy)) +
           "," + Fixed(p.minutes, 3) + "," + std::to_string(p.rounds.size()) + "," + std::to_string(wins) + "," +
           std::to_string(finalLevel) + "," + std::to_string(last ? last->balance : 0) + "," + weapon + "," +
           std::to_string(LongestLosingStreak(p)) + "," + Fixed(p.minutes > 0 ? paid / p.minutes : 0.0, 1);
    for (const WeaponConfig& w : Arsenal::GetAll()) {
      std::optional<double> m = MinuteOfWeapon(p, w.Type);
      // A weapon that was never bought leaves its field empty, which keeps it distinct from 0.000
      // for a free one.
      out += "," + (m ? Fixed(*m, 3) : std::string());
    }
    out += "\n";
  }
  return out;
}

// ---- report --------------------------------------------------------------------------

std::optional<double> MinuteOfWeapon(const SimulatedPlayer& p, TypeWeapon weapon) {
  // A weapon without a price counts as owned from the start, as no purchase of it would show up in
  // the rounds.
  if (Arsenal::Get(weapon).Price == 0) return 0.0;
  std::string name = "weapon:" + std::string(TypeWeaponName(weapon));
  // The minute returned is that of the payout before the purchase, since purchases are stored with
  // the round they follow.
  for (const SimulatedRound& r : p.rounds)
    for (const std::string& item : r.purchases)
      if (item == name) return r.minute;
  return std::nullopt;
}

int LongestLosingStreak(const SimulatedPlayer& p, double untilMinute) {
  int best = 0, run = 0;
  for (const SimulatedRound& r : p.rounds) {
    // Stopping here relies on the rounds being in order of time, as OnRoundPaid appends them.
    if (r.minute > untilMinute) break;
    // A win resets the run: lost, lost, won, lost gives runs of 1, 2, 0, 1 and a best of 2.
    run = r.won ? 0 : run + 1;
    best = std::max(best, run);
  }
  return best;
}

int LongestUnaffordableRun(const SimulatedPlayer& p) {
  int best = 0, run = 0;
  for (const SimulatedRound& r : p.rounds) {
    // Counts like the losing streak, but over rounds at whose payout no offered item was within
    // the balance.
    run = r.affordable ? 0 : run + 1;
    best = std::max(best, run);
  }
  return best;
}

std::vector<LevelWinRate> WinRatePerLevel(const std::vector<SimulatedPlayer>& players) {
  // The map sorts by level, so the result is ascending. A level appears only if somebody played
  // it, so each entry has at least one round.
  std::map<std::uint32_t, LevelWinRate> by;
  for (const SimulatedPlayer& p : players)
    for (const SimulatedRound& r : p.rounds) {
      LevelWinRate& l = by[r.level];
      l.level = r.level;
      ++l.rounds;
      l.wins += r.won;
    }
  std::vector<LevelWinRate> out;
  for (auto& [level, rate] : by) out.push_back(rate);
  return out;
}

std::string FormatReport(const std::vector<SimulatedPlayer>& players) {
  std::ostringstream o;
  double minutes = 0.0;
  // The longest run among the players stands for all of them, and also sets the time range of the
  // buckets below.
  for (const SimulatedPlayer& p : players) minutes = std::max(minutes, p.minutes);
  o << "Players: " << players.size() << ", " << Fixed(minutes, 1) << " minutes each, strategy "
    << (players.empty() ? "none" : SpendingStrategyName(players.front().strategy)) << "\n";

  o << "\nMinutes to each weapon (median, range; players who got it):\n";
  for (const WeaponConfig& w : Arsenal::GetAll()) {
    // Players who never got the weapon are left out, so the median describes only the others; the
    // count printed after it shows how many those are.
    std::vector<double> m;
    for (const SimulatedPlayer& p : players)
      if (auto v = MinuteOfWeapon(p, w.Type)) m.push_back(*v);
    o << "  " << TypeWeaponName(w.Type) << ": ";
    if (m.empty()) {
      o << "never\n";
      continue;
    }
    auto [lo, hi] = std::minmax_element(m.begin(), m.end());
    o << Fixed(Median(m), 1) << " (" << Fixed(*lo, 1) << "-" << Fixed(*hi, 1) << "), " << m.size() << " of "
      << players.size() << "\n";
  }

  std::vector<LevelWinRate> rates = WinRatePerLevel(players);
  o << "\nWin rate per level (won/played):\n";
  for (const LevelWinRate& l : rates)
    o << "  level " << l.level << ": " << Fixed(l.Rate() * 100.0, 0) << "% (" << l.wins << "/" << l.rounds << ")\n";

  std::vector<double> streaks, hourStreaks, unaffordable;
  for (const SimulatedPlayer& p : players) {
    streaks.push_back(LongestLosingStreak(p));
    hourStreaks.push_back(LongestLosingStreak(p, 60.0));
    unaffordable.push_back(LongestUnaffordableRun(p));
  }
  // Without players the lists are empty, and neither dereferencing max_element nor calling Median
  // would be valid.
  if (!players.empty()) {
    o << "\nLongest streak of lost rounds: " << Fixed(*std::max_element(streaks.begin(), streaks.end()), 0)
      << " (median over players " << Fixed(Median(streaks), 1) << "); in the first hour "
      << Fixed(*std::max_element(hourStreaks.begin(), hourStreaks.end()), 0) << "\n";
    o << "Longest run of rounds with nothing affordable: "
      << Fixed(*std::max_element(unaffordable.begin(), unaffordable.end()), 0) << "\n";
  }

  // Buckets of a tenth of the run (at least a minute): mean payout per minute over players.
  double width = std::max(1.0, std::ceil(minutes / 10.0));
  int buckets = static_cast<int>(std::ceil(minutes / width));
  o << "\nCoins per minute over time (mean over players):\n";
  for (int b = 0; b < buckets; ++b) {
    // The start is included and the end is not, so a round on a boundary counts only in the later
    // bucket. The last bucket is cut at the end of the run, and its rate is divided by that
    // shorter span.
    double from = b * width, to = std::min(minutes, (b + 1) * width);
    double paid = 0.0;
    for (const SimulatedPlayer& p : players)
      for (const SimulatedRound& r : p.rounds)
        if (r.minute >= from && r.minute < to) paid += r.payout;
    double span = std::max(1e-9, to - from);
    o << "  minutes " << Fixed(from, 0) << "-" << Fixed(to, 0) << ": "
      << Fixed(players.empty() ? 0.0 : paid / span / static_cast<double>(players.size()), 0) << "\n";
  }

  o << "\nWalls (levels won less than half of the time):";
  bool any = false;
  // There is no minimum number of rounds: a level played once and lost is listed with 0%. The
  // number of rounds is printed so that the reader can weigh it.
  for (const LevelWinRate& l : rates)
    if (l.Rate() < 0.5) {
      o << (any ? ", " : " ") << l.level << " (" << Fixed(l.Rate() * 100.0, 0) << "%, " << l.rounds << " rounds)";
      any = true;
    }
  o << (any ? "\n" : " none\n");
  return o.str();
}

}  // namespace game
