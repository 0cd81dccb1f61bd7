/*
 * Makes the user interface's component types known to the component registry. The render types are
 * registered first, so one call covers both; a new interface component needs its own line here to
 * be included.
 */
#include "engine/core/registry.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"

namespace engine {

void RegisterUiTypes() {
  RegisterRenderTypes();
  ComponentRegistry::Register<ui::Canvas>();
  ComponentRegistry::Register<ui::RectTransform>();
  ComponentRegistry::Register<ui::Image>();
  ComponentRegistry::Register<ui::Text>();
  ComponentRegistry::Register<ui::Button>();
  ComponentRegistry::Register<ui::GraphicRaycaster>();
  ComponentRegistry::Register<ui::ScrollRect>();
  ComponentRegistry::Register<ui::RectMask2D>();
  ComponentRegistry::Register<ui::VerticalLayoutGroup>();
  ComponentRegistry::Register<ui::HorizontalLayoutGroup>();
  ComponentRegistry::Register<ui::GridLayoutGroup>();
  ComponentRegistry::Register<ui::PlayArea>();
}

}  // namespace engine
