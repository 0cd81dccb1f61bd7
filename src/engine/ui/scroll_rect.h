// A vertical scroll view: a viewport that clips, and a content rectangle that moves up and
// down by dragging or the mouse wheel, with inertia after a fling.
//   scroll->SetContent(list);  scroll->SetViewport(viewport);  scroll->SetVerticalNormalizedPosition(1);  // top
// The content's top starts at the viewport's top; it can move until its bottom reaches
// the viewport's bottom (content shorter than the viewport does not move). The viewport
// gets a RectMask2D when it has none, so what is outside it is neither drawn nor hit.
// RectMask2D alone clips any subtree to its rectangle. Does not do: horizontal scrolling,
// elastic overscroll, scroll bars.
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class RectTransform;

class RectMask2D final : public Component {
  PINATA_TYPE(RectMask2D)
};

class ScrollRect final : public Behaviour, public IPointerHandler {
  PINATA_TYPE(ScrollRect)
 public:
  [[nodiscard]] RectTransform* Content() const { return content.Get(); }
  void SetContent(RectTransform* rt) { content = rt; }
  [[nodiscard]] RectTransform* Viewport() const;
  void SetViewport(RectTransform* rt);
  // Canvas units per wheel notch.
  [[nodiscard]] float ScrollSensitivity() const { return scrollSensitivity; }
  void SetScrollSensitivity(float s) { scrollSensitivity = s; }
  [[nodiscard]] bool Inertia() const { return inertia; }
  void SetInertia(bool on) { inertia = on; }
  // 1 at the top, 0 at the bottom; 1 when the content fits.
  [[nodiscard]] float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  // Canvas units the content can move.
  [[nodiscard]] float ScrollRange() const;
  [[nodiscard]] float Velocity() const { return velocity; }

  void Awake() override;
  void LateUpdate() override;
  [[nodiscard]] bool WantsDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  [[nodiscard]] bool WantsScroll() const override { return true; }
  void OnScroll(const PointerEventData& e) override;
  void Fields(FieldVisitor& v) override;

 private:
  // Content offset from the top position, canvas units (0..ScrollRange).
  [[nodiscard]] float Offset() const;
  void SetOffset(float offset);
  [[nodiscard]] float ScreenToCanvasUnits(float pixels) const;

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  float scrollSensitivity = 60.0f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float velocity = 0.0f;            // canvas units per second, positive moves content up
  bool dragging = false;
};

}  // namespace engine::ui
