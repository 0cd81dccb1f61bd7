// One day of the daily gift calendar: its background, its coin picture, a caption
// ("Claimed", "Today" or "Day N") and an amount badge.
//   cell->Init(9);   // calendar day 9 (counted from 0), seen against DailyGifts::DailyGiftDay()
// Claimed days (before the claim counter) show the tier's plain background, the claimed
// coins, a light violet "Claimed" at 36 and no badge; today shows the today background and
// coins, a white "Today" at 40 and the amount; future days the plain background, the
// future coins, a white "Day N" (N = day + 1) at 36 and the amount, which carries the
// cycle's multiplier. Captions come from the phrase table, so RefreshText rewrites them
// in the language in force.
// Does not do: claim anything (UIDailyGift does).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class UIDailyGiftCell final : public engine::Behaviour {
  PINATA_TYPE(UIDailyGiftCell)
 public:
  enum class Look { Claimed, Today, Future };

  // Phrase keys; their English texts are "Claimed", "Today" and "Day {0}".
  static constexpr std::string_view CLAIMED = "CLAIMED";
  static constexpr std::string_view TODAY = "TODAY";
  static constexpr std::string_view DAY = "DAY {0}";
  static constexpr int sizeFontClaimped = 36;
  static constexpr int sizeFontToday = 40;
  static constexpr int sizeFontFuture = 36;
  static constexpr engine::Color colorClaimped{209.0f / 255.0f, 176.0f / 255.0f, 1.0f, 1.0f};
  static constexpr engine::Color colorToday{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr engine::Color colorFuture{1.0f, 1.0f, 1.0f, 1.0f};

  // Shows calendar day `day` (0 = the first gift ever).
  void Init(int day);
  // The back and coins pictures Init(day) puts up, as of now.
  struct Pictures {
    std::string back, coins;
  };
  [[nodiscard]] static Pictures PicturesFor(int day);
  // The caption of the day shown, in the language in force.
  void RefreshText();

  [[nodiscard]] int Day() const { return shownDay; }
  [[nodiscard]] Look CurrentLook() const { return look; }
  [[nodiscard]] engine::ui::Image* Back() const { return back.Get(); }
  [[nodiscard]] engine::ui::Image* Coins() const { return coins.Get(); }
  [[nodiscard]] engine::ui::Text* Info() const { return info.Get(); }
  [[nodiscard]] engine::GameObject* Label() const { return label.Get(); }
  [[nodiscard]] engine::ui::Text* LabelText() const { return labelText.Get(); }

  // "back", "coins" (Image), "info" (Text), "label" (object), "labelText" (Text).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::ui::Image> back;
  engine::Ref<engine::ui::Image> coins;
  engine::Ref<engine::ui::Text> info;
  engine::Ref<engine::GameObject> label;
  engine::Ref<engine::ui::Text> labelText;
  int shownDay = -1;
  Look look = Look::Future;
};

// The sprite at `path` under assets/, or null: an empty path quietly, a missing file with
// one warning naming it.
[[nodiscard]] std::shared_ptr<engine::Sprite> LoadGiftSprite(const std::string& path);

}  // namespace game
