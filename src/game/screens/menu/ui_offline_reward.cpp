#include "game/screens/menu/ui_offline_reward.h"

#include "engine/core/log.h"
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
  if (auto* t = textButtonCollect.Get()) t->SetText(UintExtension::ToShortFormat(coins));
  if (auto* t = textButtonCollectx6.Get()) t->SetText(UintExtension::ToShortFormat(coins * 2u));
  if (auto* b = buttonCollect.Get()) b->GetGameObject()->SetActive(true);
  ShowFaded([done = std::move(onHided)](std::shared_ptr<UnitResult>) {
    if (done) done();
  });
}

void UIOfflineReward::Collect() {
  if (!Shown() || Closing()) return;
  engine::Log::Warning("Menu: there is no offline coin bank yet; the offline reward closes without paying");
  Hide(nullptr);
}

void UIOfflineReward::Fields(engine::FieldVisitor& v) {
  UIFadedUnit::Fields(v);
  v("buttonCollect", buttonCollect);
  v("textButtonCollect", textButtonCollect);
  v("buttonCollectX6", buttonCollectX6);
  v("textButtonCollectx6", textButtonCollectx6);
}

}  // namespace game
