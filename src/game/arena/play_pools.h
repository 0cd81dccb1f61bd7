// How many copies a round can have out of its pools at once, bounded from the rules of
// play, and the reserve made from those bounds as a round starts, so that frames of play
// pop copies that exist instead of cloning templates.
//   ReservePlayPools(Player::Level());  // the arena: with the scene, and once each round's pinata is in
// The rules used: a weapon starts a magazine at most once per cycle (its shells spaced by
// the rate of fire, then the reload); a shell lands once, so the pinata hears it at most
// once; a hit throws the weapon's coins as a stream, the break its burst once; a coin
// lives at most its lifetime; an effect plays once per shot, landing, hit, collected coin
// or break and goes back after its particle system's duration. A pool never reserves less
// than the most it ever had out, nor more than kMostCopies.
// Does not do: shrink pools, or bound effects other than particle effects (those keep
// their own high-water mark).
#pragma once

#include <cstdint>

namespace game {

// A weapon's firing rhythm: magazines of `size` shells `rate` seconds apart, then `reload`.
struct FireCadence {
  std::uint32_t size = 1;
  float rate = 0.0f;
  float reload = 0.0f;
  // Shells that can leave within any `seconds` long stretch of time.
  [[nodiscard]] std::uint32_t ShotsWithin(float seconds) const;
};

// What bounds a round's pools, read from the templates of the round.
struct PlayRules {
  FireCadence weapon;
  float flight = 0.0f;         // longest flight of a shell, seconds
  std::uint32_t perHit = 0;    // coins a hit throws
  float streamRate = 0.0f;     // coins per second of a hit's stream
  std::uint32_t burst = 0;     // coins the break throws
  float coinLife = 0.0f;       // seconds a coin lives at most
  float shootLife = 0.0f;      // seconds each effect lasts
  float landLife = 0.0f;
  float hitLife = 0.0f;
  float coinEffectLife = 0.0f;
};

// The most copies out at once, per pool of a round.
struct PlayPoolSizes {
  int shells = 0, shootEffects = 0, landEffects = 0, hitEffects = 0, breakEffects = 0, coins = 0, coinEffects = 0;
};

inline constexpr int kMostCopies = 256;

[[nodiscard]] PlayPoolSizes PlayPoolBounds(const PlayRules& rules);

// The flight of a shell leaving at `speed` with `acceleration` (world units, seconds)
// across `distance`; a shell that would never get there gives `fallback`.
[[nodiscard]] float FlightTime(float distance, float speed, float acceleration, float fallback);

// Reserves the pools of a round of `level` with the selected weapon (templates from the
// level and the player's weapon; the shells' flight area as the arena set it). Returns
// how many copies it made. Not for frames of play.
int ReservePlayPools(std::uint32_t level);

}  // namespace game
