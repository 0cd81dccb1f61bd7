// The player's language: Chinese (the default) or English, kept as a preference.
//   foundation::LanguageChoice::SetFromCode("en");   // from the command line: --lang en
//   if (foundation::LanguageChoice::Current() == foundation::GameLanguage::Chinese) ...
// Setting it switches the phrase table (Lang) at once and raises OnChanged, so labellers
// can fill their captions again. Does not do: system-language detection.
#pragma once

#include <string_view>

#include "engine/core/event.h"

namespace foundation {

enum class GameLanguage { Chinese = 0, English = 1 };

class LanguageChoice {
 public:
  // Preference key; the value is the code "zh" or "en".
  static constexpr std::string_view LANGUAGE_KEY = "Language";

  // The stored choice; Chinese when nothing (or something unreadable) is stored.
  [[nodiscard]] static GameLanguage Current();
  // Stores the choice (saved at once), applies it to Lang, raises OnChanged.
  static void Set(GameLanguage language);
  // "zh" or "en"; anything else logs one line, changes nothing and gives false.
  static bool SetFromCode(std::string_view code);
  [[nodiscard]] static std::string_view Code(GameLanguage language);
  // Raised after every Set.
  [[nodiscard]] static engine::Event<>& OnChanged();
};

}  // namespace foundation
