// Pointer events inside the user interface: what a button or a scroll view receives once
// a raycaster has found the graphic under the pointer.
//   class Knob : public Behaviour, public ui::IPointerHandler { void OnPointerClick(const ui::PointerEventData&) override; };
// The event goes to the nearest handler at or above the hit graphic (a caption inside a
// button clicks the button). Drags go to the nearest handler that wants drags; once a drag
// starts the press is cancelled, so dragging a list over a button does not click it.
// Positions are screen pixels, y up. Does not do: multi-touch gestures, hover.
#pragma once

#include "engine/core/math.h"

namespace engine::ui {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position{};       // screen pixels, y up
  Vector2 pressPosition{};  // where the press began
  Vector2 delta{};          // since the last event, screen pixels
  Vector2 scrollDelta{};    // wheel notches; positive y scrolls up
};

class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // A press and release on the same handler without a drag in between.
  virtual void OnPointerClick(const PointerEventData&) {}
  // A drag ended without a release over the handler, or the handler lost the press.
  virtual void OnPointerCancel(const PointerEventData&) {}
  [[nodiscard]] virtual bool WantsDrag() const { return false; }
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  [[nodiscard]] virtual bool WantsScroll() const { return false; }
  virtual void OnScroll(const PointerEventData&) {}
};

}  // namespace engine::ui
