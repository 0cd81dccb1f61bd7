// Rectangles of the user interface, laid out relative to the parent's rectangle by
// anchors, a pivot, an anchored position and a size delta. A RectTransform sits beside the
// object's Transform; the Transform's local scale scales the rectangle about its pivot,
// its position and rotation are not used under a canvas.
//   auto* rt = go->AddComponent<ui::RectTransform>();
//   rt->SetAnchors({0, 1}, {1, 1});  rt->SetPivot({0.5f, 1});  rt->SetSizeDelta({0, 200});  // top bar
//   Rect r = rt->ScreenRect();   // pixels, y up
// Units are canvas units (reference pixels of the canvas, 1080 across by default). The
// rectangle in the parent is: size = parent size x (anchorMax - anchorMin) + sizeDelta;
// the pivot lands at parent min + parent size x lerp(anchorMin, anchorMax, pivot) +
// anchoredPosition. An object under a canvas without a RectTransform fills its parent.
// Does not do: rotation, layout by itself (layout groups drive children, see layout_group.h).
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine::ui {

class Canvas;

// Local-to-canvas mapping of a rectangle's space: canvas = offset + scale * local.
struct UiFrame {
  Vector2 offset{};
  Vector2 scale{1, 1};
  [[nodiscard]] Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  [[nodiscard]] Rect Apply(const Rect& r) const {
    Vector2 a = Apply(Vector2{r.x, r.y});
    Vector2 b = Apply(Vector2{r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  }
};

class RectTransform final : public Component {
  PINATA_TYPE(RectTransform)
 public:
  [[nodiscard]] Vector2 AnchorMin() const { return anchorMin; }
  void SetAnchorMin(Vector2 v) { anchorMin = v; }
  [[nodiscard]] Vector2 AnchorMax() const { return anchorMax; }
  void SetAnchorMax(Vector2 v) { anchorMax = v; }
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
  // Fraction of the rectangle from its bottom-left corner; (0.5, 0.5) is the centre.
  [[nodiscard]] Vector2 Pivot() const { return pivot; }
  void SetPivot(Vector2 v) { pivot = v; }
  // Canvas units from the anchor reference point to the pivot.
  [[nodiscard]] Vector2 AnchoredPosition() const { return anchoredPosition; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition = v; }
  // Canvas units added to the anchored span (the full size when both anchors coincide).
  [[nodiscard]] Vector2 SizeDelta() const { return sizeDelta; }
  void SetSizeDelta(Vector2 v) { sizeDelta = v; }
  // Edges relative to the anchors: lower-left and upper-right corner offsets. Setting
  // one keeps the other edge where it is.
  [[nodiscard]] Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 v);
  [[nodiscard]] Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 v);
  // Stretches over the whole parent with no offsets.
  void StretchToParent();

  // The rectangle relative to the pivot (x, y is its lower-left corner), canvas units,
  // inside a parent of `parentSize`.
  [[nodiscard]] Rect LocalRect(Vector2 parentSize) const;
  // Where the pivot lands in the parent's local space (origin at the parent's pivot).
  [[nodiscard]] Vector2 PivotInParent(const Rect& parentLocalRect) const;
  // The rectangle's own size with the current parent, canvas units (unscaled).
  [[nodiscard]] Vector2 Size() const;

  // Computed now from the parent chain (layout groups apply once per frame).
  [[nodiscard]] Rect CanvasRect() const;   // canvas units, origin bottom-left of the canvas
  [[nodiscard]] Rect ScreenRect() const;   // screen pixels, origin bottom-left, y up
  [[nodiscard]] bool ContainsScreenPoint(Vector2 screenPoint) const;
  // The local-to-canvas mapping of this rectangle's space, and its local rectangle.
  void ComputeFrame(UiFrame& frame, Rect& localRect) const;

  // The nearest canvas at or above this object; null outside any.
  [[nodiscard]] Canvas* GetCanvas() const;

  void Fields(FieldVisitor& v) override;

 private:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100.0f, 100.0f};
};

}  // namespace engine::ui
