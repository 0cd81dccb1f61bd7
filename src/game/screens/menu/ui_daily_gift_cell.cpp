/*
 * Draws one calendar day by comparing it with the claim counter. Init stores the day and its look,
 * then sets pictures, caption style and badge; RefreshText reuses the stored pair, so a language
 * change cannot alter the look. PicturesFor makes the same picture choice without a cell, which
 * lets the popup load pictures ahead.
 */
#include "game/screens/menu/ui_daily_gift_cell.h"

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "foundation/localisation/lang.h"
#include "foundation/utils/format.h"
#include "game/progress/daily_gifts.h"
#include "game/screens/uint_extension.h"

namespace game {

std::shared_ptr<engine::Sprite> LoadGiftSprite(const std::string& path) {
  if (path.empty()) return nullptr;
  auto sprite = engine::AssetDatabase::Load<engine::Sprite>(path);
  if (!sprite) engine::Log::Warning("DailyGift: picture '" + path + "' is missing");
  return sprite;
}

namespace {
// With the counter at 9, day 8 is Claimed, day 9 is Today and day 10 is Future.
UIDailyGiftCell::Look LookOf(int day) {
  const int today = DailyGifts::DailyGiftDay();
  return day < today ? UIDailyGiftCell::Look::Claimed
                     : day == today ? UIDailyGiftCell::Look::Today : UIDailyGiftCell::Look::Future;
}
}  // namespace

// Claimed and future days share the simple background and differ only in their coins.
UIDailyGiftCell::Pictures UIDailyGiftCell::PicturesFor(int day) {
  const Look l = LookOf(day);
  DailyGiftConfig c = DailyGifts::GetConfigsByDay(day);
  return {l == Look::Today ? c.backToday : c.backSimple,
          l == Look::Claimed ? c.coinsClaimed : l == Look::Today ? c.coinsToday : c.coinsFuture};
}

void UIDailyGiftCell::Init(int day) {
  shownDay = day;
  look = LookOf(day);
  DailyGiftConfig c = DailyGifts::GetConfigsByDay(day);
  const Pictures pictures = PicturesFor(day);
  // A path that is empty or fails to load passes null on to SetSprite, so the picture of an
  // earlier day is not kept.
  if (auto* b = back.Get()) b->SetSprite(LoadGiftSprite(pictures.back));
  if (auto* i = coins.Get()) i->SetSprite(LoadGiftSprite(pictures.coins));
  if (auto* t = info.Get()) {
    t->SetColor(look == Look::Claimed ? colorClaimped : look == Look::Today ? colorToday : colorFuture);
    t->SetFontSize(look == Look::Claimed ? sizeFontClaimped : look == Look::Today ? sizeFontToday : sizeFontFuture);
  }
  if (auto* l = label.Get()) l->SetActive(look != Look::Claimed);
  // A claimed day leaves the old amount in place, since its badge was just switched off.
  if (auto* t = labelText.Get(); t && look != Look::Claimed) t->SetText(UintExtension::ToShortFormat(c.reward));
  RefreshText();
}

void UIDailyGiftCell::RefreshText() {
  auto* t = info.Get();
  // shownDay is -1 until Init has run, so an unfilled cell keeps its text.
  if (!t || shownDay < 0) return;
  const auto& lang = foundation::Lang::Instance();
  switch (look) {
    case Look::Claimed:
      t->SetText(lang.getWord(CLAIMED));
      break;
    case Look::Today:
      t->SetText(lang.getWord(TODAY));
      break;
    case Look::Future:
      // Days count from 0 but read from 1: day 9 is captioned with 10.
      t->SetText(foundation::Format(lang.getWord(DAY), static_cast<long long>(shownDay) + 1));
      break;
  }
}

void UIDailyGiftCell::Fields(engine::FieldVisitor& v) {
  v("back", back);
  v("coins", coins);
  v("info", info);
  v("label", label);
  v("labelText", labelText);
}

}  // namespace game
