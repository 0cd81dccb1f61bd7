// The popups as the session controller uses them: the daily gift calendar with its day
// cells (claimed / today / future) for a fresh player, day 10 of a week and a calendar
// shorter than the popup, the offline reward's amounts and payment, the rate request's
// answer, the social offer with and without a network, the no-internet notice, the
// sliding upgrade panel, and live language switches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/recording_java.h"
#include "engine/web/web.h"
#include "foundation/localisation/language.h"
#include "game/progress/daily_gifts.h"
#include "game/progress/offline_reward.h"
#include "game/screens/menu/prefabs.h"
#include "game/screens/menu/ui_daily_gift.h"
#include "game/screens/menu/ui_offline_reward.h"
#include "game/screens/menu/ui_player_upgrate_menu.h"
#include "game/screens/menu/ui_popups.h"
#include "menu_fixture.h"
#include "platform/promo_fetch.h"

namespace game {
namespace {

using Look = UIDailyGiftCell::Look;

// The constructor puts the shop, the player config and a calendar in place before a prefab is
// spawned, since the popups are filled from them. A test that needs another calendar calls
// PutCalendar again before spawning, and the later one counts. Tests that set no language expect
// the Chinese texts.
class PopupsTest : public testing::MenuTest {
 protected:
  PopupsTest() {
    PutShop();
    PutPlayerConfig();
    // 10, 10, 20, 10, 20, 20, 50 coins; x2 per cycle after the first.
    PutCalendar(R"(["Small","Small","Medium","Small","Medium","Medium","Large"])");
    java = std::make_shared<desktop::RecordingJava>();
    // The bridge and the fixture share this recorder, so a test can read back through java the
    // calls that a popup made.
    platform::JavaBridge::Install(java);
  }
  // Splices a JSON array of tier names into the gift config. Only Small names pictures; Medium and
  // Large carry a reward alone, which lets a test see what a cell does for a tier without
  // pictures.
  static void PutCalendar(const std::string& days) {
    PutAsset<DailyGifts>("Game/DailyGifts", R"({"cycleMultiplier":2,"rewardConfig":[
      {"type":"Small","reward":10,"backSimple":"sprites/ui/gift/cell_back.svg","backToday":"sprites/ui/gift/cell_today.svg",
       "coinsClaimed":"sprites/ui/gift/coins_small_claimed.svg","coinsToday":"sprites/ui/gift/coins_small_today.svg",
       "coinsFuture":"sprites/ui/gift/coins_small.svg","bigCoins":"sprites/ui/gift/coins_small_big.svg"},
      {"type":"Medium","reward":20},{"type":"Large","reward":50}],"rewards":)" + days + "}");
  }
  // "Today 20" / "Claimed" / "Day 11 10" for each visible cell.
  static std::vector<std::string> Cells(UIDailyGift& gift) {
    std::vector<std::string> out;
    for (auto& ref : gift.DayCells()) {
      UIDailyGiftCell* c = ref.Get();
      // Hidden cells are left out, so a calendar with fewer days than the popup has cells gives a
      // shorter list rather than blank entries.
      if (!c || !c->GetGameObject()->ActiveSelf()) continue;
      std::string s = c->Info()->GetText();
      // The amount is appended only while its label is active. A claimed cell hides it and so
      // reads "Claimed", while an open one reads "Today 20".
      if (c->Label()->ActiveSelf()) s += " " + c->LabelText()->GetText();
      out.push_back(s);
    }
    return out;
  }
  UIDailyGift* SpawnGift() { return At<UIDailyGift>(Spawn(DAILY_GIFT_PREFAB), ""); }

  std::shared_ptr<desktop::RecordingJava> java;
  // Raised by the callbacks that tests hand to a popup, so a test can tell not yet closed (0),
  // closed (1) and reported twice (2).
  int closed = 0;
};

// One row drives both calendar tests; the one about pictures uses only days and claimed. The cells
// are listed in popup order, visible ones only.
struct CalendarCase {
  const char* name;
  const char* days;  // the calendar
  int claimed;       // gifts claimed before the popup opens
  const char* header;
  std::vector<std::string> cells;
};

// GoogleTest picks this up by argument lookup and prints the case name in its messages; without it
// a struct is shown as raw bytes.
void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because the fixture already derives from the
// GoogleTest base class; TestWithParam would bring in a second one.
class CalendarTest : public PopupsTest, public ::testing::WithParamInterface<CalendarCase> {};

