/*
 * Checks the built-in word table behind Lang and the language choice that selects its column. A
 * choice goes through LanguageChoice, which stores it as a preference and tells its listeners;
 * words asked for afterwards come from the new column. Codes that are not known, whether passed in
 * or found in the preferences, end in Chinese here and leave a log line.
 */
#include "foundation/localisation/lang.h"

#include <gtest/gtest.h>

#include "foundation/localisation/language.h"
#include "foundation/prefs/custom_player_prefs.h"
#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

class LangTest : public pinata_testing::RuntimeTest {};

TEST_F(LangTest, ChineseIsTheDefaultWithFullWidthMarks) {
  EXPECT_EQ(Lang::Instance().getWord("YOU EARNED"), "你获得了！");
  EXPECT_EQ(Lang::Instance().getWord("OOPS"), "哎呀！");
  EXPECT_EQ(Lang::Instance().getWord("COLLECT X2"), "收集 X2");
}

// The two overloads have different placeholders: a missing text key gives "404Nofund", the number
// 5 gives "404". Neither writes to the log.
TEST_F(LangTest, MissesAreQuietPlaceholders) {
  EXPECT_EQ(Lang::Instance().getWord("NOT A KEY"), "404Nofund");
  EXPECT_EQ(Lang::Instance().getWord(5), "404");
  EXPECT_EQ(Lang::Instance().getWord("you earned"), "404Nofund");  // keys are exact
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LangTest, EnglishChoiceSwitchesTheColumnAndTellsListeners) {
  int changed = 0;
  LanguageChoice::OnChanged().Subscribe([&] { ++changed; });
  EXPECT_TRUE(LanguageChoice::SetFromCode("en"));
  // The English column keeps the full-width exclamation mark, so this is not the bare key.
  EXPECT_EQ(Lang::Instance().getWord("YOU EARNED"), "YOU EARNED！");
  EXPECT_EQ(Lang::Instance().getWord("SETTINGS"), "SETTINGS");
  EXPECT_EQ(LanguageChoice::Current(), GameLanguage::English);
  EXPECT_EQ(changed, 1);
}

TEST_F(LangTest, UnknownLanguageCodeChangesNothing) {
  EXPECT_FALSE(LanguageChoice::SetFromCode("fr"));
  EXPECT_EQ(LanguageChoice::Current(), GameLanguage::Chinese);
  EXPECT_EQ(Lang::Instance().getWord("OK"), "好的");
  EXPECT_TRUE(log.Contains("Localisation: unknown language 'fr'"));
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

// The second table is built after the choice was stored, so it can only know of English through
// the preference.
TEST_F(LangTest, ChoiceIsKeptAsAPreferenceAndReadWhenTheTableIsBuilt) {
  LanguageChoice::Set(GameLanguage::English);
  EXPECT_EQ(CustomPlayerPrefs::GetString(LanguageChoice::LANGUAGE_KEY), "en");
  Lang fresh;  // as built by the next run
  EXPECT_EQ(fresh.getWord("OK"), "OK");
}

TEST_F(LangTest, UnreadableStoredChoiceFallsBackToChinese) {
  CustomPlayerPrefs::SetString(LanguageChoice::LANGUAGE_KEY, "klingon", false);
  EXPECT_EQ(LanguageChoice::Current(), GameLanguage::Chinese);
  EXPECT_TRUE(log.Contains("Localisation: stored language 'klingon' is unknown"));
}

}  // namespace
}  // namespace foundation
