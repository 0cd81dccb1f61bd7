/*
 * Slides a panel through two optional tween references: the base Show or Hide runs first, then
 * FinishShow or FinishHide follows when the tween ends, or at once when no tween is set.
 */
#include "game/screens/menu/ui_player_upgrate_menu.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace game {

void UIPlayerUpgrateMenu::Start() {
  TweenAnchorPosition* slide = showTween.Get();
  auto* rect = slide ? slide->GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!rect) return;
  engine::Vector2 p = rect->AnchoredPosition();
  // Subtracting moves the panel down, and fabs keeps it so for a negative height: y 0 and height
  // 400 give -400.
  rect->SetAnchoredPosition({p.x, p.y - std::fabs(rect->CanvasRect().height)});
}

void UIPlayerUpgrateMenu::Show(OnFinish onFinish) {
  UIShowable::Show(std::move(onFinish));
  engine::Ref<UIPlayerUpgrateMenu> self(this);
  if (auto* slide = showTween.Get()) {
    slide->Play(
        [self] {
          // Looked up when the tween ends, so an empty reference skips the finish.
          if (auto* m = self.Get()) m->FinishShow();
        },
        true);
  } else {
    FinishShow();
  }
}

void UIPlayerUpgrateMenu::Hide(OnFinish onFinish) {
  UIShowable::Hide(std::move(onFinish));
  engine::Ref<UIPlayerUpgrateMenu> self(this);
  if (auto* slide = hideTween.Get()) {
    slide->Play(
        [self] {
          if (auto* m = self.Get()) m->FinishHide();
        },
        true);
  } else {
    FinishHide();
  }
}

void UIPlayerUpgrateMenu::Fields(engine::FieldVisitor& v) {
  v("showTween", showTween);
  v("hideTween", hideTween);
}

}  // namespace game
