#include "engine/render/camera.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"

namespace engine {
// ---- Camera ------------------------------------------------------------------------------

namespace {

// NaN goes to 0 and infinities to the nearer edge, so any input gives a usable rectangle.
float Unit(float v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The viewport's edges rounded to whole output pixels, so neighbouring bands meet exactly.
struct PixelBox {
  int left, bottom, width, height;  // screen pixels, bottom-left origin
};

PixelBox PixelBoxOf(const engine::Rect& r, const engine::Rect& area) {
  auto edge = [](float f, float n) { return static_cast<int>(std::lround(f * n)); };
  int ax = static_cast<int>(area.x), ay = static_cast<int>(area.y);
  int left = ax + edge(r.x, area.width), right = ax + edge(r.x + r.width, area.width);
  int bottom = ay + edge(r.y, area.height), top = ay + edge(r.y + r.height, area.height);
  return {left, bottom, right - left, top - bottom};
}

// The viewport inside the play area.
PixelBox ViewportBox(const engine::Rect& r) { return PixelBoxOf(r, RenderSystem::Get().PlayArea()); }

// What the camera draws on: its viewport, with every edge that lies on the play area's
// edge carried out to the output's, so the world continues around the play area.
PixelBox DrawBox(const engine::Rect& r) {
  RenderSystem& rs = RenderSystem::Get();
  PixelBox b = ViewportBox(r);
  int left = r.x <= 0.0f ? 0 : b.left, bottom = r.y <= 0.0f ? 0 : b.bottom;
  int right = r.x + r.width >= 1.0f ? rs.OutputWidth() : b.left + b.width;
  int top = r.y + r.height >= 1.0f ? rs.OutputHeight() : b.bottom + b.height;
  return {left, bottom, right - left, top - bottom};
}

}  // namespace

void Camera::SetRect(engine::Rect r) {
  float x0 = Unit(r.x), y0 = Unit(r.y);
  float x1 = std::max(x0, Unit(r.x + r.width)), y1 = std::max(y0, Unit(r.y + r.height));
  rect = {x0, y0, x1 - x0, y1 - y0};
}

engine::Rect Camera::PixelRect() const {
  PixelBox b = ViewportBox(rect);
  return {static_cast<float>(b.left), static_cast<float>(b.bottom), static_cast<float>(b.width),
          static_cast<float>(b.height)};
}

int Camera::PixelWidth() const { return static_cast<int>(PixelRect().width); }
int Camera::PixelHeight() const { return static_cast<int>(PixelRect().height); }

float Camera::Aspect() const {
  int h = PixelHeight();
  return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

CameraView Camera::View() const {
  int outHeight = RenderSystem::Get().OutputHeight();
  PixelBox vp = ViewportBox(rect);
  PixelBox b = DrawBox(rect);
  CameraView v;
  v.width = std::max(1, b.width);
  v.height = std::max(1, b.height);
  v.origin = {static_cast<float>(b.left), static_cast<float>(outHeight - b.bottom - b.height)};
  float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
  v.pixelsPerUnit = static_cast<float>(std::max(1, vp.height)) / (2.0f * size);
  Vector3 p = GetTransform()->Position();
  // The camera stands at the viewport's centre; the drawn box may reach further on a side.
  float dx = (static_cast<float>(b.left) + v.width * 0.5f) - (static_cast<float>(vp.left) + vp.width * 0.5f);
  float dy = (static_cast<float>(b.bottom) + v.height * 0.5f) - (static_cast<float>(vp.bottom) + vp.height * 0.5f);
  v.centre = {p.x + dx / v.pixelsPerUnit, p.y + dy / v.pixelsPerUnit};
  return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector2 px = View().ToPixels({world.x, world.y});
  float outHeight = static_cast<float>(RenderSystem::Get().OutputHeight());
  return {px.x, outHeight - px.y, world.z - GetTransform()->Position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float outHeight = static_cast<float>(RenderSystem::Get().OutputHeight());
  Vector2 w = View().ToWorld({screen.x, outHeight - screen.y});
  return {w.x, w.y, GetTransform()->Position().z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 s = WorldToScreenPoint(world);
  engine::Rect px = PixelRect();
  float w = std::max(1.0f, px.width), h = std::max(1.0f, px.height);
  return {(s.x - px.x) / w, (s.y - px.y) / h, s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  engine::Rect px = PixelRect();
  float w = std::max(1.0f, px.width), h = std::max(1.0f, px.height);
  return ScreenToWorldPoint({px.x + viewport.x * w, px.y + viewport.y * h, viewport.z});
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
  v("rect", rect);
  SetRect(rect);  // a loaded rectangle is clamped like a set one
}

void Camera::OnEnable() { RenderSystem::Get().RegisterCamera(this); }
void Camera::OnDisable() { RenderSystem::Get().UnregisterCamera(this); }

}  // namespace engine
