// The settings popup: sound and vibration switches and the language (Chinese or English),
// over a faded background, with a close button.
//   settings->Show();   // the menu half, when the player menu raises OnSettingsClick
// Sound: stores the flipped switch ("Sound"), pauses all audio output exactly when it is
// now off, and writes "SOUNDS:ON"/"SOUNDS:OFF" (localised, no spaces) from the output's
// paused state. Vibration: stores the flipped switch ("Vibration"), hands it to the
// vibration manager and writes its caption from the manager. Language: switches between
// Chinese and English through LanguageChoice (stored at once; every screen that listens
// re-labels itself); its button shows the language in force by its own name. All
// captions are rewritten when the language changes.
// Does not do: volume levels, other languages.
#pragma once

#include <memory>
#include <string_view>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/screens/menu/ui_faded_unit.h"

namespace game {

class UISettings final : public UIFadedUnit {
  PINATA_TYPE(UISettings)
 public:
  // How the language button names each language: in that language.
  static constexpr std::string_view CHINESE_NAME = "中文";
  static constexpr std::string_view ENGLISH_NAME = "English";

  using UIFadedUnit::Show;
  // Shown without a callback; showing again while shown only rewrites the captions.
  void Show();
  using UIFadedUnit::Hide;
  void Hide() { Hide(nullptr); }
  void Close() { Hide(); }
  void Sound();
  void Vibrations();
  void Language();
  // Title and the three captions from the current state.
  void RefreshTexts();

  [[nodiscard]] engine::ui::Button* ButtonSound() const { return buttonSound.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonVibration() const { return buttonVibration.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonLanguage() const { return buttonLanguage.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonClose() const { return buttonClose.Get(); }
  [[nodiscard]] engine::ui::Text* ButtonSoundText() const { return buttonSoundText.Get(); }
  [[nodiscard]] engine::ui::Text* ButtonVibrationText() const { return buttonVibrationText.Get(); }
  [[nodiscard]] engine::ui::Text* ButtonLanguageText() const { return buttonLanguageText.Get(); }
  [[nodiscard]] engine::ui::Text* Title() const { return tilTxt.Get(); }

  void Awake() override;
  void OnDestroy() override;
  // "buttonSound", "buttonSoundText", "buttonVibration", "buttonVibrationText",
  // "buttonLanguage", "buttonLanguageText", "tilTxt", "buttonClose", and the faded unit's
  // "tweenColor", "durationShow", "durationHide", "tweens".
  void Fields(engine::FieldVisitor& v) override;

 private:
  void WriteSoundCaption();
  void WriteVibrationCaption();
  void WriteLanguageCaption();

  engine::Ref<engine::ui::Button> buttonSound;
  engine::Ref<engine::ui::Text> buttonSoundText;
  engine::Ref<engine::ui::Button> buttonVibration;
  engine::Ref<engine::ui::Text> buttonVibrationText;
  engine::Ref<engine::ui::Button> buttonLanguage;
  engine::Ref<engine::ui::Text> buttonLanguageText;
  engine::Ref<engine::ui::Text> tilTxt;
  engine::Ref<engine::ui::Button> buttonClose;
  bool subscribed = false;
};

}  // namespace game
