// Composite formatting with numbered holes, as the game's format texts are written:
//   Format("{0}/{1}", dir, file);   Format("{0:D2}:{1:D2}", 5, 7) == "05:07"
// Holes: {N} and {N:Dk} (an integer with at least k digits; a minus sign stays in front).
// "{{" and "}}" write one brace. A hole naming a missing argument is written as it stands.
// Does not do: widths, alignment, culture-specific number forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace foundation {

// One argument: an integer, a floating-point number or a text.
struct FormatArg {
  enum class Kind { Int, Float, Text } kind = Kind::Text;
  std::int64_t i = 0;
  double f = 0.0;
  bool single = false;  // a float: written with float precision
  std::string s;

  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) : kind(Kind::Int), i(static_cast<std::int64_t>(v)) {}  // NOLINT
  template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  FormatArg(T v) : kind(Kind::Float), f(static_cast<double>(v)), single(std::is_same_v<T, float>) {}  // NOLINT
  FormatArg(bool v) : s(v ? "True" : "False") {}                                                      // NOLINT
  FormatArg(std::string_view v) : s(v) {}                                                             // NOLINT
  FormatArg(const std::string& v) : s(v) {}                                                           // NOLINT
  FormatArg(const char* v) : s(v ? v : "") {}                                                         // NOLINT
};

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args);

template <class... A>
std::string Format(std::string_view format, A&&... args) {
  return FormatArgs(format, std::vector<FormatArg>{FormatArg(std::forward<A>(args))...});
}

// Shortest text that reads back as the same number ("0.5", "2", "0.1" for 0.1f).
std::string FloatToText(float v);
std::string DoubleToText(double v);

}  // namespace foundation
