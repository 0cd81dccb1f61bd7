// The daily gift popup: "Day N" and today's amount with its large picture on top, the
// current cycle of the calendar below (one cell per day), and a collect button. It
// appears and vanishes at once (no slide) and takes input as soon as it is shown.
//   if (DailyGifts::IsGiftAvailable()) dailyGift->Show([next](std::shared_ptr<UnitResult>) { next(); });
// Filling: d = the claim counter, N = the calendar's days; the header reads Day d + 1 (it
// keeps counting past the cycle: Day 8 opens the second week) and the cells show the
// days c x N ... c x N + N - 1 of the cycle c = d div N, each with that cycle's amounts.
// Cells beyond N are hidden; a popup with fewer cells than days shows the days it can
// and logs once. Collecting pays at once (DailyGifts::TakeGift) and closes the popup 0.7
// seconds of game time later, on the picture it had (the cells are not redrawn). Each
// show closes at most once: a second collect press is ignored, so a day is paid once.
// Texts follow the language in force, also while the popup is open; the fixed ones are
// LocalizedText labels.
// Does not do: decide whether a gift is due (Game::ShowDailyGift asks first).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/screens/framework/unit.h"
#include "game/screens/menu/ui_daily_gift_cell.h"

namespace game {

class UIDailyGift final : public UIUnit<UnitResult> {
  PINATA_TYPE(UIDailyGift)
 public:
  static constexpr float COLLECT_DELAY_SECONDS = 0.7f;

  void Show(OnHided onHided) override;
  // Loads the pictures the next Show puts up into the asset cache, so that showing decodes
  // nothing; the session asks for it with the scene when a gift is due.
  void LoadPictures() const;
  // Input off, then at once the callback (null result) and deactivation.
  void Hide(std::shared_ptr<UnitResult> result) override;
  void Collect();
  // Header and cell captions in the language in force.
  void RefreshTexts();

  [[nodiscard]] engine::ui::Button* ButtonCollect() const { return buttonCollect.Get(); }
  [[nodiscard]] engine::ui::Text* TodayDate() const { return todayDate.Get(); }
  [[nodiscard]] engine::ui::Text* TodayReward() const { return todayReward.Get(); }
  [[nodiscard]] engine::ui::Image* BigImage() const { return bigImage.Get(); }
  [[nodiscard]] const std::vector<engine::Ref<UIDailyGiftCell>>& DayCells() const { return dayCells; }
  [[nodiscard]] bool Shown() const { return shown; }
  [[nodiscard]] bool Closing() const { return closing; }

  void Awake() override;
  void OnDestroy() override;
  // "buttonCollect", "todayDate", "todayReward" (Text), "bigImage" (Image), "dayCells"
  // (UIDailyGiftCell, in day order).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Routine HideLater();

  engine::Ref<engine::ui::Button> buttonCollect;
  engine::Ref<engine::ui::Text> todayDate;
  engine::Ref<engine::ui::Text> todayReward;
  engine::Ref<engine::ui::Image> bigImage;
  std::vector<engine::Ref<UIDailyGiftCell>> dayCells;
  long long headerDay = 0;  // the claim number in the header, from 1; 0 before the first show
  bool shown = false;
  bool closing = false;
  bool subscribed = false;
  bool warnedCells = false;
};

}  // namespace game
