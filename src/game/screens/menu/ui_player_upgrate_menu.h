// A panel that slides up into view and back down, on the simpler panel base: it starts
// out of view, one panel height below its home position.
//   upgrades->Show([] { ... });   // slides in, then input on and the callback
//   upgrades->Hide([] { ... });   // input off, slides out, then the callback
// At its first frame (after every creation hook, so the slides have captured the home
// position) the show slide's rectangle moves down by its own height. Show plays the show
// slide forward and finishes the show when it ends; Hide plays the hide slide forward and
// finishes the hide when it ends.
// Does not do: decide when to show (no screen of the game slides it by itself).
#pragma once

#include "game/screens/framework/tween_anchor_position.h"
#include "game/screens/framework/ui_showable.h"

namespace game {

class UIPlayerUpgrateMenu final : public UIShowable {
  PINATA_TYPE(UIPlayerUpgrateMenu)
 public:
  void Show(OnFinish onFinish) override;
  void Hide(OnFinish onFinish) override;

  // Scene content, also settable in code.
  void SetTweens(TweenAnchorPosition* show, TweenAnchorPosition* hide) {
    showTween = show;
    hideTween = hide;
  }
  [[nodiscard]] TweenAnchorPosition* ShowTween() const { return showTween.Get(); }
  [[nodiscard]] TweenAnchorPosition* HideTween() const { return hideTween.Get(); }

  void Start() override;
  // "showTween", "hideTween" (TweenAnchorPosition).
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Ref<TweenAnchorPosition> showTween;
  engine::Ref<TweenAnchorPosition> hideTween;
};

}  // namespace game
