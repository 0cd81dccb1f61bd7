// The player menu between two levels: the coin balance and a settings button at the top,
// tabbed panels in the middle (weapon shop, player upgrades), and a button that closes the
// menu, which starts the next level.
//   menu->Show([next](std::shared_ptr<UnitResult>) { next(); });   // the menu half
//   UIPlayerMenu::OnSettingsClick().Subscribe(this, &ScenePlayer::OpenSettings);
// Showing requests an interstitial (not waited for), slides the menu in and fades its
// background forward over durationShow; hiding slides it out, fades back over
// durationHide, and when the slides end runs the callback. A close while the menu is
// still sliding in hides it all the same. Each show closes at most once: a second close
// before the next show is ignored, so one menu never starts two levels.
// At creation the top bar's upper anchor moves below the notch and the bottom bar's lower
// anchor above the rounded corners (SafeOffset), once.
// Does not do: the shop or upgrades themselves (ListGuns, PlayerUpgrade), opening the
// settings popup (whoever listens to OnSettingsClick does).
#pragma once

#include <memory>

#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/menu/ui_faded_unit.h"

namespace game {

class UIPlayerMenu final : public UIFadedUnit {
  PINATA_TYPE(UIPlayerMenu)
 public:
  // Raised when the settings button is pressed.
  [[nodiscard]] static engine::Event<>& OnSettingsClick();

  void Show(OnHided onHided) override;
  void OnClickClose();
  void OnClickSettings();
  // textCoins := the short form of Player::Coins.
  void RefreshCoinText();
  // The top bar's upper anchor below a banner, or back below the notch only.
  void SetBannerOffset();
  void SetOffset();

  [[nodiscard]] engine::Vector2 SaveTopOffset() const { return saveTopOffset; }
  [[nodiscard]] engine::Vector2 SaveTopWithBannerOffset() const { return saveTopWithBannerOffset; }
  [[nodiscard]] engine::ui::Button* ButtonClose() const { return buttonClose.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonSettings() const { return buttonSettings.Get(); }
  [[nodiscard]] engine::ui::Text* TextCoins() const { return textCoins.Get(); }
  [[nodiscard]] engine::ui::RectTransform* TopPanel() const { return topPanel.Get(); }
  [[nodiscard]] engine::ui::RectTransform* BottomPanel() const { return bottomPanel.Get(); }

  // The tweened unit's creation hook, the safe-area corrections, the buttons and the balance.
  void Awake() override;
  void OnDestroy() override;
  // "topPanel", "bottomPanel", "buttonClose", "buttonSettings", "textCoins", and the faded
  // unit's "tweenColor", "durationShow", "durationHide", "tweens".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::ui::RectTransform> topPanel;
  engine::Ref<engine::ui::RectTransform> bottomPanel;
  engine::Ref<engine::ui::Button> buttonClose;
  engine::Ref<engine::ui::Button> buttonSettings;
  engine::Ref<engine::ui::Text> textCoins;
  engine::Vector2 saveTopOffset{};
  engine::Vector2 saveTopWithBannerOffset{};
  bool subscribed = false;
};

}  // namespace game
