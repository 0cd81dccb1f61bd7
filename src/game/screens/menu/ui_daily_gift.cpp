/*
 * Fills and closes the daily gift popup from the claim counter. Show works out the cycle and hands
 * one calendar day to each cell, and RefreshTexts can later rewrite the captions from stored
 * values. Collect pays and starts the delayed Hide. The flags shown and closing are shared by
 * these steps and keep one show from paying or closing twice.
 */
#include "game/screens/menu/ui_daily_gift.h"

#include <algorithm>

#include "engine/core/log.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "foundation/utils/format.h"
#include "game/progress/daily_gifts.h"
#include "game/screens/uint_extension.h"

namespace game {

void UIDailyGift::Awake() {
  UIUnit<UnitResult>::Awake();
  if (auto* b = buttonCollect.Get()) b->OnClick().Subscribe(this, &UIDailyGift::Collect);
  foundation::LanguageChoice::OnChanged().Subscribe(this, &UIDailyGift::RefreshTexts);
  subscribed = true;
}

void UIDailyGift::OnDestroy() {
  if (auto* b = buttonCollect.Get()) b->OnClick().Unsubscribe(this, &UIDailyGift::Collect);
  if (subscribed) foundation::LanguageChoice::OnChanged().Unsubscribe(this, &UIDailyGift::RefreshTexts);
  subscribed = false;
}

// Fills everything before Showed() runs, so input is not announced over a half-filled popup. The
// calendar length must not be zero, since the day is divided by it. With d = 9 and n = 7, the
// header number is 10, first is 7 and the cells get days 7 to 13.
void UIDailyGift::Show(OnHided onHided) {
  shown = true;
  closing = false;
  UIUnit<UnitResult>::Show(std::move(onHided));
  const int d = DailyGifts::DailyGiftDay();
  const int n = DailyGifts::NumberDays();
  headerDay = static_cast<long long>(d) + 1;
  DailyGiftConfig today = DailyGifts::GetConfigsByDay(d);
  if (auto* t = todayReward.Get()) t->SetText(UintExtension::ToShortFormat(today.reward));
  if (auto* i = bigImage.Get()) {
    i->SetSprite(LoadGiftSprite(today.bigCoins));
    // Only a loaded picture has a native size to take.
    if (i->GetSprite()) i->SetNativeSize();
  }
  // The cycle starts at a multiple of the calendar's length, whatever the number of cells.
  const int first = d / n * n;
  if (static_cast<int>(dayCells.size()) < n && !warnedCells) {
    warnedCells = true;
    engine::Log::Warning("DailyGift: " + std::to_string(dayCells.size()) + " day cells for a calendar of " +
                         std::to_string(n) + " days; the last days are not shown");
  }
  for (std::size_t i = 0; i < dayCells.size(); ++i) {
    UIDailyGiftCell* cell = dayCells[i].Get();
    if (!cell) continue;
    bool used = static_cast<int>(i) < n;
    cell->GetGameObject()->SetActive(used);
    if (used) cell->Init(first + static_cast<int>(i));
  }
  RefreshTexts();
  Showed();
}

// Mirrors the picture choices of Show, so a change to one must be made in both. The choice depends
// on the claim counter at the time of the call.
void UIDailyGift::LoadPictures() const {
  const int d = DailyGifts::DailyGiftDay();
  const int n = DailyGifts::NumberDays();
  (void)LoadGiftSprite(DailyGifts::GetConfigsByDay(d).bigCoins);
  const int first = d / n * n;
  for (int i = 0; i < n && i < static_cast<int>(dayCells.size()); ++i) {
    UIDailyGiftCell::Pictures p = UIDailyGiftCell::PicturesFor(first + i);
    (void)LoadGiftSprite(p.back);
    (void)LoadGiftSprite(p.coins);
  }
}

void UIDailyGift::RefreshTexts() {
  const auto& lang = foundation::Lang::Instance();
  // The language can change before the first show, when there is no day to write yet.
  if (headerDay == 0) return;  // never filled
  if (auto* t = todayDate.Get()) t->SetText(foundation::Format(lang.getWord(UIDailyGiftCell::DAY), headerDay));
  for (auto& ref : dayCells)
    if (auto* cell = ref.Get()) cell->RefreshText();
}

void UIDailyGift::Hide(std::shared_ptr<UnitResult> /*result*/) {
  // Tests shown alone, because Collect has already set closing by the time its delayed Hide
  // arrives.
  if (!shown) return;
  shown = false;
  closing = true;
  UIUnit<UnitResult>::Hide(nullptr);
  Hided(nullptr);
}

void UIDailyGift::Collect() {
  if (!shown || closing) return;
  // Set before paying, so another press during the delay returns at the check above. shown stays
  // true until Hide.
  closing = true;
  SetInput(false);
  DailyGifts::TakeGift();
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
  v("dayCells", dayCells);
}

}  // namespace game
