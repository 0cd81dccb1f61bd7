/*
 * Turns pointer events into a pressed flag and a click, and shows the state as a tint and a scale.
 * Code that changes the flags then calls ApplyState, which works out the look from them, so new
 * state changes need that call too. Press raises the click without touching the look.
 */
#include "engine/ui/button.h"

#include "engine/ui/image.h"

namespace engine::ui {

Graphic* Button::TargetGraphic() const { return targetGraphic.Get(); }

void Button::SetInteractable(bool on) {
  interactable = on;
  if (!on) pressed = false;
  ApplyState();
}

void Button::Press() {
  if (!interactable || !IsActiveAndEnabled()) return;
  onClick.Raise();
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { ApplyState(); }

void Button::OnDisable() {
  pressed = false;
  ApplyState();
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!interactable) return;
  pressed = true;
  ApplyState();
}

void Button::OnPointerUp(const PointerEventData&) {
  pressed = false;
  ApplyState();
}

void Button::OnPointerCancel(const PointerEventData&) {
  pressed = false;
  ApplyState();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::ApplyState() {
  if (Graphic* g = targetGraphic.Get()) g->SetTint(!interactable ? disabledColor : (pressed ? pressedColor : normalColor));
  Transform* t = GetTransform();
  if (!t) return;
  // `squashed` lets the rest scale be saved once per press: a second pointer down would otherwise
  // save 0.94 as the rest scale and shrink to 0.8836.
  if (pressed && !squashed) {
    restScale = t->LocalScale();
    t->SetLocalScale(restScale * pressedScale);
    squashed = true;
  } else if (!pressed && squashed) {
    t->SetLocalScale(restScale);
    squashed = false;
  }
}

void Button::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("targetGraphic", targetGraphic);
  v("normalColor", normalColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
  v("pressedScale", pressedScale);
}

}  // namespace engine::ui
