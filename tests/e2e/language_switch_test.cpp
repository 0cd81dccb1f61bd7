// Switching the language in the menu changes every text at once: the open menu, and the
// screens hidden at the time (the result screen of the next round), and the ad cards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/ad_overlay.h"
#include "engine/ui/text.h"
#include "foundation/localisation/language.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game_fixture.h"

namespace game::e2e {
namespace {

// Ideographs and CJK punctuation; the language button's own name stays "中文".
bool HasChinese(const std::string& s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 >= 0xE3 && b0 <= 0xE9) return true;  // U+3000..U+9FFF lead bytes
  }
  return false;
}

// The shown labels that still speak Chinese.
std::vector<std::string> ChineseLabels(engine::Runtime& rt) {
  std::vector<std::string> found;
  for (const auto& root : rt.GetScene().Roots())
    for (engine::ui::Text* t : root->GetComponentsInChildren<engine::ui::Text>(false))
      if (HasChinese(t->GetText()) && t->GetText() != "中文")
        found.push_back(t->GetGameObject()->Name() + ": " + t->GetText());
  return found;
}

class LanguageSwitchTest : public GameTest {};

TEST_F(LanguageSwitchTest, EnglishChosenInTheMenuReachesTheOpenMenuTheNextResultScreenAndTheAdCards) {
  ASSERT_EQ(foundation::LanguageChoice::Current(), foundation::GameLanguage::Chinese);
  StartBot(/*closeMenu=*/false);
  UIPlayerMenu* menu = game->GetScenePlayer()->GetUIPlayerMenu();
  ASSERT_TRUE(RunUntil([&] { return menu->InputEnabled(); }, 90));
  EXPECT_FALSE(ChineseLabels(Rt()).empty()) << "the menu starts in Chinese";

  foundation::LanguageChoice::Set(foundation::GameLanguage::English);
  EXPECT_EQ(ChineseLabels(Rt()), std::vector<std::string>{}) << "the open menu";

  menu->OnClickClose();
  ASSERT_TRUE(RunUntil([&] { return GetArena()->RoundsFinished() == 2 && Result()->InputEnabled(); }, 90));
  bot->SetEnabled(false);
  EXPECT_EQ(ChineseLabels(Rt()), std::vector<std::string>{}) << "the result screen, hidden during the switch";

  auto* ad = desktop::AdOverlay::Show(desktop::AdKind::Rewarded, 5.0f, false, nullptr);
  Step();
  EXPECT_EQ(ChineseLabels(Rt()), std::vector<std::string>{}) << "the ad card";
  foundation::LanguageChoice::Set(foundation::GameLanguage::Chinese);
  auto title = ad->GetGameObject()->GetTransform()->Find("Card/Title")->GetComponent<engine::ui::Text>();
  EXPECT_EQ(title->GetText(), "视频广告") << "an open card follows a switch too";
}

}  // namespace
}  // namespace game::e2e
