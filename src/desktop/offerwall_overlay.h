// The offerwall as the IronSource stand-in shows it: a full-screen overlay listing offers,
// each with the credits it pays and a button that completes it (once per showing), the
// credit total so far, and a close button, in the player's language. Presses never reach
// the game below.
//   auto* wall = OfferwallOverlay::Show(DefaultOffers(), total, [](int i) { Credit(i); }, [] { Closed(); });
// Completing an offer calls back with its index; the owner raises the total and tells the
// overlay (SetTotal). Does not do: real offers, or crediting by itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine::ui {
class Text;
class Button;
}  // namespace engine::ui

namespace desktop {

struct Offer {
  std::string titleKey;  // phrase key
  int credits = 0;
};

// The three offers of this build.
[[nodiscard]] std::vector<Offer> DefaultOffers();

class OfferwallOverlay final : public engine::Behaviour {
  PINATA_TYPE(OfferwallOverlay)
 public:
  static OfferwallOverlay* Show(std::vector<Offer> offers, int total, std::function<void(int index)> onComplete,
                                std::function<void()> onClosed);

  [[nodiscard]] const std::vector<Offer>& Offers() const { return offers; }
  [[nodiscard]] engine::ui::Button* OfferButton(int index) const;
  [[nodiscard]] engine::ui::Button* CloseButton() const { return closeButton.Get(); }
  void SetTotal(int total);
  [[nodiscard]] const std::string& TotalText() const;

  void Complete(int index);
  void CloseClicked();

 private:
  void Build(int total);

  std::vector<Offer> offers;
  std::vector<bool> done;
  std::function<void(int)> onComplete;
  std::function<void()> onClosed;
  bool closed = false;
  std::vector<engine::Ref<engine::ui::Button>> offerButtons;
  engine::Ref<engine::ui::Text> totalText;
  engine::Ref<engine::ui::Button> closeButton;
};

}  // namespace desktop
