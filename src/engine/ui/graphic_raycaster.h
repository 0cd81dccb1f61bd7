// Finds the graphic under a screen point among the graphics of one canvas (not those of
// canvases nested in it), so that the input system can hand the press to the user
// interface. Switching it off (SetEnabled(false)) makes its canvas let every press
// through: screens do that while they animate.
//   unit->GetComponent<ui::GraphicRaycaster>()->SetEnabled(false);   // blocks input
// Raycasters are asked topmost canvas first; the first hit wins, and a hit graphic takes
// the press even when nothing on it handles clicks (a panel blocks what is under it).
// Graphics hit only where they are visible: inside every clip rectangle above them, with
// raycastTarget on, enabled and active. Does not do: hits on rotated rectangles.
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine::ui {

class Canvas;
class Graphic;

class GraphicRaycaster final : public Behaviour {
  PINATA_TYPE(GraphicRaycaster)
 public:
  // The topmost graphic of this raycaster's canvas under `screenPoint` (pixels, y up);
  // null when none, or when the raycaster is off or inactive.
  [[nodiscard]] Graphic* Raycast(Vector2 screenPoint) const;
  [[nodiscard]] Canvas* GetCanvas() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool registered = false;
};

}  // namespace engine::ui
