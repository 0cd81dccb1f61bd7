/*
 * Switches sprites per image and, through SetButtonAvailable, keeps a button's pressable flag and
 * its look in step.
 */
#include "game/screens/menu/multi_image_button.h"

namespace game {

void MultiImageButton::MultiImage::Fields(engine::FieldVisitor& v) {
  v("Image", Image);
  v("Normal", Normal);
  v("Disabled", Disabled);
}

void MultiImageButton::Interactable(bool enable) {
  for (auto& m : multiImage)
    if (auto* image = m.Image.Get()) image->SetSprite(enable ? m.Normal : m.Disabled);
}

void MultiImageButton::Fields(engine::FieldVisitor& v) { v("multiImage", multiImage); }

void SetButtonAvailable(engine::ui::Button* button, bool available) {
  if (!button) return;
  button->SetInteractable(available);
  // A button without this component still gets its flag; only the sprite change is skipped.
  if (auto* look = button->GetComponent<MultiImageButton>()) look->Interactable(available);
}

}  // namespace game
