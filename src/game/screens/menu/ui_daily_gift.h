// The daily gift popup, as a screen only: it appears and vanishes at once (no slide),
// takes input as soon as it is shown, and a collect press closes it 0.7 seconds of game
// time later.
//   dailyGift->Show([next](std::shared_ptr<UnitResult>) { next(); });
// NOT BUILT: the gift calendar behind it (day counter, rewards per day, the claim). So
// Show fills nothing, Collect pays nothing, and there are no day cells; the session
// controller can hold this popup, but the fixed session loop never shows it.
// Each show closes at most once (a second collect press is ignored).
// Does not do: the calendar, day cells, payment.
#pragma once

#include <memory>

#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/framework/unit.h"

namespace game {

class UIDailyGift final : public UIUnit<UnitResult> {
  PINATA_TYPE(UIDailyGift)
 public:
  static constexpr float COLLECT_DELAY_SECONDS = 0.7f;

  void Show(OnHided onHided) override;
  // Input off, then at once the callback (null result) and deactivation.
  void Hide(std::shared_ptr<UnitResult> result) override;
  void Collect();

  [[nodiscard]] engine::ui::Button* ButtonCollect() const { return buttonCollect.Get(); }
  [[nodiscard]] bool Closing() const { return closing; }

  void Awake() override;
  void OnDestroy() override;
  // "buttonCollect", "todayDate", "todayReward" (Text), "bigImage" (Image).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Routine HideLater();

  engine::Ref<engine::ui::Button> buttonCollect;
  engine::Ref<engine::ui::Text> todayDate;
  engine::Ref<engine::ui::Text> todayReward;
  engine::Ref<engine::ui::Image> bigImage;
  bool shown = false;
  bool closing = false;
};

}  // namespace game
