/*
 * Draws numbers from the current runtime's single generator, so results depend on the seed and on
 * the order of calls. An empty or reversed range returns its lower bound without drawing, which
 * leaves the sequence where it was.
 */
#include "engine/core/random.h"

#include "engine/core/runtime.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus one: Range(0, 3) draws from 0 to 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Generator());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }
float Random::InsideUnitCircleAngle() { return Range(0.0f, 360.0f); }
void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }
std::mt19937& Random::Generator() { return Runtime::Current().Rng(); }

}  // namespace engine
