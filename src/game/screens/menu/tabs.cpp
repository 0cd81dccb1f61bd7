/*
 * Switches panels by resetting the whole set and then applying the chosen index, so the previous
 * tab need not be known. Awake ties button i to index i and makes the first selection through the
 * same path as a click, vibration included.
 */
#include "game/screens/menu/tabs.h"

#include <algorithm>

#include "game/screens/menu/multi_image_button.h"

namespace game {

void Tabs::Tab::Fields(engine::FieldVisitor& v) {
  v("Button", Button);
  v("Panel", Panel);
}

void Tabs::Awake() {
  // Sized to the tabs up front, so tokens[i] still belongs to tab i when an earlier tab has no
  // button.
  tokens.assign(tabs.size(), 0);
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (auto* b = tabs[i].Button.Get()) tokens[i] = b->OnClick().Subscribe([this, i] { OnClickTabButton(i); });
  // With 3 tabs, a selected of 5 is brought down to 2.
  if (!tabs.empty()) OnClickTabButton(std::min<std::size_t>(selected, tabs.size() - 1));
}

void Tabs::OnDestroy() {
  for (std::size_t i = 0; i < tabs.size() && i < tokens.size(); ++i)
    if (auto* b = tabs[i].Button.Get()) b->OnClick().Unsubscribe(tokens[i]);
  tokens.clear();
}

void Tabs::OnClickTabButton(std::size_t index) {
  if (index >= tabs.size()) return;
  platform::GkVibrationManager::PlayVibration(buttonClickVibrationType);
  // Hiding comes before showing, so a panel shared by two tabs still ends up active.
  for (auto& tab : tabs) {
    if (auto* b = tab.Button.Get())
      if (auto* look = b->GetComponent<MultiImageButton>()) look->Interactable(true);
    if (auto* p = tab.Panel.Get()) p->GetGameObject()->SetActive(false);
  }
  Tab& chosen = tabs[index];
  if (auto* b = chosen.Button.Get()) {
    if (auto* look = b->GetComponent<MultiImageButton>()) look->Interactable(false);
    b->GetTransform()->SetAsLastSibling();
  }
  if (auto* p = chosen.Panel.Get()) p->GetGameObject()->SetActive(true);
  current = static_cast<int>(index);
}

void Tabs::Fields(engine::FieldVisitor& v) {
  v("tabs", tabs);
  v("selected", selected);
  v("buttonClickVibrationType", buttonClickVibrationType);
}

}  // namespace game
