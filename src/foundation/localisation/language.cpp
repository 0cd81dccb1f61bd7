#include "foundation/localisation/language.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/localisation/lang.h"

namespace foundation {
namespace {

// Interim store until the preference facade exists: the choice lives for the run only.
struct LanguageState {
  std::optional<std::string> storedCode;
  engine::Event<> onChanged;
};

LanguageState& State() { return engine::Runtime::Current().Module<LanguageState>(); }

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
  auto& s = State();
  if (!s.storedCode) return GameLanguage::Chinese;
  if (auto l = Parse(*s.storedCode)) return *l;
  engine::Log::Warning("Localisation: stored language '" + *s.storedCode + "' is unknown, using Chinese");
  return GameLanguage::Chinese;
}

void LanguageChoice::Set(GameLanguage language) {
  auto& s = State();
  s.storedCode = std::string(Code(language));
  Lang::Instance().isCn = language == GameLanguage::Chinese;
  s.onChanged.Raise();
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