TEST_P(CalendarTest, ShowsTheWholeCurrentCycle) {
  const CalendarCase& c = GetParam();
  foundation::LanguageChoice::Set(foundation::GameLanguage::English);
  PutCalendar(c.days);
  // The stored day is the number of gifts already claimed, so 9 makes today day 10. It has to be
  // set before Show, which fills the header and the cells from it.
  DailyGifts::SetDailyGiftDay(c.claimed);
  UIDailyGift* gift = SpawnGift();
  gift->Show(nullptr);
  EXPECT_EQ(gift->TodayDate()->GetText(), c.header);
  EXPECT_EQ(Cells(*gift), c.cells);
}

// What the session loads with the scene when a gift is due is all that showing it needs.
TEST_P(CalendarTest, PicturesLoadedAheadAreAllThatShowingNeeds) {
  const CalendarCase& c = GetParam();
  PutCalendar(c.days);
  DailyGifts::SetDailyGiftDay(c.claimed);
  UIDailyGift* gift = SpawnGift();
  // The six pictures of the Small tier, the only tier in this calendar that has pictures.
  const std::vector<std::string> pictures = {
      "sprites/ui/gift/cell_back.svg",          "sprites/ui/gift/cell_today.svg",
      "sprites/ui/gift/coins_small_claimed.svg", "sprites/ui/gift/coins_small_today.svg",
      "sprites/ui/gift/coins_small.svg",         "sprites/ui/gift/coins_small_big.svg"};
  // Gives the loaded pictures in the fixed order of the list above, so two snapshots can be
  // compared with a plain vector equality.
  auto loaded = [&] {
    std::vector<std::string> out;
    for (const auto& p : pictures)
      if (engine::AssetDatabase::IsLoaded(p)) out.push_back(p);
    return out;
  };
  // Spawning the template may already load some of the pictures. This snapshot is the base line
  // that shows what LoadPictures itself adds.
  const std::vector<std::string> withTheTemplate = loaded();
  gift->LoadPictures();
  const std::vector<std::string> ahead = loaded();
  // Guards the last check: if LoadPictures added nothing, an unchanged list after Show would prove
  // nothing about loading ahead.
  EXPECT_GT(ahead.size(), withTheTemplate.size()) << "the template already holds every picture the case needs";
  gift->Show(nullptr);
  // Equal lists mean that Show had to load none of the six by itself.
  EXPECT_EQ(loaded(), ahead);
}

// How the amounts come about: 9 claimed on a seven-day calendar is one full cycle plus two, so two
// cells are claimed and day 10 is the third entry, Medium, 20 x 2 = 40. On the five-day calendar 6
// claimed is one cycle plus one, so day 7 is the second entry, again 40, and the cycle ends with
// Large on day 10, 50 x 2 = 100.
INSTANTIATE_TEST_SUITE_P(
    Days, CalendarTest,
    ::testing::Values(
        CalendarCase{"FreshPlayer", R"(["Small","Small","Medium","Small","Medium","Medium","Large"])", 0, "Day 1",
                     {"Today 10", "Day 2 10", "Day 3 20", "Day 4 10", "Day 5 20", "Day 6 20", "Day 7 50"}},
        CalendarCase{"TenthDayOfAWeek", R"(["Small","Small","Medium","Small","Medium","Medium","Large"])", 9, "Day 10",
                     {"Claimed", "Claimed", "Today 40", "Day 11 20", "Day 12 40", "Day 13 40", "Day 14 100"}},
        // Five days on seven cells: the cycle starts at day 5, not 7, and two cells hide.
        CalendarCase{"ShorterCalendarThanCells", R"(["Small","Medium","Small","Medium","Large"])", 6, "Day 7",
                     {"Claimed", "Today 40", "Day 8 20", "Day 9 40", "Day 10 100"}}),
    [](const ::testing::TestParamInfo<CalendarCase>& i) { return std::string(i.param.name); });

