// A pair of slides for one part of a screen: the one played when the screen shows and the
// one played when it hides (two separate components, normally on the same rectangle).
//   entry->Show->Play(nullptr, true);
// Does not do: anything by itself; the tweened unit plays the pair.
#pragma once

#include "engine/core/fields.h"
#include "game/screens/framework/tween_anchor_position.h"

namespace game {

class ShowHideTweens final : public engine::Component {
  PINATA_TYPE(ShowHideTweens)
 public:
  engine::Ref<TweenAnchorPosition> Show;
  engine::Ref<TweenAnchorPosition> Hide;

  void Fields(engine::FieldVisitor& v) override {
    v("Show", Show);
    v("Hide", Hide);
  }
};

}  // namespace game
