/*
 * Hands the reference resolution's width-to-height ratio to the render system in Awake; 1080 by
 * 1920 gives 0.5625.
 */
#include "engine/ui/play_area.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace engine::ui {

void PlayArea::Awake() {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) {
    Log::Warning("UI: PlayArea on '" + GetGameObject()->Name() +
                 "' has no reference resolution; the whole screen is used");
    RenderSystem::Get().SetPlayAreaAspect(0.0f);
    return;
  }
  RenderSystem::Get().SetPlayAreaAspect(referenceResolution.x / referenceResolution.y);
}

void PlayArea::Fields(FieldVisitor& v) { v("referenceResolution", referenceResolution); }

}  // namespace engine::ui