TEST_F(PopupsTest, CellsTakeTheirTiersLooksFontsAndColours) {
  // With one gift claimed, cells 0, 1 and 3 are claimed, today and future, and all three are of
  // the Small tier, so their pictures differ by state alone. Cell 2 is Medium, the tier without
  // pictures.
  DailyGifts::SetDailyGiftDay(1);
  UIDailyGift* gift = SpawnGift();
  gift->Show(nullptr);
  UIDailyGiftCell* claimed = gift->DayCells()[0].Get();
  UIDailyGiftCell* today = gift->DayCells()[1].Get();
  UIDailyGiftCell* future = gift->DayCells()[3].Get();
  EXPECT_EQ(claimed->CurrentLook(), Look::Claimed);
  EXPECT_EQ(claimed->Info()->FontSize(), 36);
  EXPECT_EQ(claimed->Info()->GetColor(), UIDailyGiftCell::colorClaimped);
  EXPECT_EQ(claimed->Coins()->GetSprite()->Path(), "sprites/ui/gift/coins_small_claimed.svg");
  EXPECT_EQ(today->Info()->FontSize(), 40);
  EXPECT_EQ(today->Back()->GetSprite()->Path(), "sprites/ui/gift/cell_today.svg");
  EXPECT_EQ(today->Coins()->GetSprite()->Path(), "sprites/ui/gift/coins_small_today.svg");
  EXPECT_EQ(future->Back()->GetSprite()->Path(), "sprites/ui/gift/cell_back.svg");
  EXPECT_EQ(future->Coins()->GetSprite()->Path(), "sprites/ui/gift/coins_small.svg");
  EXPECT_EQ(future->Info()->GetColor(), UIDailyGiftCell::colorFuture);
  EXPECT_EQ(gift->DayCells()[2].Get()->Coins()->GetSprite(), nullptr) << "a tier without pictures shows none";
  // The large picture follows the tier of today's gift, here Small.
  EXPECT_EQ(gift->BigImage()->GetSprite()->Path(), "sprites/ui/gift/coins_small_big.svg");
}

TEST_F(PopupsTest, CollectingPaysAtOnceOnceAndClosesSevenTenthsOfASecondLater) {
  UIDailyGift* gift = SpawnGift();
  gift->Show([this](std::shared_ptr<UnitResult>) { ++closed; });
  gift->ButtonCollect()->Press();
  // Called directly, past whatever the press did to the button, so the guard against a second
  // payment has to sit in Collect itself.
  gift->Collect();
  EXPECT_EQ(Player::Coins(), 10u);
  EXPECT_EQ(DailyGifts::DailyGiftDay(), 1);
  EXPECT_EQ(gift->DayCells()[0].Get()->Info()->GetText(), "今天") << "the picture is not redrawn";
  // The two checks bracket the delay: no callback after 40 frames, exactly one by frame 43. At a
  // sixtieth of a second a frame that is 0.67 s and 0.72 s around the 0.7 s.
  StepFrames(40);
  EXPECT_EQ(closed, 0);
  StepFrames(3);
  EXPECT_EQ(closed, 1);
  // Closing must not pay either: the coins are still those of the first press.
  EXPECT_EQ(Player::Coins(), 10u);
}

TEST_F(PopupsTest, TextsFollowALanguageSwitchWhileOpen) {
  DailyGifts::SetDailyGiftDay(9);
  UIDailyGift* gift = SpawnGift();
  gift->Show(nullptr);
  EXPECT_EQ(gift->TodayDate()->GetText(), "第10天");
  EXPECT_EQ(gift->DayCells()[0].Get()->Info()->GetText(), "已领取");
  // Show is not called again after the switch, so the open popup has to rewrite its own header and
  // cells.
  foundation::LanguageChoice::Set(foundation::GameLanguage::English);
  EXPECT_EQ(gift->TodayDate()->GetText(), "Day 10");
  EXPECT_EQ(gift->DayCells()[0].Get()->Info()->GetText(), "Claimed");
  EXPECT_EQ(gift->DayCells()[3].Get()->Info()->GetText(), "Day 11");
  auto* offline = At<UIOfflineReward>(Spawn(OFFLINE_REWARD_PREFAB), "");
  offline->Show(10, nullptr);
  EXPECT_EQ(TextAt(offline->GetGameObject(), "Panel/Title"), "OFFLINE REWARD");
  // The second popup was opened in English and goes back to Chinese, which covers the switch in
  // the other direction.
  foundation::LanguageChoice::Set(foundation::GameLanguage::Chinese);
  EXPECT_EQ(TextAt(offline->GetGameObject(), "Panel/Title"), "离线奖励");
}

