/*
 * Keeps one callback for showing and one for hiding, and ties input to the moments between them.
 * Show and Hide only store the callback and prepare the object; nothing is reported until the
 * derived panel calls FinishShow or FinishHide.
 */
#include "game/screens/framework/ui_showable.h"

namespace game {

const OnFinish& UIShowable::EmptyOnFinish() {
  static const OnFinish empty = [] {};
  return empty;
}

void UIShowable::Awake() {
  graphicRaycaster = GetComponent<engine::ui::GraphicRaycaster>();
  if (auto* r = graphicRaycaster.Get()) r->SetEnabled(false);
}

void UIShowable::Show(OnFinish onFinish) {
  if (!GetGameObject()->ActiveSelf()) {
    GetGameObject()->SetActive(true);
    debugShowFlag = true;
  }
  onFinishShow = onFinish ? std::move(onFinish) : EmptyOnFinish();
}

void UIShowable::Hide(OnFinish onFinish) {
  if (auto* r = graphicRaycaster.Get()) r->SetEnabled(false);
  onFinishHide = onFinish ? std::move(onFinish) : EmptyOnFinish();
}

void UIShowable::FinishShow() {
  if (auto* r = graphicRaycaster.Get()) r->SetEnabled(true);
  // Called through a copy, since the callback may call Show again and overwrite the stored
  // function while it runs.
  OnFinish f = onFinishShow ? onFinishShow : EmptyOnFinish();
  f();
}

void UIShowable::FinishHide() {
  OnFinish f = onFinishHide ? onFinishHide : EmptyOnFinish();
  f();
  // The callback may have destroyed this panel, hence the IsAlive test before the object is
  // touched.
  if (debugShowFlag && IsAlive()) GetGameObject()->SetActive(false);
}

bool UIShowable::InputEnabled() const {
  auto* r = graphicRaycaster.Get();
  return r && r->Enabled();
}

}  // namespace game
