/*
 * Converts between canvas units and screen pixels for the play area, and registers enabled
 * canvases with the UI system. ScaleFactor is worked out afresh on each call and the other
 * conversions build on it, so they follow a resized play area.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

bool Canvas::IsRootCanvas() const {
  const GameObject* parent = GetGameObject() ? GetGameObject()->Parent() : nullptr;
  return !parent || !parent->GetComponentInParent<Canvas>();
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (GameObject* g = GetGameObject()->Parent(); g; g = g->Parent())
    if (auto* c = g->GetComponent<Canvas>()) root = c;
  // The walk goes on to the top, so the outermost canvas wins, not the nearest.
  return root;
}

float Canvas::ScaleFactor() const {
  if (!IsRootCanvas()) return const_cast<Canvas*>(this)->RootCanvas()->ScaleFactor();
  Rect area = Screen::PlayArea();
  float w = area.width, h = area.height;
  // Returning 1 also keeps Size and ScreenToCanvas from dividing by zero.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
  // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at match
  // 0.5 give 1, where a plain average gives 1.25.
  float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  return std::exp2(mathf::Lerp(lw, lh, matchWidthOrHeight));
}

Vector2 Canvas::Size() const {
  float s = ScaleFactor();
  Rect area = Screen::PlayArea();
  return {area.width / s, area.height / s};
}

Vector2 Canvas::Origin() {
  Rect area = Screen::PlayArea();
  return {area.x, area.y};
}

Rect Canvas::CanvasToScreen(const Rect& r) const {
  float s = ScaleFactor();
  Vector2 o = Origin();
  return {o.x + r.x * s, o.y + r.y * s, r.width * s, r.height * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 p) const { return (p - Origin()) / ScaleFactor(); }

void Canvas::OnEnable() { UiSystem::Get().AddCanvas(this); }
void Canvas::OnDisable() { UiSystem::Get().RemoveCanvas(this); }

void Canvas::Fields(FieldVisitor& v) {
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("sortingOrder", sortingOrder);
}

}  // namespace engine::ui
