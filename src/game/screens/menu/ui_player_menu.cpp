/*
 * Runs the menu's frame around its panels: safe-area anchors, the coin balance, and the close and
 * settings buttons. Awake computes the anchors and connects the events, and OnDestroy disconnects
 * them. Closing goes through the faded unit's Hide, while settings are only announced through an
 * event held in the current runtime's module state.
 */
#include "game/screens/menu/ui_player_menu.h"

#include "ads/ads_manager_info.h"
#include "engine/core/runtime.h"
#include "game/progress/player.h"
#include "game/screens/safe_offset.h"
#include "game/screens/uint_extension.h"

namespace game {
namespace {

struct PlayerMenuState {
  engine::Event<> onSettingsClick;
};

// Without a bridge (tests, a scene without ads) there is simply no interstitial.
void RequestInterstitial() {
  if (auto* ads = ads::AdsManagerInfo::Instance()) ads->AddInsertScreenAds([] {});
}

}  // namespace

engine::Event<>& UIPlayerMenu::OnSettingsClick() {
  return engine::Runtime::Current().Module<PlayerMenuState>().onSettingsClick;
}

void UIPlayerMenu::Awake() {
  UIFadedUnit::Awake();
  if (auto* top = topPanel.Get()) {
    engine::Vector2 max = top->AnchorMax();
    // Both positions are worked out from the untouched anchor. If its y is 1.0 and the offsets are
    // 0.05 and 0.15, the saved values are 0.95 and 0.85.
    saveTopOffset = {max.x, max.y - SafeOffset::Top()};
    saveTopWithBannerOffset = {max.x, max.y - SafeOffset::TopWithBanner()};
    top->SetAnchorMax(saveTopOffset);
  }
  if (auto* bottom = bottomPanel.Get()) {
    engine::Vector2 min = bottom->AnchorMin();
    bottom->SetAnchorMin({min.x, min.y + SafeOffset::Bottom()});
  }
  if (auto* b = buttonClose.Get()) b->OnClick().Subscribe(this, &UIPlayerMenu::OnClickClose);
  if (auto* b = buttonSettings.Get()) b->OnClick().Subscribe(this, &UIPlayerMenu::OnClickSettings);
  // The event reports later changes only, so the starting balance is written by hand.
  RefreshCoinText();
  Player::OnChangeCoins().Subscribe(this, &UIPlayerMenu::RefreshCoinText);
  subscribed = true;
}

void UIPlayerMenu::OnDestroy() {
  if (auto* b = buttonClose.Get()) b->OnClick().Unsubscribe(this, &UIPlayerMenu::OnClickClose);
  if (auto* b = buttonSettings.Get()) b->OnClick().Unsubscribe(this, &UIPlayerMenu::OnClickSettings);
  // The flag covers a destroy without a preceding Awake, when nothing was subscribed.
  if (subscribed) Player::OnChangeCoins().Unsubscribe(this, &UIPlayerMenu::RefreshCoinText);
  subscribed = false;
}

void UIPlayerMenu::Show(OnHided onHided) {
  RequestInterstitial();
  ShowFaded(std::move(onHided));
}

void UIPlayerMenu::OnClickClose() { Hide(nullptr); }

// The menu stays open here; the listener decides what to do with the event.
void UIPlayerMenu::OnClickSettings() {
  RequestInterstitial();
  OnSettingsClick().Raise();
}

void UIPlayerMenu::RefreshCoinText() {
  if (auto* t = textCoins.Get()) t->SetText(UintExtension::ToShortFormat(Player::Coins()));
}

// Assigns a saved position instead of subtracting an offset, so repeated calls do not push the bar
// further down. Awake must have run first, as the saved values are zero until then.
void UIPlayerMenu::SetBannerOffset() {
  if (auto* top = topPanel.Get()) top->SetAnchorMax(saveTopWithBannerOffset);
}

void UIPlayerMenu::SetOffset() {
  if (auto* top = topPanel.Get()) top->SetAnchorMax(saveTopOffset);
}

void UIPlayerMenu::Fields(engine::FieldVisitor& v) {
  UIFadedUnit::Fields(v);
  v("topPanel", topPanel);
  v("bottomPanel", bottomPanel);
  v("buttonClose", buttonClose);
  v("buttonSettings", buttonSettings);
  v("textCoins", textCoins);
}

}  // namespace game
