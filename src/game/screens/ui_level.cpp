/*
 * Turns the values pushed in during a round into texts, a bar fill and a short pulse. Awake
 * derives two positions for the body's upper anchor from the one it starts with, and SetOffset and
 * SetBannerOffset then just switch between them, so repeated switching never adds up. Coins starts
 * the pulse that Update plays out frame by frame. A missing reference skips its own part and
 * leaves the rest working.
 */
#include "game/screens/ui_level.h"

#include <cmath>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "foundation/localisation/lang.h"
#include "foundation/localisation/language.h"
#include "game/progress/player.h"
#include "game/screens/safe_offset.h"
#include "game/screens/ui_level_result.h"
#include "game/screens/uint_extension.h"

namespace game {

void UILevel::Awake() {
  UITweensUnit<UnitResult>::Awake();
  foundation::LanguageChoice::OnChanged().Subscribe(this, &UILevel::RefreshLevel);
  subscribed = true;
  // The counters change in frames of play: their glyphs are made before.
  if (auto* t = textCoins.Get()) t->PrepareGlyphs(UintExtension::kShortFormatCharacters);
  if (auto* t = textAmmo.Get()) t->PrepareGlyphs("0123456789");
  auto* b = body.Get();
  if (!b) return;
  engine::Vector2 upper = b->AnchorMax();
  // With a play area 2000 pixels high, 100 of them hidden, an anchor of 1 becomes 0.95 here and
  // 0.85 with the banner, (100 + 200) / 2000 being 0.15.
  saveTopOffset = {upper.x, upper.y - SafeOffset::Top()};
  saveTopWithBannerOffset = {upper.x, upper.y - SafeOffset::TopWithBanner()};
  b->SetAnchorMax(saveTopOffset);
}

void UILevel::OnDestroy() {
  if (subscribed) foundation::LanguageChoice::OnChanged().Unsubscribe(this, &UILevel::RefreshLevel);
  subscribed = false;
}

void UILevel::Show(OnHided onHided) {
  RefreshLevel();
  // Forgets the last round's count; otherwise a new round starting with fewer shells would pass
  // for a shot and hide the hint at once.
  shownAmmo.reset();
  if (auto* t = tapHint.Get()) t->GetGameObject()->SetActive(true);
  UITweensUnit<UnitResult>::Show(std::move(onHided));
}

void UILevel::RefreshLevel() {
  if (auto* t = textLevel.Get())
    t->SetText(foundation::Lang::Instance().getWord("LEVEL") + " " + std::to_string(Player::Level() + 1));
}

void UILevel::Coins(std::uint32_t value) {
  if (auto* t = textCoins.Get()) t->SetText(UintExtension::ToShortFormat(value));
  // Only a rise pulses, so a reset to 0 stays still; a rise during a pulse starts it over.
  if (value > shownCoins) pulseLeft = PULSE_SECONDS;
  shownCoins = value;
}

void UILevel::Ammo(std::uint32_t value) {
  if (auto* t = textAmmo.Get()) t->SetText(std::to_string(value));
  // The first shot of the round: the hint has done its work.
  if (shownAmmo && value < *shownAmmo)
    if (auto* t = tapHint.Get()) t->GetGameObject()->SetActive(false);
  shownAmmo = value;
}

void UILevel::Update() {
  auto* pill = coinsPill.Get();
  if (!pill || pulseLeft <= 0.0f) return;
  // Stopping at exactly 0 makes the last frame's sine practically 0, so the pill ends at its
  // normal size.
  pulseLeft = std::max(0.0f, pulseLeft - engine::Time::DeltaTime());
  // Half a sine wave: with 0.125 of 0.25 seconds left the sine is 1 and the scale peaks at 1.2.
  float s = 1.0f + (PULSE_SCALE - 1.0f) * std::sin(3.14159265f * (1.0f - pulseLeft / PULSE_SECONDS));
  pill->GetTransform()->SetLocalScale({s, s, 1.0f});
}

// Does not redraw the bar, so it has to come before the HealthPinata call that should use it.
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
  v("textLevel", textLevel);
  v("tapHint", tapHint);
  v("coinsPill", coinsPill);
}

}  // namespace game
