// The weapon shop's list: one ViewGun row per record of Arsenal, in table order, with a
// separator between two rows, built once when the list is created and never rebuilt (the
// rows follow the player through their own subscriptions).
//   {"type": "ListGuns", "viewGunTemplate": "prefabs/menu/view_gun.json", "separator": "prefabs/menu/separator.json"}
// Rows and separators become children of the list's own object (normally a scroll view's
// content with a vertical layout). A type listed twice shows its first record twice.
// A missing row template logs one line and builds nothing; a missing separator is skipped.
// Does not do: sorting, filtering, scrolling (the scroll view does that).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "game/screens/menu/view_gun.h"

namespace game {

class ListGuns final : public engine::Behaviour {
  PINATA_TYPE(ListGuns)
 public:
  [[nodiscard]] const std::vector<engine::Ref<ViewGun>>& Rows() const { return rows; }
  [[nodiscard]] int SeparatorCount() const { return separators; }
  void SetTemplates(std::shared_ptr<engine::Prefab> row, std::shared_ptr<engine::Prefab> divider) {
    viewGunTemplate = std::move(row);
    separator = std::move(divider);
  }

  void Awake() override;
  // "viewGunTemplate" and "separator": prefab paths.
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::shared_ptr<engine::Prefab> viewGunTemplate;
  std::shared_ptr<engine::Prefab> separator;
  std::vector<engine::Ref<ViewGun>> rows;
  int separators = 0;
};

}  // namespace game
