// The simpler panel base (the player-upgrade panel): shown and hidden with finish
// callbacks, input off until a show completes. It does not animate by itself: a derived
// panel plays its own slides and calls FinishShow and FinishHide when they end.
//   void Show(OnFinish f) override { UIShowable::Show(std::move(f)); showTween->Play([this] { FinishShow(); }, true); }
// Show on an inactive object activates it and remembers that (debugShowFlag), so every
// later completed hide deactivates it again; Show on an active object leaves that as it was.
// Does not do: results, or slides.
#pragma once

#include "engine/core/fields.h"
#include "engine/ui/graphic_raycaster.h"
#include "game/screens/framework/tween_anchor_position.h"

namespace game {

class UIShowable : public engine::Behaviour {
  PINATA_TYPE(UIShowable)
 public:
  // The creation hook: finds the raycaster on this object and switches it off.
  void Awake() override;
  virtual void Show(OnFinish onFinish);
  virtual void Hide(OnFinish onFinish);
  // Input on, then the show callback.
  void FinishShow();
  // The hide callback, then deactivation when Show had activated the object.
  void FinishHide();

  [[nodiscard]] bool DebugShowFlag() const { return debugShowFlag; }
  [[nodiscard]] bool InputEnabled() const;
  [[nodiscard]] static const OnFinish& EmptyOnFinish();

 protected:
  engine::Ref<engine::ui::GraphicRaycaster> graphicRaycaster;
  OnFinish onFinishShow;
  OnFinish onFinishHide;
  bool debugShowFlag = false;
};

}  // namespace game
