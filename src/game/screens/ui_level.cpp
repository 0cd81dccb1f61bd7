#include "game/screens/ui_level.h"

#include <string>

#include "engine/core/registry.h"
#include "game/screens/safe_offset.h"
#include "game/screens/ui_level_result.h"
#include "game/screens/uint_extension.h"

namespace game {

void UILevel::Awake() {
  UITweensUnit<UnitResult>::Awake();
  auto* b = body.Get();
  if (!b) return;
  engine::Vector2 upper = b->AnchorMax();
  saveTopOffset = {upper.x, upper.y - SafeOffset::Top()};
  saveTopWithBannerOffset = {upper.x, upper.y - SafeOffset::TopWithBanner()};
  b->SetAnchorMax(saveTopOffset);
}

void UILevel::Coins(std::uint32_t value) {
  if (auto* t = textCoins.Get()) t->SetText(UintExtension::ToShortFormat(value));
}

void UILevel::Ammo(std::uint32_t value) {
  if (auto* t = textAmmo.Get()) t->SetText(std::to_string(value));
}

void UILevel::MaxHealthPinata(float value) { maxHealthPinata = value; }

void UILevel::HealthPinata(float value) {
  auto* bar = imageHealth.Get();
  if (!bar) return;
  // A pinata of no health is broken from the start; 1 - 0/0 would leave the bar NaN.
  float fill = maxHealthPinata > 0.0f ? 1.0f - value / maxHealthPinata : 1.0f;
  bar->SetFillAmount(fill);
}

void UILevel::SetBannerOffset() {
  if (auto* b = body.Get()) b->SetAnchorMax(saveTopWithBannerOffset);
}

void UILevel::SetOffset() {
  if (auto* b = body.Get()) b->SetAnchorMax(saveTopOffset);
}

void UILevel::Fields(engine::FieldVisitor& v) {
  UITweensUnit<UnitResult>::Fields(v);
  v("body", body);
  v("imageHealth", imageHealth);
  v("textAmmo", textAmmo);
  v("textCoins", textCoins);
}

}  // namespace game
