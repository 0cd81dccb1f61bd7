#include "game/screens/ui_level_result.h"

#include <memory>

#include "ads/ads_manager_info.h"
#include "ads/advertising_limiter.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "game/progress/player.h"
#include "game/screens/uint_extension.h"

namespace game {

void UILevelResult::Awake() {
  UITweensUnit<LevelResult>::Awake();
  if (auto* b = buttonCollect.Get()) b->OnClick().Subscribe(this, &UILevelResult::Collect);
  if (auto* b = buttonCollectX2.Get()) b->OnClick().Subscribe(this, &UILevelResult::CollectX2);
  foundation::LanguageChoice::OnChanged().Subscribe(this, &UILevelResult::RefreshHeadline);
  subscribed = true;
}

void UILevelResult::OnDestroy() {
  if (auto* b = buttonCollect.Get()) b->OnClick().Unsubscribe(this, &UILevelResult::Collect);
  if (auto* b = buttonCollectX2.Get()) b->OnClick().Unsubscribe(this, &UILevelResult::CollectX2);
  if (subscribed) foundation::LanguageChoice::OnChanged().Unsubscribe(this, &UILevelResult::RefreshHeadline);
  subscribed = false;
}

void UILevelResult::Show(std::uint32_t coins, bool roundWon, OnHided onHided) {
  won = roundWon;
  RefreshHeadline();
  ShowCoins(coins, std::move(onHided));
}

void UILevelResult::RefreshHeadline() {
  auto* t = textHeadline.Get();
  if (!t) return;
  t->GetGameObject()->SetActive(won.has_value());
  if (!won) return;
  t->SetText(foundation::Lang::Instance().getWord(*won ? "LEVEL CLEARED" : "IT GOT AWAY"));
  t->SetColor(engine::Color::FromHex(*won ? "#ffd23f" : "#ff8cc6"));
}

void UILevelResult::Show(std::uint32_t coins, OnHided onHided) {
  won.reset();
  RefreshHeadline();
  ShowCoins(coins, std::move(onHided));
}

void UILevelResult::ShowCoins(std::uint32_t coins, OnHided onHided) {
  // Without a bridge (tests, a scene without ads) there is simply no interstitial.
  if (auto* ads = ads::AdsManagerInfo::Instance()) ads->AddInsertScreenAds([] {});
  std::string shown = UintExtension::ToShortFormat(coins);
  if (auto* t = textCoins.Get()) t->SetText(shown);
  if (auto* t = textButtonCollect.Get()) t->SetText(shown);
  // The amount the doubled payout really adds (it stops at the largest balance instead of
  // wrapping), so the button never promises less, or other, than what is paid.
  if (auto* t = textButtonCollectX2.Get()) t->SetText(UintExtension::ToShortFormat(Player::DoublePayout(coins)));
  if (auto* b = buttonCollect.Get()) b->GetGameObject()->SetActive(true);
  closing = false;
  ++showCount;
  UITweensUnit<LevelResult>::Show(std::move(onHided));
}

void UILevelResult::Collect() {
  if (closing) return;
  ads::AdvertisingLimiter::RenewInterstitialSlot();
  Close(false);
}

void UILevelResult::CollectX2() {
  if (closing) return;
  auto* ads = ads::AdsManagerInfo::Instance();
  if (!ads) return;  // no video can be shown: the screen stays as it is
  engine::Ref<UILevelResult> self(this);
  std::uint32_t show = showCount;
  ads->PlayAdsVideo([self, show] {
    UILevelResult* screen = self.Get();
    // A completion that arrives after this show was collected (or after a later show
    // began) must not pay again.
    if (!screen || screen->showCount != show || screen->closing) return;
    screen->Close(true);
  });
}

void UILevelResult::Close(bool x2) {
  closing = true;
  auto result = std::make_shared<LevelResult>();
  result->X2 = x2;
  Hide(std::move(result));
}

void UILevelResult::Fields(engine::FieldVisitor& v) {
  UITweensUnit<LevelResult>::Fields(v);
  v("buttonCollect", buttonCollect);
  v("buttonCollectX2", buttonCollectX2);
  v("textCoins", textCoins);
  v("textButtonCollect", textButtonCollect);
  v("textButtonCollectX2", textButtonCollectX2);
  v("textHeadline", textHeadline);
}

}  // namespace game
