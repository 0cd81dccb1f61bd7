/*
 * Scrolls a content rectangle vertically within a viewport. Dragging, the wheel, the normalized
 * position and inertia all go through SetOffset, which clamps the target and shifts the content.
 * The offset is not stored but measured from both rectangles each time. OnDrag builds up the
 * velocity that LateUpdate spends once the drag has ended.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* rt) {
  viewport = rt;
  if (rt && !rt->GetComponent<RectMask2D>()) rt->GetGameObject()->AddComponent<RectMask2D>();
}

void ScrollRect::Awake() {
  RectTransform* v = Viewport();
  if (v && !v->GetComponent<RectMask2D>()) v->GetGameObject()->AddComponent<RectMask2D>();
}

float ScrollRect::ScrollRange() const {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return 0.0f;
  return std::max(0.0f, c->CanvasRect().height - v->CanvasRect().height);
}

float ScrollRect::Offset() const {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return 0.0f;
  Rect cr = c->CanvasRect(), vr = v->CanvasRect();
  // Difference of the top edges, y up: a content top at 1300 over a viewport top at 1000 is an
  // offset of 300.
  return (cr.y + cr.height) - (vr.y + vr.height);
}

void ScrollRect::SetOffset(float offset) {
  RectTransform* c = content.Get();
  if (!c) return;
  offset = mathf::Clamp(offset, 0.0f, ScrollRange());
  // Applied as a difference, so the content's anchors and pivot need not be known.
  float move = offset - Offset();
  if (move == 0.0f) return;
  Vector2 p = c->AnchoredPosition();
  c->SetAnchoredPosition({p.x, p.y + move});
}

float ScrollRect::VerticalNormalizedPosition() const {
  float range = ScrollRange();
  return range <= 0.0f ? 1.0f : 1.0f - mathf::Clamp01(Offset() / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  velocity = 0.0f;
  // Inverted because 1 means the top: with a range of 400, 0.25 gives offset 300.
  SetOffset((1.0f - mathf::Clamp01(v)) * ScrollRange());
}

float ScrollRect::ScreenToCanvasUnits(float pixels) const {
  Canvas* c = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->GetCanvas() : nullptr;
  if (!c) c = GetGameObject()->GetComponentInParent<Canvas>();
  float s = c ? c->ScaleFactor() : 1.0f;
  return s > 0 ? pixels / s : pixels;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  dragging = true;
  velocity = 0.0f;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  float units = ScreenToCanvasUnits(e.delta.y);
  SetOffset(Offset() + units);
  float dt = Time::UnscaledDeltaTime();
  // Averages with the previous value to smooth uneven events: from rest, 20 units in 0.02 s is
  // 1000 per second, stored as 500.
  if (dt > 0) velocity = mathf::LerpUnclamped(velocity, units / dt, 0.5f);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  dragging = false;
  if (!inertia) velocity = 0.0f;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  velocity = 0.0f;
  SetOffset(Offset() - e.scrollDelta.y * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
  if (dragging || velocity == 0.0f) return;
  float dt = Time::UnscaledDeltaTime();
  if (dt <= 0) return;
  float before = Offset();
  SetOffset(before + velocity * dt);
  // Raising to dt makes the decay independent of frame rate: at 0.135, a velocity of 1000 is 135
  // after one second, however many frames that took.
  velocity *= std::pow(decelerationRate, dt);
  // Stop at the ends and when slow enough not to be seen.
  if (std::fabs(velocity) < 1.0f || Offset() == before) velocity = 0.0f;
}

void ScrollRect::Fields(FieldVisitor& v) {
  v("content", content);
  v("viewport", viewport);
  v("scrollSensitivity", scrollSensitivity);
  v("inertia", inertia);
  v("decelerationRate", decelerationRate);
}

}  // namespace engine::ui
