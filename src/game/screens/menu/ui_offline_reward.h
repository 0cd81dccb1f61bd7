// The offline reward popup, as a screen only: the banked amount on the collect button and
// twice that on the doubled offer, slid in over a faded background.
//   offlineReward->Show(bank, [next] { next(); });
// NOT BUILT: the offline coin bank behind it. So Collect closes the popup without paying
// (it logs that), and the doubled offer does nothing when pressed; the session controller
// can hold this popup, but the fixed session loop never shows it.
// Each show closes at most once.
// Does not do: banking, payment, rewarded videos.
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
  // The amounts (short form; the doubled one wraps in unsigned 32-bit), then the show; the
  // callback runs once the popup has hidden.
  void Show(std::uint32_t amount, std::function<void()> onHided);
  void Collect();
  void CollectX6() {}

  [[nodiscard]] std::uint32_t Coins() const { return coins; }
  [[nodiscard]] engine::ui::Button* ButtonCollect() const { return buttonCollect.Get(); }
  [[nodiscard]] engine::ui::Text* TextButtonCollect() const { return textButtonCollect.Get(); }
  [[nodiscard]] engine::ui::Text* TextButtonCollectX6() const { return textButtonCollectx6.Get(); }

  void Awake() override;
  void OnDestroy() override;
  // "buttonCollect", "textButtonCollect", "buttonCollectX6",
  // "textButtonCollectx6", and the faded unit's "tweenColor", "durationShow", "durationHide",
  // "tweens".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::ui::Button> buttonCollect;
  engine::Ref<engine::ui::Text> textButtonCollect;
  engine::Ref<engine::ui::Button> buttonCollectX6;
  engine::Ref<engine::ui::Text> textButtonCollectx6;
  std::uint32_t coins = 0;
};

}  // namespace game
