// Tabbed panels: one panel visible at a time, chosen by its tab button.
//   {"type": "Tabs", "selected": 0, "tabs": [{"Button": {"path": "TabGuns"}, "Panel": {"path": "Guns"}}, ...]}
// At creation every tab button is connected and the tab at min(selected, count - 1) is
// selected. Selecting vibrates, deactivates every panel and gives every tab its normal
// look, then activates the chosen panel, gives its button the MultiImageButton's disabled
// sprites (the "selected" look) and draws that button over the others (last sibling).
// Pressing the selected tab again does all of that again.
// Does not do: animation between panels, keyboard navigation.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fields.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "platform/vibration.h"

namespace game {

class Tabs final : public engine::Behaviour {
  PINATA_TYPE(Tabs)
 public:
  struct Tab {
    engine::Ref<engine::ui::Button> Button;
    engine::Ref<engine::ui::RectTransform> Panel;
    void Fields(engine::FieldVisitor& v);
  };

  void OnClickTabButton(std::size_t index);

  [[nodiscard]] std::vector<Tab>& GetTabs() { return tabs; }
  // The tab shown last; -1 before the first selection.
  [[nodiscard]] int Current() const { return current; }
  void SetSelected(std::uint32_t index) { selected = index; }

  void Awake() override;
  void OnDestroy() override;
  // "tabs", "selected", "buttonClickVibrationType".
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::vector<Tab> tabs;
  std::uint32_t selected = 0;
  platform::VibrationType buttonClickVibrationType = platform::VibrationType::None;
  std::vector<std::uint64_t> tokens;  // one click subscription per tab, in tab order
  int current = -1;
};

}  // namespace game
