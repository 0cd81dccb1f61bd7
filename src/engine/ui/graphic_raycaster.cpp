/*
 * Links one canvas to the input system. The event overload of Raycast finds the graphic under a
 * press and starts the press in UiSystem; later moves and releases go there with the pointer id,
 * without a new hit test here. Awake registers with both UiSystem and InputSystem, and the
 * registered flag keeps that to one registration and one removal.
 */
#include "engine/ui/graphic_raycaster.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

Canvas* GraphicRaycaster::GetCanvas() const { return GetComponent<Canvas>(); }

Graphic* GraphicRaycaster::Raycast(Vector2 screenPoint) const {
  if (!IsActiveAndEnabled()) return nullptr;
  Canvas* canvas = GetCanvas();
  if (!canvas) return nullptr;
  return detail::RaycastCanvas(*GetGameObject(), canvas->RootCanvas()->ScreenToCanvas(screenPoint));
}

GraphicRaycaster::~GraphicRaycaster() { Unregister(); }

int GraphicRaycaster::Priority() const {
  Canvas* canvas = GetCanvas();
  if (!canvas) return 0;
  // The draw order is refreshed first, so that the key read next is up to date.
  UiSystem::Get().RefreshOrder();
  return static_cast<int>(canvas->DrawOrderKey());
}

bool GraphicRaycaster::IsEnabled() const {
  Canvas* canvas = GetCanvas();
  return IsActiveAndEnabled() && canvas && canvas->IsActiveAndEnabled();
}

bool GraphicRaycaster::Raycast(Vector2 screenPos, PointerEvent& event) {
  Graphic* g = Raycast(screenPos);
  if (!g) return false;
  event.Target = g->GetGameObject();
  UiSystem::Get().BeginPress(g, screenPos, event.PointerId);
  return true;
}

void GraphicRaycaster::OnPointerMove(const PointerEvent& event) {
  UiSystem::Get().PointerMove(event.Position, event.PointerId);
}

void GraphicRaycaster::OnPointerUp(const PointerEvent& event) { UiSystem::Get().PointerUp(event.Position, event.PointerId); }

bool GraphicRaycaster::OnScroll(Vector2 screenPos, Vector2 delta) {
  Graphic* g = Raycast(screenPos);
  if (!g) return false;
  UiSystem::Get().ScrollAt(g, screenPos, delta.y);
  return true;
}

void GraphicRaycaster::Awake() {
  if (registered) return;
  UiSystem::Get().AddRaycaster(this);
  InputSystem::Get().AddRaycaster(this);
  registered = true;
}

void GraphicRaycaster::OnDestroy() { Unregister(); }

// Called from both OnDestroy and the destructor; the second call finds the flag cleared and does
// nothing. The runtime may already be gone by then, hence the null checks.
void GraphicRaycaster::Unregister() {
  if (!registered) return;
  registered = false;
  if (Runtime* rt = Runtime::CurrentOrNull()) {
    if (auto* ui = rt->TryModule<UiSystem>()) ui->RemoveRaycaster(this);
    if (auto* in = InputSystem::TryGet()) in->RemoveRaycaster(this);
  }
}

}  // namespace engine::ui
