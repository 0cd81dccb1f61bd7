#include "game/arena/play_pools.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/prefab.h"
#include "engine/render/particle_system.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/coins/coin.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/effects/effect.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/weapons/shell.h"
#include "game/arena/weapons/weapon.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"

namespace game {
namespace {

// Every wait of a magazine lasts a frame at least; no frame is shorter than this.
constexpr float kShortestFrame = 1.0f / 240.0f;
// Added to every stretch of time: a landing, an expiry or an effect's return is noticed
// up to a frame late, and frames may be long.
constexpr float kLate = 0.1f;
// A shell with nowhere to land, or that never speeds up, is counted as flying this long.
constexpr float kUnboundedFlight = 5.0f;

int Clamp(double n) { return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(kMostCopies))); }

template <class T>
const T* Find(const std::shared_ptr<engine::Prefab>& prefab) {
  return prefab && prefab->Root() ? prefab->Root()->GetComponentInChildren<T>(true) : nullptr;
}

// Seconds an effect template stays out of its pool once played; 0 when it is no particle effect.
float EffectLife(const std::shared_ptr<engine::Prefab>& prefab) {
  if (!prefab || !prefab->Root() || !prefab->Root()->GetComponent<ParticleEffect>()) return 0.0f;
  const auto* effect = prefab->Root()->GetComponent<ParticleEffect>();
  const engine::ParticleSystem* ps = effect->System() ? effect->System() : prefab->Root()->GetComponent<engine::ParticleSystem>();
  return ps ? std::max(0.0f, ps->Duration) : 0.0f;
}

int Reserve(const std::shared_ptr<engine::Prefab>& prefab, int bound) {
  if (!prefab || !prefab->Root()) return 0;
  foundation::ObjectPool* pool = foundation::PoolManager::Instance()->PoolForObject(prefab);
  if (!pool) return 0;
  return pool->Reserve(std::max(bound, pool->PeakInUse()));
}

}  // namespace

std::uint32_t FireCadence::ShotsWithin(float seconds) const {
  const std::uint32_t n = std::max<std::uint32_t>(size, 1);
  const float cycle = std::max(static_cast<float>(n - 1) * std::max(rate, 0.0f) + std::max(reload, 0.0f),
                               static_cast<float>(n) * kShortestFrame);
  // Magazines start at least a cycle apart: a stretch of time holds one more than fit in it.
  const double magazines = std::floor(std::max(seconds, 0.0f) / cycle) + 1.0;
  return static_cast<std::uint32_t>(std::min(magazines * n, 1e9));
}

float FlightTime(float distance, float speed, float acceleration, float fallback) {
  if (!(distance > 0.0f)) return 0.0f;
  speed = std::max(speed, 0.0f);
  if (acceleration > 0.0f) return (-speed + std::sqrt(speed * speed + 2.0f * acceleration * distance)) / acceleration;
  if (speed > 0.0f) return distance / speed;
  return fallback;
}

PlayPoolSizes PlayPoolBounds(const PlayRules& r) {
  const FireCadence& w = r.weapon;
  auto shots = [&](float seconds) { return static_cast<double>(w.ShotsWithin(seconds + kLate)); };
  // Coins thrown within a stretch of time: the burst, and those of every hit whose stream
  // reaches into it (a hit comes from a shell that left up to a flight before).
  const float stream = r.streamRate > 0.0f ? static_cast<float>(r.perHit) / r.streamRate : static_cast<float>(r.perHit) * kLate;
  auto coins = [&](float seconds) { return r.burst + shots(seconds + stream + r.flight) * r.perHit; };
  PlayPoolSizes s;
  s.shells = Clamp(shots(r.flight));
  s.shootEffects = r.shootLife > 0.0f ? Clamp(shots(r.shootLife)) : 0;
  s.landEffects = r.landLife > 0.0f ? Clamp(shots(r.landLife + r.flight)) : 0;
  s.hitEffects = r.hitLife > 0.0f ? Clamp(shots(r.hitLife + r.flight)) : 0;
  s.breakEffects = 1;  // one pinata a round
  s.coins = Clamp(coins(r.coinLife));
  // A coin is collected within its lifetime, and its effect lasts beyond that.
  s.coinEffects = r.coinEffectLife > 0.0f ? Clamp(coins(r.coinLife + r.coinEffectLife)) : 0;
  return s;
}

int ReservePlayPools(std::uint32_t level) {
  const Weapon* weapon = Find<Weapon>(Player::GetWeaponTemplate());
  const auto pinataTemplate = Levels::Get(level).LoadPinataTemplate();
  const Pinata* pinata = Find<Pinata>(pinataTemplate);
  const CoinSpawner* spawner = Find<CoinSpawner>(pinataTemplate);
  if (!weapon) return 0;
  const Shell* shell = Find<Shell>(weapon->ShellTemplate());
  const Coin* coin = spawner ? Find<Coin>(spawner->CoinTemplate()) : nullptr;

  PlayRules r;
  r.weapon = {weapon->SizeMagazine(), weapon->RateOfFire(), weapon->TimeReload()};
  if (shell) {
    const auto area = Shell::FlightArea();
    r.flight = area ? FlightTime(std::hypot(area->width, area->height), shell->Speed(), shell->Acceleration(),
                                 kUnboundedFlight)
                    : kUnboundedFlight;
  }
  if (spawner) {
    const CoinSpawner::Plan hit = spawner->MakePlan(Player::GetWeaponCoins(), 1, CoinSpawner::Type::Speed);
    r.perHit = hit.count;
    r.streamRate = hit.rate;
    r.burst = spawner->MakePlan(Levels::GetFinishCoinsCount(level), 1, CoinSpawner::Type::Time).count;
  }
  if (coin) r.coinLife = std::max(0.0f, coin->LifeTime());
  r.shootLife = EffectLife(weapon->ShootEffect());
  if (shell) r.landLife = EffectLife(shell->DestroyEffect());
  if (pinata) r.hitLife = EffectLife(pinata->HitEffect());
  if (coin) r.coinEffectLife = EffectLife(coin->DestroyEffect());
  const PlayPoolSizes s = PlayPoolBounds(r);

  int made = Reserve(weapon->ShellTemplate(), s.shells);
  made += Reserve(weapon->ShootEffect(), s.shootEffects);
  if (shell) made += Reserve(shell->DestroyEffect(), s.landEffects);
  if (pinata) {
    made += Reserve(pinata->HitEffect(), s.hitEffects);
    made += Reserve(pinata->DestroyEffect(), s.breakEffects);
  }
  if (spawner) made += Reserve(spawner->CoinTemplate(), s.coins);
  if (coin) made += Reserve(coin->DestroyEffect(), s.coinEffects);
  return made;
}

}  // namespace game
