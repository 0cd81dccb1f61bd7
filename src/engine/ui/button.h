// A clickable button: raises OnClick when pressed and released over it while
// interactable, and tints its target graphic by state (normal, pressed, disabled).
//   button->OnClick().Subscribe([this] { Collect(); });
//   button->SetInteractable(false);   // greyed, no clicks
// The target graphic defaults to the Image on the button's object. Pressing also squashes
// the button's rectangle by `pressedScale` while held (the art's press feedback).
// Does not do: hover states, keyboard navigation.
#pragma once

#include "engine/core/event.h"
#include "engine/core/fields.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class Button final : public Behaviour, public IPointerHandler {
  PINATA_TYPE(Button)
 public:
  [[nodiscard]] Event<>& OnClick() { return onClick; }
  [[nodiscard]] bool Interactable() const { return interactable; }
  void SetInteractable(bool on);
  [[nodiscard]] Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g) { targetGraphic = g; }
  [[nodiscard]] bool IsPressed() const { return pressed; }

  // What a click does, without a pointer (tests, the space bar): raises OnClick when
  // interactable and active.
  void Press();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerClick(const PointerEventData&) override;
  void OnPointerCancel(const PointerEventData&) override;
  void Fields(FieldVisitor& v) override;

 private:
  void ApplyState();
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.56f, 0.54f, 0.64f, 0.8f};  // the art's disabled grey
  float pressedScale = 0.94f;
  Event<> onClick;
  Ref<Graphic> targetGraphic;
  bool interactable = true;
  bool pressed = false;
  bool squashed = false;
  Vector3 restScale{1, 1, 1};
};

}  // namespace engine::ui
