// Swaps the sprites of a button's images between an enabled and a disabled look, so a
// button the player cannot afford reads as greyed at a glance.
//   buyButton->GetComponent<MultiImageButton>()->Interactable(Player::Coins() >= price);
//   SetButtonAvailable(buyButton, canPay);   // the button's own flag and its look together
// Interactable only changes looks; the button's own interactable flag is separate (the
// tabs use the disabled look as their "selected" look on a button that stays pressable).
// Does not do: colour tints (the button does those), animation.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/fields.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

class MultiImageButton final : public engine::Component {
  PINATA_TYPE(MultiImageButton)
 public:
  struct MultiImage {
    engine::Ref<engine::ui::Image> Image;
    std::shared_ptr<engine::Sprite> Normal;
    std::shared_ptr<engine::Sprite> Disabled;
    void Fields(engine::FieldVisitor& v);
  };

  // Every listed image gets `Normal` when `enable`, else `Disabled`; absent images are skipped.
  void Interactable(bool enable);

  [[nodiscard]] std::vector<MultiImage>& Images() { return multiImage; }
  void Fields(engine::FieldVisitor& v) override;

 private:
  std::vector<MultiImage> multiImage;
};

// The button's interactable flag and, when it carries one, its MultiImageButton look.
void SetButtonAvailable(engine::ui::Button* button, bool available);

}  // namespace game