TEST_F(PopupsTest, OfflineRewardPaysTheBankAtThePressAndShowsTheDoubleSaturated) {
  auto* popup = At<UIOfflineReward>(Spawn(OFFLINE_REWARD_PREFAB), "");
  OfflineReward::SetOfflineCoinsBank(3000000000u);
  // Twice 3,000,000,000 does not fit 32 bits. Wrapped round it would be 1,705,032,704 and read as
  // about 1.7B; held at the maximum, 4,294,967,295, it reads 4.29B.
  popup->Show(3000000000u, nullptr);
  EXPECT_EQ(popup->TextButtonCollectX6()->GetText(), "4.29B") << "twice the bank stops at the maximum";
  popup->Hide(nullptr);
  // The same popup is shown again below, so its hide has to run out first.
  StepSeconds(popup->DurationHide());

  OfflineReward::SetOfflineCoinsBank(2600);  // grew a little since the popup was filled
  popup->Show(2500, [this] { ++closed; });
  EXPECT_EQ(popup->TextButtonCollect()->GetText(), "2.5K");
  // The figure on this button is double the amount passed to Show, 2 x 2500, whatever the X6 in
  // its name suggests.
  EXPECT_EQ(popup->TextButtonCollectX6()->GetText(), "5K");
  StepSeconds(popup->DurationShow());
  popup->ButtonCollect()->Press();
  popup->Collect();
  // 2600 and not the 2500 on the button: the payment reads the bank at the press. It also empties
  // the bank, and the direct Collect after the press adds nothing.
  EXPECT_EQ(Player::Coins(), 2600u);
  EXPECT_EQ(OfflineReward::OfflineCoinsBank(), 0u);
  StepSeconds(popup->DurationHide());
  EXPECT_EQ(closed, 1);
}

TEST_F(PopupsTest, TheRateRequestReportsTheAnswer) {
  auto* rate = At<UIRateUs>(Spawn(RATE_US_PREFAB), "");
  std::vector<bool> answers;
  // One popup serves both rounds, so the second also shows that an earlier yes does not leak into
  // the next answer.
  for (bool press : {true, false}) {
    // A missing result counts as no, so closing may report either null or a result with rate
    // false.
    rate->Show(0, [&](std::shared_ptr<RateUsResult> r) { answers.push_back(r && r->rate); });
    StepSeconds(rate->DurationShow());
    (press ? rate->ButtonRate() : rate->ButtonClose())->Press();
    StepSeconds(rate->DurationHide());
  }
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(TextAt(rate->GetGameObject(), "Panel/Rate/Label"), "评分");
}

// The expected visit is compared with all recorded visit calls joined together, so "" demands that
// there was none, and a repeated call would fail the comparison.
struct SocialCase {
  const char* name;
  engine::NetworkReachability network;
  bool subscribe;        // pressed Subscribe (else the close button)
  std::uint32_t coins;   // paid
  const char* visit;     // the promo call, or ""
  bool notice;           // the no-internet notice opened
};

void PrintTo(const SocialCase& c, std::ostream* os) { *os << c.name; }

class SocialTest : public PopupsTest, public ::testing::WithParamInterface<SocialCase> {};

TEST_P(SocialTest, PaysOnlyWithANetworkAndReportsTheVisit) {
  const SocialCase& c = GetParam();
  engine::Web::SetInternetReachability(c.network);
  // The notice is spawned before the offer, so that it already exists when a press without a
  // network has to open it.
  auto* notice = At<UINoInternet>(Spawn(NO_INTERNET_PREFAB), "");
  EXPECT_FALSE(notice->GetGameObject()->ActiveSelf()) << "the notice starts hidden";
  auto* social = At<UISocialPopUp>(Spawn(SOCIAL_PREFAB), "");
  social->Show("https://pinatapop.example/community", 150, [this] { ++closed; });
  EXPECT_EQ(social->TextCoins()->GetText(), "+150");
  StepSeconds(social->DurationShow());
  (c.subscribe ? social->ButtonSubscribe() : social->CloseButton())->Press();
  StepSeconds(social->DurationHide());
  // The offer closes and calls back once in all three cases, even when the subscription could not
  // go ahead.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Player::Coins(), c.coins);
  std::string visits;
  for (const auto& call : java->Calls())
    if (call.method == platform::GkPromoFetchManager::METHOD_VISIT_ACTIVE_UNIT) visits += call.Describe();
  EXPECT_EQ(visits, c.visit);
  EXPECT_EQ(notice->GetGameObject()->ActiveSelf(), c.notice);
}

