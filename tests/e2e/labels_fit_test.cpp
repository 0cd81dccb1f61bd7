// Every label of the game scene (HUD, result screen, player menu, shop rows, popups) with
// the longest text it can show, in both languages, at the size it is drawn: it must fit
// its rectangle. A label the table does not know fails, so a new one gets its longest text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "foundation/utils/format.h"
#include "game/screens/menu/ui_player_menu.h"
#include "game_fixture.h"

namespace game::e2e {
namespace {

using foundation::GameLanguage;
using foundation::Lang;

// The widest short amounts: five digits with the point (digits differ in width).
const std::vector<std::string> kAmounts = {"888.88K", "999.99M", "444.44B", "1000K"};

// Climbs from the label to its root and puts each parent's name in front, so the path reads root
// first, with slashes between names and none at the start.
std::string PathOf(const engine::GameObject* go) {
  std::string path = go->Name();
  for (const engine::GameObject* p = go->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// The length test must come first: the sizes are unsigned, so for a path shorter than the tail the
// subtraction would wrap to a huge offset and `compare` would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The texts a label can show in the language in force, by the end of its path.
std::vector<std::string> LongestTexts(const std::string& path) {
  // The table is built anew on each call because `word` looks its keys up in the language in
  // force. Made static, it would keep the words of whichever language ran first and test the other
  // one with them.
  const Lang& lang = Lang::Instance();
  auto word = [&](const char* key) { return lang.getWord(key); };
  struct Entry {
    const char* tail;
    std::vector<std::string> texts;
  };
  // Tails are compared as plain characters, not as whole names. A leading slash, as in "/Price",
  // makes the label's own name match in full; without it an object called "OldPrice" would match
  // too.
  const std::vector<Entry> table = {
      {"AmmoPill/Ammo", {"8888"}},
      {"CoinsPill/Coins", kAmounts},
      {"Earned/Amount", kAmounts},
      {"Amount/Text", kAmounts},
      {"/Price", kAmounts},
      {"/Value", {"88888"}},
      {"Ribbon/Title", {word("YOU EARNED")}},
      {"CollectX2/Label", {word("COLLECT X2")}},
      {"Collect/Label", {word("COLLECT")}},
      {"Start/Label", {word("START")}},
      {"Buy/Caption", {word("BUY")}},
      {"Power/Caption", {word("POWER")}},
      {"Ammo/Caption", {word("AMMO")}},
      {"Speed/Desc", {"+888%" + word("SPEED")}},
      {"Offline/Desc", {"+888%  " + word("REWARD")}},
      {"Bonus/Desc", {"+888%  " + word("COINS")}},
      {"Settings/Panel/Title", {word("SETTINGS")}},
      {"Sound/Label", {word("SOUNDS") + ":" + word("OFF"), word("SOUNDS") + ":" + word("ON")}},
      {"Vibration/Label", {word("VIBRATION") + ":" + word("OFF"), word("VIBRATION") + ":" + word("ON")}},
      {"Language/Label", {"中文", "English"}},
      {"Panel/Day", {"DAY 7", "第 7 天"}},
      {"Panel/Reward", kAmounts},
      {"PauseCard/Panel/Title", {word("PAUSED")}},
      {"DailyGift/Panel/Title", {word("DAILY GIFT")}},
      {"Header/Day", {foundation::Format(word("DAY {0}"), 8888)}},
      {"Header/Reward/Amount", kAmounts},
      {"/Info", {word("CLAIMED"), word("TODAY"), foundation::Format(word("DAY {0}"), 888)}},
      {"Badge/Amount", kAmounts},
      {"OfflineReward/Panel/Title", {word("OFFLINE REWARD")}},
      {"OfflineReward/Panel/Subtitle", {word("WHILE YOU WERE AWAY")}},
      {"RateUs/Panel/Title", {word("RATE US")}},
      {"RateUs/Panel/Body", {word("DO YOU LIKE THE GAME?")}},
      {"Rate/Label", {word("RATE")}},
      {"Later/Label", {word("LATER")}},
      {"SocialPopUp/Panel/Title", {word("FOLLOW US")}},
      {"SocialPopUp/Panel/Reward/Amount", {"+4294967295"}},
      {"Subscribe/Label", {word("SUBSCRIBE")}},
      {"SocialPopUp/Panel/Close/Label", {word("NO THANKS")}},
      {"NoInternet/Panel/Title", {word("OOPS")}},
      {"NoInternet/Panel/Body", {word("NO INTERNET CONNECTION")}},
      {"Ok/Label", {word("OK")}},
      {"Resume/Label", {word("RESUME")}},
      {"TopBar/Level", {word("LEVEL") + " 888"}},
      {"UILevel/TapHint", {word("TAP TO START")}},
      {"Panel/Headline", {word("LEVEL CLEARED"), word("IT GOT AWAY")}},
      {"SaveNotice/Banner/Label", {word("PROGRESS NOT SAVED")}},
  };
  // The first matching entry wins, so a tail that is itself the end of a longer one has to stand
  // after it, or the longer entry is never reached.
  for (const Entry& e : table)
    if (EndsWith(path, e.tail)) return e.texts;
  // An empty list means that no entry knows the path; the test reports that as a failure.
  return {};
}

class LabelsFitTest : public GameTest, public ::testing::WithParamInterface<GameLanguage> {};

// The scene is already loaded when the language is set. The test then walks all labels below each
// root, looks up their texts by path and tries each text in the label's own rectangle.
TEST_P(LabelsFitTest, EveryLabelFitsItsBoxWithTheLongestTextItCanShow) {
  foundation::LanguageChoice::Set(GetParam());
  // The shop builds its rows when the menu first opens.
  game->GetScenePlayer()->GetUIPlayerMenu()->GetGameObject()->SetActive(true);
  Step();
  // Lays everything out now, so that the sizes read below already count the rows the menu has just
  // built.
  engine::ui::UiSystem::Get().UpdateLayout();
  int checked = 0;
  for (const auto& root : Rt().GetScene().Roots()) {
    // `true` takes in inactive objects as well, so the popups and the result screen are checked
    // without being opened.
    for (engine::ui::Text* label : root->GetComponentsInChildren<engine::ui::Text>(true)) {
      if (!label->GetRectTransform()) continue;
      std::string path = PathOf(label->GetGameObject());
      std::vector<std::string> texts = LongestTexts(path);
      if (texts.empty()) {
        // A non-fatal failure, so one run names every label the table lacks instead of stopping at
        // the first.
        ADD_FAILURE() << path << ": add the longest text this label can show to the table";
        continue;
      }
      // Read once, before the scene's own text is replaced, so that all texts of a label are held
      // against the same rectangle.
      engine::Vector2 box = label->GetRectTransform()->Size();
      for (const std::string& text : texts) {
        label->SetText(text);
        // Choosing a size is not proof of a fit: the text is measured again at the chosen size,
        // and that second answer decides.
        int size = label->FittedFontSize(box);
        EXPECT_TRUE(label->FitsAt(size, box))
            << path << ": \"" << text << "\" at " << size << " does not fit " << box.x << " x " << box.y;
        // Counts texts, not labels: one that shows amounts adds four, the sound switch two.
        ++checked;
      }
    }
  }
  // Without this the test would pass on a scene where the loops found no label at all.
  EXPECT_GT(checked, 40) << "the scene's screens were not found";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LabelsFitTest, ::testing::Values(GameLanguage::Chinese, GameLanguage::English),
                         [](const auto& info) { return info.param == GameLanguage::Chinese ? "Chinese" : "English"; });

}  // namespace
}  // namespace game::e2e
