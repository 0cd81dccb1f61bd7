// The general key-file localisation: a scene singleton holding the comma-separated text
// table of the language in force, and the fonts of that language.
//   std::string shown = LocalisationManager::LocalizedStringOrSource("MENU_PLAY");  // "MENU_PLAY" without a manager
//   manager->ChangeLanguage(SystemLanguage::ChineseSimplified);
// The table (AllTexts) is built on first use from KeysFile: column 0 the key, column 1 the
// text, "%tag_line%" and "%tag_comma%" turned into a line feed and a comma; duplicate keys
// keep the first entry (error "KEY ALLREADY EXISTS = "), empty texts are skipped (warning
// "Null ref in key : "), both through the debug log. Setting another KeysFile drops the
// table. LocalizedStringOrSource never creates a manager.
// Does not do: plural forms, the other tags (left in the texts), system-language detection.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "foundation/localisation/text_asset.h"
#include "foundation/singleton.h"

namespace foundation {

// The platform's system languages that language assets can serve.
enum class SystemLanguage {
  Unknown = 0, English, ChineseSimplified, ChineseTraditional, Chinese, Japanese, Korean,
  Russian, German, French, Spanish, Portuguese, Italian, Turkish, Arabic
};

// One language: which system languages it serves, its key file and its font list.
struct LanguageAsset {
  std::vector<SystemLanguage> languages;
  std::shared_ptr<TextAsset> fontsAsset;  // one font name per row
  std::shared_ptr<TextAsset> textAsset;   // the key file
  std::string languageName;
  void Fields(engine::FieldVisitor& v);
};

class LocalisationManager final : public SingletonBehaviour<LocalisationManager> {
  PINATA_TYPE(LocalisationManager)
 public:
  using TextTable = std::map<std::string, std::string, std::less<>>;

  // The manager's text for `source`, or `source` itself without a manager or an entry.
  [[nodiscard]] static std::string LocalizedStringOrSource(std::string_view source);
  // Raised after every ChangeLanguage.
  [[nodiscard]] static engine::Event<>& OnLanguageChanged();

  // The entry of AllTexts, or null.
  [[nodiscard]] const std::string* GetTextByKey(std::string_view key);
  // The default asset if it serves `language`, else the first other one that does, else
  // the default; takes its key file and fonts, then raises OnLanguageChanged.
  void ChangeLanguage(SystemLanguage language);

  [[nodiscard]] const std::shared_ptr<TextAsset>& KeysFile() const { return keysFile; }
  void SetKeysFile(std::shared_ptr<TextAsset> file);
  [[nodiscard]] const TextTable& AllTexts();
  [[nodiscard]] const std::vector<std::shared_ptr<FontData>>& DefaultLanguageFonts();
  void SetDefaultLanguageFonts(std::vector<std::shared_ptr<FontData>> fonts) { defaultLanguageFonts = std::move(fonts); }
  [[nodiscard]] const std::vector<std::shared_ptr<FontData>>& CurrentLanguageFonts() const { return currentLanguageFonts; }
  void SetCurrentLanguageFonts(std::vector<std::shared_ptr<FontData>> fonts) { currentLanguageFonts = std::move(fonts); }
  [[nodiscard]] const std::string& CurrentLanguageAssetLanguageName() const { return currentLanguageAsset.languageName; }
  [[nodiscard]] const std::vector<SystemLanguage>& CurrentLanguageAssetLanguages() const {
    return currentLanguageAsset.languages;
  }

  // Scene content, also settable in code.
  void SetDefaultLanguageAsset(LanguageAsset a) { defaultLanguageAsset = std::move(a); }
  void SetOtherLanguagesAssets(std::vector<LanguageAsset> a) { otherLanguagesAssets = std::move(a); }
  void SetFontsData(std::vector<std::shared_ptr<FontData>> f) { fontsData = std::move(f); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnSingletonAwake() override;

 private:
  [[nodiscard]] std::vector<std::shared_ptr<FontData>> FontsOf(const LanguageAsset& asset) const;

  std::shared_ptr<TextAsset> keysFile;
  LanguageAsset defaultLanguageAsset;
  std::vector<LanguageAsset> otherLanguagesAssets;
  std::vector<std::shared_ptr<FontData>> fontsData;
  std::optional<TextTable> internal_allTexts;
  LanguageAsset currentLanguageAsset;
  std::vector<std::shared_ptr<FontData>> defaultLanguageFonts;
  std::vector<std::shared_ptr<FontData>> currentLanguageFonts;
};

}  // namespace foundation
