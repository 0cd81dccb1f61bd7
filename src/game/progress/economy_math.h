// The arithmetic rules of the economy: single-precision steps, round half to even,
// truncation to unsigned 32-bit, and the sums that must stop at the maximum.
//   std::uint32_t price = economy::RoundToUint(economy::PowF(1.8f, 3.0f) * 100.0f);  // 583
// Every function works in IEEE single precision, one rounding per operation, and never
// depends on the floating-point rounding mode.
// Does not do: anything but arithmetic.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace game::economy {

inline constexpr std::uint32_t kMaxUint = std::numeric_limits<std::uint32_t>::max();

// Nearest integer, halves to the even neighbour (22.5 -> 22, 337.5 -> 338).
[[nodiscard]] inline float RoundHalfEven(float x) {
  float lower = std::floor(x);
  float diff = x - lower;  // exact for every x >= 0 (Sterbenz), so ties are seen exactly
  if (diff > 0.5f) return lower + 1.0f;
  if (diff < 0.5f) return lower;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

// Towards zero into unsigned 32-bit; NaN and negatives give 0, values past the range the
// maximum (a plain cast would be undefined there).
[[nodiscard]] inline std::uint32_t TruncateToUint(float x) {
  if (!(x > 0.0f)) return 0;
  if (x >= 4294967296.0f) return kMaxUint;
  return static_cast<std::uint32_t>(x);
}

[[nodiscard]] inline std::uint32_t RoundToUint(float x) { return TruncateToUint(RoundHalfEven(x)); }

// Single-precision power and arc tangent: computed in double and rounded once, which
// gives the correctly rounded float for every argument the economy uses.
[[nodiscard]] inline float PowF(float base, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}
[[nodiscard]] inline float AtanF(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }

[[nodiscard]] inline float ToFloat(std::uint32_t v) { return static_cast<float>(v); }

// Balances and levels stop at 4294967295 instead of wrapping to a small number.
[[nodiscard]] inline std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b) {
  std::uint32_t sum = a + b;
  return sum < a ? kMaxUint : sum;
}
[[nodiscard]] inline std::uint32_t SaturatingDouble(std::uint32_t a) { return a > kMaxUint / 2 ? kMaxUint : a * 2; }

}  // namespace game::economy
