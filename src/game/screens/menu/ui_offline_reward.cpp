/*
 * Offers the banked coins plainly or doubled after a video. Show only displays the amount; the
 * payment comes from OfflineReward when a collect goes through, and Hide follows it. Both routes
 * check the same shown and closing state, so whichever finishes first shuts out the other.
 */
#include "game/screens/menu/ui_offline_reward.h"

#include "ads/ads_manager_info.h"
#include "engine/core/log.h"
#include "game/progress/offline_reward.h"
#include "game/progress/player.h"
#include "game/screens/uint_extension.h"

namespace game {

void UIOfflineReward::Awake() {
  UIFadedUnit::Awake();
  if (auto* b = buttonCollect.Get()) b->OnClick().Subscribe(this, &UIOfflineReward::Collect);
  if (auto* b = buttonCollectX6.Get()) b->OnClick().Subscribe(this, &UIOfflineReward::CollectX6);
}

void UIOfflineReward::OnDestroy() {
  if (auto* b = buttonCollect.Get()) b->OnClick().Unsubscribe(this, &UIOfflineReward::Collect);
  if (auto* b = buttonCollectX6.Get()) b->OnClick().Unsubscribe(this, &UIOfflineReward::CollectX6);
}

void UIOfflineReward::Show(std::uint32_t amount, std::function<void()> onHided) {
  coins = amount;
  ++showCount;
  if (auto* t = textButtonCollect.Get()) t->SetText(UintExtension::ToShortFormat(coins));
  // What the doubled collect really pays: it stops at the largest amount instead of wrapping.
  if (auto* t = textButtonCollectx6.Get()) t->SetText(UintExtension::ToShortFormat(Player::DoublePayout(coins)));
  if (auto* b = buttonCollect.Get()) b->GetGameObject()->SetActive(true);
  // Adapts a callback without arguments to the unit's signature by dropping the result. An empty
  // callback is allowed.
  ShowFaded([done = std::move(onHided)](std::shared_ptr<UnitResult>) {
    if (done) done();
  });
}

void UIOfflineReward::Collect() {
  if (!Shown() || Closing()) return;
  // Pays what the bank returns now, not the coins field, which only records the amount shown.
  Player::AddCoins(OfflineReward::TakeOfflineReward());
  Hide(nullptr);
}

void UIOfflineReward::CollectX6() {
  if (!Shown() || Closing()) return;
  auto* ads = ads::AdsManagerInfo::Instance();
  if (!ads) {
    engine::Log::Info("Menu: no ads bridge, so no video for the doubled offline reward");
    return;
  }
  // The video can outlast the popup, so the callback keeps a Ref to look up again and the number
  // of the show it began in. If show 3 asks for a video, is collected plainly and show 4 opens,
  // the late completion compares 4 with 3 and pays nothing.
  engine::Ref<UIOfflineReward> self(this);
  std::uint32_t show = showCount;
  ads->PlayAdsVideo([self, show] {
    UIOfflineReward* popup = self.Get();
    // A completion after this show was collected (or after a later show began) pays nothing.
    if (!popup || popup->showCount != show || !popup->Shown() || popup->Closing()) return;
    Player::AddCoins(OfflineReward::TakeDoubledOfflineReward());
    // Comes after the payment and clears shown, so a repeated completion stops at the check above.
    popup->Hide(nullptr);
  });
}

void UIOfflineReward::Fields(engine::FieldVisitor& v) {
  UIFadedUnit::Fields(v);
  v("buttonCollect", buttonCollect);
  v("textButtonCollect", textButtonCollect);
  v("buttonCollectX6", buttonCollectX6);
  v("textButtonCollectx6", textButtonCollectx6);
}

}  // namespace game
