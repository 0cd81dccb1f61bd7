// Text helpers: the short form of numbers inside a text ("Score 12345" -> "Score 12.3k"),
// removing characters, replacing text, and PascalCase to snake_case.
//   StringExtension::GetShortNumberForm("1500 coins") == "1.5k coins"
//   StringExtension::PascalToSnakeCase("PascalToSnakeCase") == "pascal_to_snake_case"
// Digits are cut, never rounded (1999 -> 1.9k). Only ASCII letters change case; other
// bytes (UTF-8 sequences) pass through. The game's own coin form is UintExtension (screens).
#pragma once

#include <string>
#include <string_view>

namespace foundation {

class StringExtension {
 public:
  static constexpr char ASCII_NL = 10;
  static constexpr char ASCII_WS = 32;

  // Every run of ASCII digits shortened: up to 3 digits stay, thousands get "k", millions
  // "M", with one cut decimal when the run is short enough and that digit is not 0.
  [[nodiscard]] static std::string GetShortNumberForm(std::string_view s);
  [[nodiscard]] static std::string RemoveChars(std::string_view s, char c);
  [[nodiscard]] static std::string RemoveCharsNewline(std::string_view s);
  [[nodiscard]] static std::string RemoveCharsWhiteSpace(std::string_view s);
  // Keeps characters of code 32 or more and the line feed; tab and CR go too.
  [[nodiscard]] static std::string RemoveCharsControl(std::string_view s);
  // "ABCDef" -> "a_b_c_def": an underscore before every capital except a first one.
  [[nodiscard]] static std::string PascalToSnakeCase(std::string_view s);
  // Replaces every occurrence of `from` (not empty) in `s`, left to right; replaced text is
  // not searched again.
  static void ReplaceAll(std::string& s, std::string_view from, std::string_view to);
};

}  // namespace foundation
