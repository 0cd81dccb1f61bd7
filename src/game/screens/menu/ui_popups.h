// The three small popups: the rate request, the social offer (follow a link for coins)
// and the no-internet notice. Each slides in over a faded background.
//   rateUs->Show(0, [](std::shared_ptr<RateUsResult> r) { if (r && r->rate) OpenStorePage(); });
//   social->Show("https://...", 150, [next] { next(); });
//   UINoInternet::Show();   // the notice created last; hidden until then
// Rate and Close answer the rate request (rate true or false). Subscribe pays the reward,
// reports the visit to the promo service (Opened, "periodical_show") and opens the
// address in the browser when the system reports a network (a default route); without one
// it pays nothing and shows the no-internet notice; either way the offer closes. Closing
// the offer reports Skipped. Fixed captions are LocalizedText labels.
// Does not do: decide when to offer them (the session controller does).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/screens/menu/ui_faded_unit.h"

namespace game {

// What the rate request reports: whether the player chose to rate.
struct RateUsResult : UnitResult {
  bool rate = false;
};

class UIRateUs final : public UIFadedUnitOf<RateUsResult> {
  PINATA_TYPE(UIRateUs)
 public:
  using UIFadedUnitOf<RateUsResult>::Show;
  // `coins` is not used.
  void Show(std::uint32_t coins, OnHided result);
  void Rate();
  void Close();

  [[nodiscard]] engine::ui::Button* ButtonRate() const { return buttonRate.Get(); }
  [[nodiscard]] engine::ui::Button* ButtonClose() const { return buttonClose.Get(); }

  void Awake() override;
  void OnDestroy() override;
  // "buttonRate", "buttonClose", and the faded unit's fields.
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Answer(bool rate);

  engine::Ref<engine::ui::Button> buttonRate;
  engine::Ref<engine::ui::Button> buttonClose;
};

class UISocialPopUp final : public UIFadedUnit {
  PINATA_TYPE(UISocialPopUp)
 public:
  using UIFadedUnit::Show;
  // textCoins := "+" and the reward in plain digits.
  void Show(const std::string& link, std::uint32_t reward, std::function<void()> onHided);
  void Subscribe();
  void ClosePopUp();

  [[nodiscard]] const std::string& UrlLink() const { return urlLink; }
  [[nodiscard]] std::uint32_t Coins() const { return coins; }
  [[nodiscard]] engine::ui::Button* ButtonSubscribe() const { return buttonSubscribe.Get(); }
  [[nodiscard]] engine::ui::Button* CloseButton() const { return closeBottun.Get(); }
  [[nodiscard]] engine::ui::Text* TextCoins() const { return textCoins.Get(); }

  void Awake() override;
  void OnDestroy() override;
  // "buttonSubscribe", "textCoins", "closeBottun", and the faded unit's fields.
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<engine::ui::Button> buttonSubscribe;
  engine::Ref<engine::ui::Text> textCoins;
  engine::Ref<engine::ui::Button> closeBottun;
  std::uint32_t coins = 0;
  std::string urlLink;
};

class UINoInternet final : public UIFadedUnit {
  PINATA_TYPE(UINoInternet)
 public:
  // Shows the notice created last; `onHided` (may be empty) runs when it has hidden.
  // Without a notice in the scene it logs and runs `onHided` at once.
  static void Show(std::function<void()> onHided = {});
  [[nodiscard]] static UINoInternet* Instance();

  [[nodiscard]] engine::ui::Button* OkButton() const { return okButton.Get(); }

  // Becomes the instance and deactivates its own object, so the notice starts hidden.
  void Awake() override;
  void OnDestroy() override;
  // "okButton", and the faded unit's fields.
  void Fields(engine::FieldVisitor& v) override;

 private:
  void Ok() { Hide(nullptr); }
  engine::Ref<engine::ui::Button> okButton;
};

}  // namespace game
