#include "game/screens/menu/ui_daily_gift.h"

namespace game {

void UIDailyGift::Awake() {
  UIUnit<UnitResult>::Awake();
  if (auto* b = buttonCollect.Get()) b->OnClick().Subscribe(this, &UIDailyGift::Collect);
}

void UIDailyGift::OnDestroy() {
  if (auto* b = buttonCollect.Get()) b->OnClick().Unsubscribe(this, &UIDailyGift::Collect);
}

void UIDailyGift::Show(OnHided onHided) {
  shown = true;
  closing = false;
  UIUnit<UnitResult>::Show(std::move(onHided));
  Showed();
}

void UIDailyGift::Hide(std::shared_ptr<UnitResult> /*result*/) {
  if (!shown) return;
  shown = false;
  closing = true;
  UIUnit<UnitResult>::Hide(nullptr);
  Hided(nullptr);
}

void UIDailyGift::Collect() {
  if (!shown || closing) return;
  closing = true;
  SetInput(false);
  engine::StartCoroutine(this, HideLater());
}

engine::Routine UIDailyGift::HideLater() {
  co_await engine::WaitForSeconds(COLLECT_DELAY_SECONDS);
  Hide(nullptr);
}

void UIDailyGift::Fields(engine::FieldVisitor& v) {
  v("buttonCollect", buttonCollect);
  v("todayDate", todayDate);
  v("todayReward", todayReward);
  v("bigImage", bigImage);
}

}  // namespace game
