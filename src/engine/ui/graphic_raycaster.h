// Finds the graphic under a screen point among the graphics of one canvas (not those of
// canvases nested in it), so that the input system can hand the press to the user
// interface. Switching it off (SetEnabled(false)) makes its canvas let every press
// through: screens do that while they animate.
//   unit->GetComponent<ui::GraphicRaycaster>()->SetEnabled(false);   // blocks input
// Each raycaster registers with the input system while it lives; the input system asks
// them topmost canvas first (Priority follows the canvases' draw order); the first hit
// wins, and a hit graphic takes the press even when nothing on it handles clicks (a panel
// blocks what is under it, the world included).
// Graphics hit only where they are visible: inside every clip rectangle above them, with
// raycastTarget on, enabled and active. Does not do: hits on rotated rectangles.
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace engine::ui {

class Canvas;
class Graphic;

class GraphicRaycaster final : public Behaviour, public IPointerRaycaster {
  PINATA_TYPE(GraphicRaycaster)
 public:
  ~GraphicRaycaster() override;

  // The topmost graphic of this raycaster's canvas under `screenPoint` (pixels, y up);
  // null when none, or when the raycaster is off or inactive.
  [[nodiscard]] Graphic* Raycast(Vector2 screenPoint) const;
  [[nodiscard]] Canvas* GetCanvas() const;

  // The input system's side.
  [[nodiscard]] int Priority() const override;
  [[nodiscard]] bool IsEnabled() const override;
  bool Raycast(Vector2 screenPos, PointerEvent& event) override;
  void OnPointerMove(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  bool OnScroll(Vector2 screenPos, Vector2 delta) override;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Unregister();
  bool registered = false;
};

}  // namespace engine::ui
