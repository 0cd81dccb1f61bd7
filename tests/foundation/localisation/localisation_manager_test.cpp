/*
 * Exercises LocalisationManager, which looks up texts by key in a CSV table, and the Gcn labeller,
 * which fills labels from the built-in words. A table comes either from a keys file set directly
 * or from the language asset that ChangeLanguage picks. The static look-up falls back to the key
 * it was given, whereas GetTextByKey returns null on a miss. The labeller follows LanguageChoice,
 * not the manager's own language.
 */
#include "foundation/localisation/localisation_manager.h"

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "foundation/localisation/gcn.h"
#include "foundation/localisation/language.h"
#include "foundation/register.h"
#include "foundation/utils/custom_debug.h"
#include "testing/runtime_fixture.h"

namespace foundation {
namespace {

std::shared_ptr<TextAsset> Text(std::string s, std::string name = "t") {
  return std::make_shared<TextAsset>(std::move(s), std::move(name));
}

class LocalisationManagerTest : public pinata_testing::RuntimeTest {
 protected:
  LocalisationManagerTest() {
    Rt().SetDebugBuild(true);  // the table loader reports through the debug log
    foundation::RegisterFoundationTypes();
  }
  LocalisationManager* MakeManager() {
    return engine::GameObject::Create("Localisation")->AddComponent<LocalisationManager>();
  }
};

TEST_F(LocalisationManagerTest, WithoutAManagerTextsStayAsTheyAre) {
  EXPECT_EQ(LocalisationManager::LocalizedStringOrSource("MENU_PLAY"), "MENU_PLAY");
  EXPECT_EQ(LocalisationManager::InstanceIfExist(), nullptr) << "the look-up never creates one";
}

// Tags stand in for characters that would break up a CSV row: %tag_line% becomes a line feed and
// %tag_comma% a comma once the row has been split.
TEST_F(LocalisationManagerTest, TableTurnsTagsIntoLineFeedsAndCommasAndMissesKeepTheSource) {
  auto* m = MakeManager();
  m->SetKeysFile(Text("GREETING,Hello%tag_line%world%tag_comma% friend\nPLAIN,text\n"));
  EXPECT_EQ(LocalisationManager::LocalizedStringOrSource("GREETING"), "Hello\nworld, friend");
  EXPECT_EQ(LocalisationManager::LocalizedStringOrSource("ABSENT"), "ABSENT");
  EXPECT_EQ(m->GetTextByKey("ABSENT"), nullptr);
}

// Only "A,first" survives of the six rows. "B," and "C" fail alike because a trailing comma adds
// no field, so both rows have a key and no text. The row with an empty key gives no entry either.
TEST_F(LocalisationManagerTest, DuplicateKeysKeepTheFirstAndEmptyTextsAreSkipped) {
  auto* m = MakeManager();
  m->SetKeysFile(Text("A,first\nA,second\nB,\nC\n[@comment] D,ignored\n,no key\n"));
  const auto& t = m->AllTexts();
  EXPECT_EQ(t.size(), 1u);
  EXPECT_EQ(t.at("A"), "first");
  EXPECT_TRUE(log.Contains("KEY ALLREADY EXISTS = A"));
  EXPECT_TRUE(log.Contains("Null ref in key : B"));
  EXPECT_TRUE(log.Contains("Null ref in key : C"));
}

TEST_F(LocalisationManagerTest, CarriageReturnsStayOnTheLastField) {
  auto* m = MakeManager();
  m->SetKeysFile(Text("A,first\r\nB,second\r\n"));
  EXPECT_EQ(*m->GetTextByKey("A"), "first\r");
}

TEST_F(LocalisationManagerTest, NewKeysFileDropsTheTable) {
  auto* m = MakeManager();
  m->SetKeysFile(Text("A,one\n"));
  // This read makes sure the first table is in use before it is replaced; without it the test
  // could pass with a table that was never dropped.
  EXPECT_EQ(*m->GetTextByKey("A"), "one");
  m->SetKeysFile(Text("A,two\n"));
  EXPECT_EQ(*m->GetTextByKey("A"), "two");
}

TEST_F(LocalisationManagerTest, ChangeLanguagePicksTheServingAssetWithItsFontsAndTellsListeners) {
  auto* m = MakeManager();
  auto main = std::make_shared<FontData>("Main data", "WenQuanYi Micro Hei");
  auto title = std::make_shared<FontData>("Title data", "DejaVu Sans");
  m->SetFontsData({main, title});
  // The members are the languages served, the font list, the texts and the name. The font list has
  // the single line "Title", which is why only the title font is expected below, although two
  // fonts are set.
  m->SetDefaultLanguageAsset({{SystemLanguage::English}, Text("Title\n"), Text("K,hello\n"), "English"});
  m->SetOtherLanguagesAssets(
      {{{SystemLanguage::ChineseSimplified, SystemLanguage::Chinese}, nullptr, Text("K,你好\n"), "Chinese"}});
  int changed = 0;
  LocalisationManager::OnLanguageChanged().Subscribe([&] { ++changed; });

  m->ChangeLanguage(SystemLanguage::Chinese);
  EXPECT_EQ(*m->GetTextByKey("K"), "你好");
  EXPECT_EQ(m->CurrentLanguageAssetLanguageName(), "Chinese");
  ASSERT_EQ(m->CurrentLanguageFonts().size(), 1u);  // no font list of its own: the default's
  EXPECT_EQ(m->CurrentLanguageFonts()[0], title);

  m->ChangeLanguage(SystemLanguage::German);  // served by none: the default
  EXPECT_EQ(*m->GetTextByKey("K"), "hello");
  // The fall-back to the default asset counts as a change too: one call for Chinese, one for
  // German.
  EXPECT_EQ(changed, 2);
}

TEST_F(LocalisationManagerTest, LabellerFillsItsLabelsWhenTheSceneStartsAndOnALanguageChange) {
  engine::RegisterUiTypes();
  auto* go = engine::GameObject::Create("Labels");
  auto* ok = engine::GameObject::Create("Ok")->AddComponent<engine::ui::Text>();
  auto* earned = engine::GameObject::Create("Earned")->AddComponent<engine::ui::Text>();
  auto* gcn = go->AddComponent<Gcn>();
  gcn->OKtxt = ok;
  gcn->backTilTxt = earned;
  // The labels are filled during this step, so the labeller's pointers have to be set before it.
  Step();
  EXPECT_EQ(ok->GetText(), "好的");
  EXPECT_EQ(earned->GetText(), "你获得了！");
  // The label changes inside this call; no further step is needed.
  LanguageChoice::Set(GameLanguage::English);
  EXPECT_EQ(earned->GetText(), "YOU EARNED！");
}

}  // namespace
}  // namespace foundation
