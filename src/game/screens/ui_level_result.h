// The result screen of a round: the coins earned, a plain collect button and a doubled
// collect behind a rewarded video.
//   uiLevelResult->Show(Player::GetResultCoins(result.Coins), [](std::shared_ptr<UILevelResult::Result> r) {
//     Pay(r && r->X2);
//   });
// Showing requests an interstitial (not waited for). The doubled collect hides the screen
// only when the ads bridge reports a completed video; a failed or skipped video leaves
// the screen open with its input on. Each show closes at most once: after one collect, a
// second press or a late video completion is ignored, so a level is never paid twice.
// Does not do: paying (the caller adds the coins), fixed captions (the labeller sets them).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/screens/framework/unit.h"

namespace game {

// What the result screen reports: whether the player earned the doubled payout.
struct LevelResult : UnitResult {
  bool X2 = false;
};

class UILevelResult final : public UITweensUnit<LevelResult> {
  PINATA_TYPE(UILevelResult)
 public:
  // `coins` already includes the bonus-coins upgrade. The headline above the earned
  // amount says whether the level was cleared or the pinata got away (none without `won`).
  void Show(std::uint32_t coins, OnHided onHided);
  void Show(std::uint32_t coins, bool won, OnHided onHided);
  // Button actions.
  void Collect();
  void CollectX2();

  // True from a collect until the next show.
  [[nodiscard]] bool Closing() const { return closing; }
  [[nodiscard]] engine::ui::Button* ButtonCollect() const { return buttonCollect.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonCollectX2() const { return buttonCollectX2.Get(); }
  [[nodiscard]] engine::ui::Text* TextCoins() const { return textCoins.Get(); }
  [[nodiscard]] engine::ui::Text* TextButtonCollect() const { return textButtonCollect.Get(); }
  [[nodiscard]] engine::ui::Text* TextButtonCollectX2() const { return textButtonCollectX2.Get(); }
  [[nodiscard]] engine::ui::Text* TextHeadline() const { return textHeadline.Get(); }

  // The tweened unit's creation hook, then the buttons are connected.
  void Awake() override;
  void OnDestroy() override;
  // "buttonCollect", "buttonCollectX2" (Button), "textCoins", "textButtonCollect",
  // "textButtonCollectX2", "textHeadline" (Text), and the tweened unit's fields.
  void Fields(engine::FieldVisitor& v) override;

 private:
  using UITweensUnit<LevelResult>::Show;
  void Close(bool x2);

  engine::Ref<engine::ui::Button> buttonCollect;
  engine::Ref<engine::ui::Button> buttonCollectX2;
  engine::Ref<engine::ui::Text> textCoins;
  engine::Ref<engine::ui::Text> textButtonCollect;
  engine::Ref<engine::ui::Text> textButtonCollectX2;
  engine::Ref<engine::ui::Text> textHeadline;
  void RefreshHeadline();
  void ShowCoins(std::uint32_t coins, OnHided onHided);
  std::optional<bool> won;  // the round's outcome, for the headline
  bool subscribed = false;
  bool closing = false;
  std::uint32_t showCount = 0;  // a video callback belongs to the show it was asked in
};

}  // namespace game
