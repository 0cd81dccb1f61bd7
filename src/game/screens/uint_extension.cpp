#include "game/screens/uint_extension.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace game {
namespace {

// "0.##" of a single-precision number: the number is first taken to 7 significant
// digits (what a float can hold), then rounded half up to two decimals on those digits,
// so 1.005 (stored as 1.00499...) shows 1.01 as a reader of the digits expects.
std::string TwoDecimals(float value) {
  if (!(value > 0.0f)) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));  // d.dddddde+XX
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 6);
  int exponent = std::atoi(buf + 9);

  std::string whole, fraction;
  if (exponent >= 0) {
    std::size_t n = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() < n) digits.append(n - digits.size(), '0');
    whole = digits.substr(0, n);
    fraction = digits.substr(n);
  } else {
    whole = "0";
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }

  bool roundUp = fraction.size() > 2 && fraction[2] >= '5';
  fraction.resize(std::min<std::size_t>(fraction.size(), 2));
  if (roundUp) {
    std::string all = whole + fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[static_cast<std::size_t>(i)] == '9') {
        all[static_cast<std::size_t>(i)] = '0';
      } else {
        ++all[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) all.insert(all.begin(), '1');
    whole = all.substr(0, all.size() - fraction.size());
    fraction = all.substr(all.size() - fraction.size());
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? whole : whole + "." + fraction;
}

}  // namespace

std::string UintExtension::ToShortFormat(std::uint32_t value) {
  float divisor = 1.0f;
  const char* suffix = "";
  if (value >= 1000000000u) {
    divisor = 1e9f;
    suffix = "B";
  } else if (value >= 1000000u) {
    divisor = 1e6f;
    suffix = "M";
  } else if (value >= 1000u) {
    divisor = 1000.0f;
    suffix = "K";
  }
  float quotient = static_cast<float>(value) / divisor;
  return TwoDecimals(quotient) + suffix;
}

}  // namespace game
