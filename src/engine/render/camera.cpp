#include "engine/render/camera.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"

namespace engine {
// ---- Camera ------------------------------------------------------------------------------

int Camera::PixelWidth() const { return RenderSystem::Get().OutputWidth(); }
int Camera::PixelHeight() const { return RenderSystem::Get().OutputHeight(); }

float Camera::Aspect() const {
  int h = PixelHeight();
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

CameraView Camera::View() const {
  CameraView v;
  v.width = std::max(1, PixelWidth());
  v.height = std::max(1, PixelHeight());
  float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
  v.pixelsPerUnit = static_cast<float>(v.height) / (2.0f * size);
  Vector3 p = GetTransform()->Position();
  v.centre = {p.x, p.y};
  return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  CameraView v = View();
  Vector2 px = v.ToPixels({world.x, world.y});
  return {px.x, static_cast<float>(v.height) - px.y, world.z - GetTransform()->Position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  CameraView v = View();
  Vector2 w = v.ToWorld({screen.x, static_cast<float>(v.height) - screen.y});
  return {w.x, w.y, GetTransform()->Position().z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 s = WorldToScreenPoint(world);
  CameraView v = View();
  return {s.x / static_cast<float>(v.width), s.y / static_cast<float>(v.height), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  CameraView v = View();
  return ScreenToWorldPoint(
      {viewport.x * static_cast<float>(v.width), viewport.y * static_cast<float>(v.height), viewport.z});
}

Camera* Camera::Main() {
  auto* rs = Runtime::Current().TryModule<RenderSystem>();
  if (!rs) return nullptr;
  for (Camera* c : rs->Cameras())
    if (c->GetGameObject()->CompareTag("MainCamera")) return c;
  return rs->Cameras().empty() ? nullptr : rs->Cameras().front();
}

void Camera::Fields(FieldVisitor& v) {
  v("orthographicSize", orthographicSize);
  v("backgroundColor", backgroundColor);
}

void Camera::OnEnable() { RenderSystem::Get().RegisterCamera(this); }
void Camera::OnDisable() { RenderSystem::Get().UnregisterCamera(this); }

}  // namespace engine