// Both answers given online are reported, subscribing with 0 and declining with 1, but only
// subscribing pays. Subscribing offline pays nothing, reports nothing and opens the notice
// instead.
INSTANTIATE_TEST_SUITE_P(
    Offer, SocialTest,
    ::testing::Values(
        SocialCase{"SubscribeOnline", engine::NetworkReachability::ReachableViaLocalAreaNetwork, true, 150,
                   "com.gkcore.GkPromoFetchManager.GkPromoFetchManager.GkPromoFetcherVisitActiveUnit(0, \"periodical_show\")",
                   false},
        SocialCase{"SubscribeOffline", engine::NetworkReachability::NotReachable, true, 0, "", true},
        SocialCase{"Decline", engine::NetworkReachability::ReachableViaLocalAreaNetwork, false, 0,
                   "com.gkcore.GkPromoFetchManager.GkPromoFetchManager.GkPromoFetcherVisitActiveUnit(1, \"periodical_show\")",
                   false}),
    [](const ::testing::TestParamInfo<SocialCase>& i) { return std::string(i.param.name); });

TEST_F(PopupsTest, TheNoInternetNoticeClosesOnOkWithoutACallback) {
  Spawn(NO_INTERNET_PREFAB);
  UINoInternet* notice = UINoInternet::Instance();
  ASSERT_NE(notice, nullptr);
  // Show is static and works on the spawned instance; it is given no callback, so pressing OK must
  // close the notice without one.
  UINoInternet::Show();
  StepSeconds(notice->DurationShow());
  EXPECT_TRUE(notice->InputEnabled());
  EXPECT_EQ(TextAt(notice->GetGameObject(), "Panel/Body"), "无网络链接");
  notice->OkButton()->Press();
  StepSeconds(notice->DurationHide());
  EXPECT_FALSE(notice->GetGameObject()->ActiveSelf());
}

TEST_F(PopupsTest, TheUpgradePanelStartsOneHeightBelowAndSlidesHomeAndBack) {
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::ui::RectTransform>();
  canvas->AddComponent<engine::ui::Canvas>();
  auto* go = engine::GameObject::Create("Upgrades");
  go->GetTransform()->SetParent(canvas->GetTransform());
  // Kept inactive while it is put together, so the panel first becomes active with its layout and
  // both tweens already set.
  go->SetActive(false);
  auto* rect = go->AddComponent<engine::ui::RectTransform>();
  go->AddComponent<engine::ui::GraphicRaycaster>();
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetSizeDelta({800, 600});
  rect->SetAnchoredPosition({0, 100});
  auto* in = go->AddComponent<TweenAnchorPosition>();
  in->SetBegin({0, -600});
  auto* out = go->AddComponent<TweenAnchorPosition>();
  out->SetEnd({0, -600});
  in->SetDuration(0.25f);
  out->SetDuration(0.25f);
  auto* panel = go->AddComponent<UIPlayerUpgrateMenu>();
  panel->SetTweens(in, out);
  go->SetActive(true);
  Step();
  // Home is y = 100 and the panel is 600 high, so it waits at 100 - 600 = -500. That is not the
  // -600 given to the tweens, which would be the result if the value were taken as a final
  // position.
  EXPECT_EQ(rect->AnchoredPosition(), (engine::Vector2{0, -500})) << "one height below its home";

  int shown = 0, hidden = 0;
  panel->Show([&] { ++shown; });
  // Input is off during both slides and on only once the panel has arrived, so a press cannot land
  // on a moving panel.
  EXPECT_FALSE(panel->InputEnabled());
  StepSeconds(0.25f);
  EXPECT_EQ(rect->AnchoredPosition(), (engine::Vector2{0, 100}));
  EXPECT_TRUE(panel->InputEnabled());
  EXPECT_EQ(shown, 1);
  panel->Hide([&] { ++hidden; });
  EXPECT_FALSE(panel->InputEnabled());
  StepSeconds(0.25f);
  EXPECT_EQ(rect->AnchoredPosition(), (engine::Vector2{0, -500}));
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(go->ActiveSelf()) << "it was active before the show, so it stays";
}

}  // namespace
}  // namespace game
