/*
 * Subscribes Apply to the language event in Awake and drops it by token in OnDestroy.
 * LanguageChoice::Set updates Lang before raising, so Apply already finds the new word.
 */
#include "foundation/localisation/localized_text.h"

#include "engine/ui/text.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"

namespace foundation {

void LocalizedText::SetKey(std::string value) {
  key = std::move(value);
  Apply();
}

void LocalizedText::Apply() {
  if (key.empty()) return;
  if (auto* t = GetComponent<engine::ui::Text>()) t->SetText(Lang::Instance().getWord(key));
}

void LocalizedText::Awake() {
  engine::Ref<LocalizedText> self(this);
  languageToken = LanguageChoice::OnChanged().Subscribe([self] {
    if (LocalizedText* l = self.Get()) l->Apply();
  });
  // Subscribing alone writes nothing, so the first caption is set here.
  Apply();
}

void LocalizedText::OnDestroy() {
  if (languageToken) LanguageChoice::OnChanged().Unsubscribe(languageToken);
  // Zero marks that no subscription is held.
  languageToken = 0;
}

void LocalizedText::Fields(engine::FieldVisitor& v) { v("key", key); }

}  // namespace foundation
