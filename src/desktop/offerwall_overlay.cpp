/*
 * Builds the offerwall on a full-screen canvas and passes presses on to its owner. Show stores the
 * offers and callbacks before Build, which makes one button per offer from them. A press runs
 * Complete, which marks the offer done and reports its index; the credits shown change only when
 * the owner calls SetTotal. CloseClicked ends the showing once and destroys the object. `offers`,
 * `done` and `offerButtons` share one index.
 */
#include "desktop/offerwall_overlay.h"

#include "desktop/stand_in_ui.h"
#include "engine/ui/ui.h"

namespace desktop {

namespace {
namespace ui = engine::ui;
using engine::Color;

const Color kWhite = Color::FromHex("#fff7ec");
const Color kOutline = Color::FromHex("#2b1b3d");
}  // namespace

std::vector<Offer> DefaultOffers() { return {{"OFFER TRY A GAME", 50}, {"OFFER SURVEY", 30}, {"OFFER VIDEOS", 10}}; }

OfferwallOverlay* OfferwallOverlay::Show(std::vector<Offer> offers, int total, std::function<void(int)> onComplete,
                                         std::function<void()> onClosed) {
  engine::GameObject* root = StandInCanvas("Offerwall", kFullScreenAdOrder);
  root->AddComponent<ui::GraphicRaycaster>();
  auto* wall = root->AddComponent<OfferwallOverlay>();
  wall->offers = std::move(offers);
  // One flag per offer, sized before Build adds buttons whose handler indexes this list.
  wall->done.assign(wall->offers.size(), false);
  wall->onComplete = std::move(onComplete);
  wall->onClosed = std::move(onClosed);
  wall->Build(total);
  return wall;
}

void OfferwallOverlay::Build(int total) {
  engine::GameObject* root = GetGameObject();
  // The backdrop takes every press, so the game below gets none.
  Panel(Child(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}), Color::FromHex("#2b1b3dee"));
  engine::GameObject* card = Child(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {940, 1100});
  Panel(card, Color::FromHex("#6c4bd8"));
  Caption(Child(card, "Title", {0, 1}, {1, 1}, {0, 160}, {0, -110}), "OFFERWALL", 84, kWhite);
  totalText = Label(Child(card, "Total", {0, 1}, {1, 1}, {0, 100}, {0, -230}), "", 52, Color::FromHex("#ffd23f"));

  for (std::size_t i = 0; i < offers.size(); ++i) {
    // Rows are 200 high and step by 230, which leaves 30 between them: three offers sit at -400,
    // -630 and -860 on the 1100 high card.
    const float y = -400.0f - 230.0f * static_cast<float>(i);
    engine::GameObject* row = Child(card, "Offer", {0, 1}, {1, 1}, {-80, 200}, {0, y});
    Panel(row, kWhite);
    Caption(Child(row, "Title", {0, 0}, {0.62f, 1}, {-20, -20}, {10, 0}), offers[i].titleKey.c_str(), 46, kOutline);
    engine::GameObject* go = Child(row, "Complete", {1, 0.5f}, {1, 0.5f}, {300, 150}, {-170, 0});
    Panel(go, Color::FromHex("#2ec4b6"));
    auto* button = go->AddComponent<ui::Button>();
    // Captured by value, so each button keeps its own row's number after the loop has moved on.
    const int index = static_cast<int>(i);
    button->OnClick().Subscribe([this, index] { Complete(index); });
    Label(Child(go, "Label", {0, 0}, {1, 1}, {-20, 0}), "+" + std::to_string(offers[i].credits), 52, kWhite);
    offerButtons.emplace_back(button);
  }

  engine::GameObject* close = Child(root, "Close", {1, 1}, {1, 1}, {260, 130}, {-170, -110});
  Panel(close, Color::FromHex("#ff5a5f"));
  closeButton = close->AddComponent<ui::Button>();
  closeButton->OnClick().Subscribe(this, &OfferwallOverlay::CloseClicked);
  Caption(Child(close, "Label", {0, 0}, {1, 1}, {-20, 0}), "CLOSE", 56, kWhite);
  // The text was made empty above; this fills it, so the first showing and later updates share one
  // format.
  SetTotal(total);
}

ui::Button* OfferwallOverlay::OfferButton(int index) const {
  // Returns null for an index outside the list, so callers have to test the result.
  if (index < 0 || index >= static_cast<int>(offerButtons.size())) return nullptr;
  return offerButtons[static_cast<std::size_t>(index)].Get();
}

void OfferwallOverlay::SetTotal(int total) {
  if (totalText) totalText->SetText(Word("CREDITS") + std::to_string(total));
}

const std::string& OfferwallOverlay::TotalText() const { return totalText->GetText(); }

void OfferwallOverlay::Complete(int index) {
  // Complete is public and can be called without a press, so it checks the index and the closed
  // state itself and does not rely on the button being disabled.
  if (closed || index < 0 || index >= static_cast<int>(offers.size())) return;
  const auto i = static_cast<std::size_t>(index);
  if (done[i]) return;
  // Marked before the callback runs, so an owner that calls Complete again from inside it cannot
  // be paid twice for the same offer.
  done[i] = true;
  if (auto* b = offerButtons[i].Get()) b->SetInteractable(false);
  if (onComplete) onComplete(index);
}

void OfferwallOverlay::CloseClicked() {
  if (closed) return;
  // Set before the callback, so a second close from inside it returns at once and a late Complete
  // is ignored. The object is destroyed last, so it still exists while the owner handles the
  // close.
  closed = true;
  if (onClosed) onClosed();
  engine::Destroy(GetGameObject());
}

}  // namespace desktop
