/*
 * Keeps the chosen language as a short code in the preferences and tells listeners when it
 * changes. Text codes pass through Parse, on reading as on setting, while Set takes the enum and
 * does the storing, the switch of Lang and the event. The event sits in a module of the current
 * runtime, so subscriptions belong to that runtime.
 */
#include "foundation/localisation/language.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/localisation/lang.h"
#include "foundation/prefs/custom_player_prefs.h"

namespace foundation {
namespace {

struct LanguageState {
  engine::Event<> onChanged;
};

LanguageState& State() { return engine::Runtime::Current().Module<LanguageState>(); }

// Exact, case-sensitive match: "en" parses, "EN" and "en-US" give nullopt.
std::optional<GameLanguage> Parse(std::string_view code) {
  if (code == "zh") return GameLanguage::Chinese;
  if (code == "en") return GameLanguage::English;
  return std::nullopt;
}

}  // namespace

std::string_view LanguageChoice::Code(GameLanguage language) {
  return language == GameLanguage::English ? "en" : "zh";
}

GameLanguage LanguageChoice::Current() {
  std::string stored = CustomPlayerPrefs::GetString(LANGUAGE_KEY, "");
  if (stored.empty()) return GameLanguage::Chinese;
  if (auto l = Parse(stored)) return *l;
  engine::Log::Warning("Localisation: stored language '" + stored.substr(0, 16) + "' is unknown, using Chinese");
  return GameLanguage::Chinese;
}

void LanguageChoice::Set(GameLanguage language) {
  // Store and Lang come before Raise, so a listener calling Current or Lang already gets the new
  // language.
  CustomPlayerPrefs::SetString(LANGUAGE_KEY, Code(language), true);
  Lang::Instance().isCn = language == GameLanguage::Chinese;
  State().onChanged.Raise();
}

bool LanguageChoice::SetFromCode(std::string_view code) {
  auto l = Parse(code);
  if (!l) {
    engine::Log::Error("Localisation: unknown language '" + std::string(code) + "' (use zh or en)");
    return false;
  }
  Set(*l);
  return true;
}

engine::Event<>& LanguageChoice::OnChanged() { return State().onChanged; }

}  // namespace foundation
