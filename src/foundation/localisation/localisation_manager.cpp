/*
 * Turns a key file into a lookup table and picks which language asset supplies that file and the
 * fonts. ChangeLanguage copies the chosen asset, hands its key file to SetKeysFile, which drops
 * the old table, and raises the event last; the next lookup through AllTexts parses the new file.
 * Labels can call LocalizedStringOrSource at any time, since a missing manager or key just gives
 * the source text back.
 */
#include "foundation/localisation/localisation_manager.h"

#include "engine/core/runtime.h"
#include "foundation/localisation/csv_reader.h"
#include "foundation/localisation/localization_tags.h"
#include "foundation/utils/custom_debug.h"
#include "foundation/utils/string_extension.h"

namespace engine {
// Holds a row for every SystemLanguage value; extend it together with the enum.
template <>
struct EnumNames<foundation::SystemLanguage> {
  static std::vector<std::pair<foundation::SystemLanguage, const char*>> Get() {
    using L = foundation::SystemLanguage;
    return {{L::Unknown, "Unknown"},
            {L::English, "English"},
            {L::ChineseSimplified, "ChineseSimplified"},
            {L::ChineseTraditional, "ChineseTraditional"},
            {L::Chinese, "Chinese"},
            {L::Japanese, "Japanese"},
            {L::Korean, "Korean"},
            {L::Russian, "Russian"},
            {L::German, "German"},
            {L::French, "French"},
            {L::Spanish, "Spanish"},
            {L::Portuguese, "Portuguese"},
            {L::Italian, "Italian"},
            {L::Turkish, "Turkish"},
            {L::Arabic, "Arabic"}};
  }
};
}  // namespace engine

namespace foundation {
namespace {

struct LocalisationEvents {
  engine::Event<> onLanguageChanged;
};

bool Serves(const LanguageAsset& a, SystemLanguage l) {
  for (SystemLanguage x : a.languages)
    if (x == l) return true;
  return false;
}

}  // namespace

void LanguageAsset::Fields(engine::FieldVisitor& v) {
  v("languages", languages);
  v("fontsAsset", fontsAsset);
  v("textAsset", textAsset);
  v("languageName", languageName);
}

engine::Event<>& LocalisationManager::OnLanguageChanged() {
  return engine::Runtime::Current().Module<LocalisationEvents>().onLanguageChanged;
}

std::string LocalisationManager::LocalizedStringOrSource(std::string_view source) {
  if (LocalisationManager* m = InstanceIfExist())
    if (const std::string* text = m->GetTextByKey(source)) return *text;
  return std::string(source);
}

// The pointer leads into the table itself, so it dangles once SetKeysFile or a read through Fields
// drops the table; copy the text to keep it.
const std::string* LocalisationManager::GetTextByKey(std::string_view key) {
  const TextTable& table = AllTexts();
  auto it = table.find(key);
  return it == table.end() ? nullptr : &it->second;
}

void LocalisationManager::SetKeysFile(std::shared_ptr<TextAsset> file) {
  // The same asset pointer keeps the built table, so switching between languages that share a key
  // file parses nothing again.
  if (file == keysFile) return;
  keysFile = std::move(file);
  internal_allTexts.reset();
}

const LocalisationManager::TextTable& LocalisationManager::AllTexts() {
  if (internal_allTexts) return *internal_allTexts;
  // Set before the file check, so without a key file the empty table counts as built and later
  // calls return at the top.
  internal_allTexts.emplace();
  if (!keysFile) return *internal_allTexts;
  CsvGrid grid = CSVReader::SplitCsvGrid(keysFile->Text());
  // The grid is indexed column first: grid[0] is the key column and its length gives the row
  // count.
  std::size_t rows = grid.empty() ? 0 : grid[0].size();
  for (std::size_t r = 0; r < rows; ++r) {
    const auto& key = grid[0][r];
    if (!key || key->empty()) continue;
    // Only stored keys count as duplicates: if a key's first row has an empty text, a later row
    // with that key is still taken.
    if (internal_allTexts->count(*key)) {
      CustomDebug::LogError("KEY ALLREADY EXISTS = " + *key);
      continue;
    }
    const std::optional<std::string>* text = grid.size() > 1 ? &grid[1][r] : nullptr;
    if (!text || !*text || (*text)->empty()) {
      CustomDebug::LogWarning("Null ref in key : " + *key);
      continue;
    }
    std::string value = **text;
    // Done after the split into columns, so a text can hold a comma without ending its cell:
    // "Yes%tag_comma% sir" becomes "Yes, sir".
    StringExtension::ReplaceAll(value, Constants::LocalizationTags::LINE, "\n");
    StringExtension::ReplaceAll(value, Constants::LocalizationTags::COMMA, ",");
    internal_allTexts->emplace(*key, std::move(value));
  }
  return *internal_allTexts;
}

// Fonts come out in the order of the list's rows; a row that matches no font adds nothing.
std::vector<std::shared_ptr<FontData>> LocalisationManager::FontsOf(const LanguageAsset& asset) const {
  std::vector<std::shared_ptr<FontData>> fonts;
  if (!asset.fontsAsset) return fonts;
  for (const std::string& row : CSVReader::SplitCsvGridByRows(asset.fontsAsset->Text())) {
    std::string wanted = row + " data";
    for (const auto& f : fontsData)
      if (f && f->Name() == wanted) fonts.push_back(f);
  }
  return fonts;
}

const std::vector<std::shared_ptr<FontData>>& LocalisationManager::DefaultLanguageFonts() {
  // Filled only while empty, so fonts given through SetDefaultLanguageFonts stay, and an empty
  // result is tried again on the next call.
  if (defaultLanguageFonts.empty() && !defaultLanguageAsset.languages.empty() && defaultLanguageAsset.textAsset &&
      defaultLanguageAsset.fontsAsset)
    defaultLanguageFonts = FontsOf(defaultLanguageAsset);
  return defaultLanguageFonts;
}

void LocalisationManager::ChangeLanguage(SystemLanguage language) {
  const LanguageAsset* chosen = &defaultLanguageAsset;
  if (!Serves(defaultLanguageAsset, language)) {
    for (const auto& other : otherLanguagesAssets)
      if (Serves(other, language)) {
        chosen = &other;
        break;
      }
  }
  currentLanguageAsset = *chosen;
  SetKeysFile(currentLanguageAsset.textAsset);
  // Only a missing font list falls back to the default fonts; a list whose rows match nothing
  // leaves the current fonts empty.
  currentLanguageFonts = currentLanguageAsset.fontsAsset ? FontsOf(currentLanguageAsset) : DefaultLanguageFonts();
  OnLanguageChanged().Raise();
}

void LocalisationManager::OnSingletonAwake() { (void)DefaultLanguageFonts(); }

void LocalisationManager::Fields(engine::FieldVisitor& v) {
  v("keysFile", keysFile);
  v("defaultLanguageAsset", defaultLanguageAsset);
  v("otherLanguagesAssets", otherLanguagesAssets);
  v("fontsData", fontsData);
  // Reading writes keysFile directly, past SetKeysFile, so the table must be dropped here.
  if (v.Reading()) internal_allTexts.reset();
}

}  // namespace foundation
