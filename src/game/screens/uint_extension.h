// The short form of every coin amount and price on screen: 999, 1.5K, 2M, 4.29B.
//   label->SetText(UintExtension::ToShortFormat(Player::Coins()));
// Thousands, millions and billions get K, M and B; the quotient is computed in single
// precision and shown with at most two decimals (trailing zeros and point dropped, a
// point as separator). The rounding carries into the suffix's own range: 999999 is
// "1000K", never "1M".
// Does not do: grouping separators, negative numbers, locales.
#pragma once

#include <cstdint>
#include <string>

namespace game {

class UintExtension {
 public:
  [[nodiscard]] static std::string ToShortFormat(std::uint32_t value);
  // Every character ToShortFormat can return.
  static constexpr const char* kShortFormatCharacters = "0123456789.KMB";
};

}  // namespace game
