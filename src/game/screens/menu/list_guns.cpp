/*
 * Checks the row template once, then walks the weapon table, creating a row per record and a
 * separator after each row but the last.
 */
#include "game/screens/menu/list_guns.h"

#include "engine/core/log.h"
#include "engine/core/prefab.h"

namespace game {

void ListGuns::Awake() {
  // Requiring a ViewGun on the template's root here is what lets the loop use `row` without a null
  // test.
  if (!viewGunTemplate || !viewGunTemplate->Root() || !viewGunTemplate->Root()->GetComponent<ViewGun>()) {
    engine::Log::Error("Menu: the weapon list has no row template with a ViewGun; the shop stays empty");
    return;
  }
  const auto& all = Arsenal::GetAll();
  for (std::size_t i = 0; i < all.size(); ++i) {
    engine::GameObject* copy = engine::Instantiate(*viewGunTemplate->Root(), GetTransform());
    auto* row = copy->GetComponent<ViewGun>();
    row->Init(all[i].Type);
    rows.emplace_back(row);
    // Three records give separators after rows 0 and 1 only.
    if (i + 1 < all.size() && separator && separator->Root()) {
      engine::Instantiate(*separator->Root(), GetTransform());
      ++separators;
    }
  }
}

void ListGuns::Fields(engine::FieldVisitor& v) {
  v("viewGunTemplate", viewGunTemplate);
  v("separator", separator);
}

}  // namespace game
