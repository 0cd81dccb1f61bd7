// The runtime's random generator: every random choice of the game goes through it, so a
// seed replays a session.
//   int i = Random::Range(0, 3);       // 0, 1 or 2
//   float f = Random::Range(0.5f, 1.5f);
// Does not do: cryptographic randomness.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  [[nodiscard]] static float Range(float min, float max);
  [[nodiscard]] static float Value();  // [0, 1]
  [[nodiscard]] static float InsideUnitCircleAngle();  // degrees [0, 360)
  static void InitState(std::uint32_t seed);
  [[nodiscard]] static std::mt19937& Generator();
};

}  // namespace engine
