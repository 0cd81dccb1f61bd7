// The game's built-in phrase table: fixed captions by upper-case English key, with an
// English and a Chinese column.
//   label->SetText(foundation::Lang::Instance().getWord("COLLECT"));  // "收集"
// Chinese is the default; the player's choice (language.h) picks the column when the
// table is first used and whenever it changes. Misses are quiet: "404Nofund" for a text
// key, "404" for a number key, nothing logged.
// Does not do: key files, fonts or plural forms (see LocalisationManager for key files).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace foundation {

class Lang {
 public:
  static constexpr std::string_view MISSING_TEXT_KEY = "404Nofund";
  static constexpr std::string_view MISSING_NUMBER_KEY = "404";

  // One per runtime, built on first use.
  [[nodiscard]] static Lang& Instance();

  // The text for `key` in the language in force, or MISSING_TEXT_KEY.
  [[nodiscard]] const std::string& getWord(std::string_view key) const;
  // The same with the key's decimal text, or MISSING_NUMBER_KEY.
  [[nodiscard]] const std::string& getWord(int key) const;

  [[nodiscard]] bool IsCn() const { return isCn; }

  Lang();

 private:
  friend class LanguageChoice;
  void Add(std::string key, std::string english, std::string chinese);

  std::map<std::string, std::string, std::less<>> cn;
  std::map<std::string, std::string, std::less<>> eng;
  bool isCn = true;
  std::string missingText{MISSING_TEXT_KEY};
  std::string missingNumber{MISSING_NUMBER_KEY};
};

}  // namespace foundation
