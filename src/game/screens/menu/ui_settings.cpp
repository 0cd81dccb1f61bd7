/*
 * Flips the sound, vibration and language choices and keeps the captions in step with them. A
 * sound or vibration press stores the new value, applies it to the live system, then rewrites one
 * caption from what that system reports. A language press changes LanguageChoice alone, and its
 * change event brings control back to RefreshTexts.
 */
#include "game/screens/menu/ui_settings.h"

#include <string>

#include "engine/audio/audio.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "game/progress/player.h"
#include "platform/vibration.h"

namespace game {
namespace {

void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
  if (auto* t = text.Get()) t->SetText(std::move(value));
}

// Looks up the name and the state word separately, so both halves follow the current language.
std::string Switch(std::string_view key, bool on) {
  const auto& lang = foundation::Lang::Instance();
  return lang.getWord(key) + ":" + lang.getWord(on ? "ON" : "OFF");
}

}  // namespace

void UISettings::Awake() {
  UIFadedUnit::Awake();
  if (auto* b = buttonSound.Get()) b->OnClick().Subscribe(this, &UISettings::Sound);
  if (auto* b = buttonVibration.Get()) b->OnClick().Subscribe(this, &UISettings::Vibrations);
  if (auto* b = buttonLanguage.Get()) b->OnClick().Subscribe(this, &UISettings::Language);
  if (auto* b = buttonClose.Get()) b->OnClick().Subscribe(this, &UISettings::Close);
  foundation::LanguageChoice::OnChanged().Subscribe(this, &UISettings::RefreshTexts);
  // Lets OnDestroy leave the language event alone when Awake did not run.
  subscribed = true;
  RefreshTexts();
}

void UISettings::OnDestroy() {
  if (auto* b = buttonSound.Get()) b->OnClick().Unsubscribe(this, &UISettings::Sound);
  if (auto* b = buttonVibration.Get()) b->OnClick().Unsubscribe(this, &UISettings::Vibrations);
  if (auto* b = buttonLanguage.Get()) b->OnClick().Unsubscribe(this, &UISettings::Language);
  if (auto* b = buttonClose.Get()) b->OnClick().Unsubscribe(this, &UISettings::Close);
  if (subscribed) foundation::LanguageChoice::OnChanged().Unsubscribe(this, &UISettings::RefreshTexts);
  subscribed = false;
}

void UISettings::Show() {
  if (Shown()) {
    RefreshTexts();
    return;
  }
  ShowFaded(nullptr);
  // The popup listens for language changes only, so a sound or vibration change made elsewhere
  // would otherwise leave an old caption on reopening.
  RefreshTexts();
}

void UISettings::Sound() {
  bool on = !Settings::IsSoundEnable();
  Settings::SetIsSoundEnable(on);
  // Pausing is the inverse of the switch, and the caption negates it back. It has to come before
  // WriteSoundCaption, which reads the paused state and not Settings.
  engine::AudioListener::SetPause(!on);
  WriteSoundCaption();
}

void UISettings::Vibrations() {
  bool on = !Settings::IsVibrationEnable();
  Settings::SetIsVibrationEnable(on);
  // The manager must have the new value before the caption is written, because the caption asks
  // the manager.
  platform::GkVibrationManager::SetIsVibrationEnabled(on);
  WriteVibrationCaption();
}

void UISettings::Language() {
  // Whatever is not Chinese counts as English: a press moves it to Chinese, and
  // WriteLanguageCaption labels it the same way.
  bool chinese = foundation::LanguageChoice::Current() == foundation::GameLanguage::Chinese;
  // Raises OnChanged, which rewrites every caption here as well.
  foundation::LanguageChoice::Set(chinese ? foundation::GameLanguage::English : foundation::GameLanguage::Chinese);
}

void UISettings::RefreshTexts() {
  SetText(tilTxt, foundation::Lang::Instance().getWord("SETTINGS"));
  WriteSoundCaption();
  WriteVibrationCaption();
  WriteLanguageCaption();
}

void UISettings::WriteSoundCaption() { SetText(buttonSoundText, Switch("SOUNDS", !engine::AudioListener::Pause())); }

void UISettings::WriteVibrationCaption() {
  SetText(buttonVibrationText, Switch("VIBRATION", platform::GkVibrationManager::IsVibrationEnabled()));
}

void UISettings::WriteLanguageCaption() {
  bool chinese = foundation::LanguageChoice::Current() == foundation::GameLanguage::Chinese;
  // The names are string views, which do not convert to std::string implicitly.
  SetText(buttonLanguageText, std::string(chinese ? CHINESE_NAME : ENGLISH_NAME));
}

void UISettings::Fields(engine::FieldVisitor& v) {
  UIFadedUnit::Fields(v);
  v("buttonSound", buttonSound);
  v("buttonSoundText", buttonSoundText);
  v("buttonVibration", buttonVibration);
  v("buttonVibrationText", buttonVibrationText);
  v("buttonLanguage", buttonLanguage);
  v("buttonLanguageText", buttonLanguageText);
  v("tilTxt", tilTxt);
  v("buttonClose", buttonClose);
}

}  // namespace game
