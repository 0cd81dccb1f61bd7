/*
 * Turns anchors, pivot, anchored position and size delta into rectangles. The results are not
 * stored: Size, CanvasRect and ScreenRect each go through ComputeFrame, which recurses up the
 * parents to a root canvas or the topmost object and then maps back down. A query therefore sees
 * the latest setters, at a cost that grows with depth.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_internal.h"

namespace engine::ui {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

Vector2 RectTransform::OffsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - OffsetMin();
  sizeDelta -= offset;
  // Moving the pivot by the remaining share holds the upper-right corner still: with size 100,
  // pivot 0.5 and position 0, changing the minimum from -50 to -30 gives size 80 and position 10,
  // so the maximum stays 50.
  anchoredPosition += Mul(offset, Vector2{1.0f - pivot.x, 1.0f - pivot.y});
}

Vector2 RectTransform::OffsetMax() const {
  return anchoredPosition + Mul(sizeDelta, Vector2{1.0f - pivot.x, 1.0f - pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - OffsetMax();
  sizeDelta += offset;
  anchoredPosition += Mul(offset, pivot);
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {};
  sizeDelta = {};
}

Rect RectTransform::LocalRect(Vector2 parentSize) const {
  // Under a 1000-wide parent, anchors 0 to 1 and a delta of -40 give a width of 960.
  Vector2 size = Mul(parentSize, anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::PivotInParent(const Rect& parent) const {
  // When the anchors are apart, the pivot picks the reference point between them. Unclamped,
  // because a pivot may lie outside 0..1.
  Vector2 anchorRef{mathf::LerpUnclamped(anchorMin.x, anchorMax.x, pivot.x),
                    mathf::LerpUnclamped(anchorMin.y, anchorMax.y, pivot.y)};
  return Vector2{parent.x + parent.width * anchorRef.x, parent.y + parent.height * anchorRef.y} + anchoredPosition;
}

namespace detail {

void FrameOfObject(const GameObject& go, UiFrame& frame, Rect& local) {
  const GameObject* parent = go.Parent();
  auto* canvas = go.GetComponent<Canvas>();
  if ((canvas && canvas->IsRootCanvas()) || parent) {
    UiFrame pf;
    Rect pl;
    // A root canvas ignores its parent and starts from the default frame and rectangle, which ends
    // the recursion.
    if (parent && !(canvas && canvas->IsRootCanvas())) FrameOfObject(*parent, pf, pl);
    ChildFrame(go, pf, pl, frame, local);
    return;
  }
  // A root outside any canvas: its own space inside a reference-sized parent.
  UiFrame pf;
  Rect pl{0, 0, Canvas::kDefaultReferenceResolution.x, Canvas::kDefaultReferenceResolution.y};
  ChildFrame(go, pf, pl, frame, local);
}

}  // namespace detail

void RectTransform::ComputeFrame(UiFrame& frame, Rect& localRect) const {
  detail::FrameOfObject(*GetGameObject(), frame, localRect);
}

Vector2 RectTransform::Size() const {
  UiFrame f;
  Rect r;
  ComputeFrame(f, r);
  return {r.width, r.height};
}

Rect RectTransform::CanvasRect() const {
  UiFrame f;
  Rect r;
  ComputeFrame(f, r);
  return f.Apply(r);
}

Rect RectTransform::ScreenRect() const {
  Rect r = CanvasRect();
  // Outside any canvas there is no conversion, and the result stays in canvas units.
  if (Canvas* c = GetCanvas()) return c->CanvasToScreen(r);
  return r;
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const { return ScreenRect().Contains(p); }

Canvas* RectTransform::GetCanvas() const { return GetGameObject() ? GetGameObject()->GetComponentInParent<Canvas>() : nullptr; }

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
}

}  // namespace engine::ui
