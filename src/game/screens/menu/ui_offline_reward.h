// The offline reward popup: the bank on the collect button and twice the bank on the
// doubled offer, slid in over a faded background.
//   offlineReward->Show(OfflineReward::OfflineCoinsBank(), [next] { next(); });
// Collect pays the bank as it is at the press (OfflineReward::TakeOfflineReward) and
// closes. The doubled offer plays a rewarded video through the ads bridge: a video
// watched to the end pays twice the bank (taking it; the sum stops at 4294967295, as the
// button shows) and closes; a video closed early pays nothing and leaves the popup open
// with both buttons working. Each show closes at most once, so a late video completion
// after a plain collect pays nothing. Fixed captions are LocalizedText labels.
// Does not do: decide whether to show (Game::ShowOfflineRewardPopUp looks at the bank).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/screens/menu/ui_faded_unit.h"

namespace game {

class UIOfflineReward final : public UIFadedUnit {
  PINATA_TYPE(UIOfflineReward)
 public:
  using UIFadedUnit::Show;
  // The amounts (short form), then the show; the callback runs once the popup has hidden.
  void Show(std::uint32_t amount, std::function<void()> onHided);
  void Collect();
  void CollectX6();

  [[nodiscard]] std::uint32_t Coins() const { return coins; }
  [[nodiscard]] engine::ui::Button* ButtonCollect() const { return buttonCollect.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonCollectX6() const { return buttonCollectX6.Get(); }
  [[nodiscard]] engine::ui::Text* TextButtonCollect() const { return textButtonCollect.Get(); }
  [[nodiscard]] engine::ui::Text* TextButtonCollectX6() const { return textButtonCollectx6.Get(); }

  void Awake() override;
  void OnDestroy() override;
  // "buttonCollect", "textButtonCollect", "buttonCollectX6", "textButtonCollectx6", and
  // the faded unit's "tweenColor", "durationShow", "durationHide", "tweens".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::ui::Button> buttonCollect;
  engine::Ref<engine::ui::Text> textButtonCollect;
  engine::Ref<engine::ui::Button> buttonCollectX6;
  engine::Ref<engine::ui::Text> textButtonCollectx6;
  std::uint32_t coins = 0;
  std::uint32_t showCount = 0;  // a video callback belongs to the show it was asked in
};

}  // namespace game
