/*
 * Derives the camera's half-height from the wanted half-width and the screen's aspect, then shifts
 * the camera vertically to hold the chosen edge.
 */
#include "game/screens/menu/camera_scale.h"

#include "engine/core/log.h"

std::vector<std::pair<game::CameraScale::Anchor, const char*>> engine::EnumNames<game::CameraScale::Anchor>::Get() {
  using A = game::CameraScale::Anchor;
  return {{A::Center, "Center"}, {A::Top, "Top"}, {A::Bottom, "Bottom"}};
}

namespace game {

engine::Camera* CameraScale::GameCamera() {
  if (!gameCamera) gameCamera = GetComponent<engine::Camera>();
  return gameCamera.Get();
}

void CameraScale::Awake() { ChangeCameraSize(); }

void CameraScale::ChangeCameraSize() {
  engine::Camera* camera = GameCamera();
  if (!camera) {
    engine::Log::Warning("Menu: CameraScale on '" + GetGameObject()->Name() + "' has no camera beside it");
    return;
  }
  float aspect = camera->Aspect();
  // Written as negated comparisons so that NaN is rejected too, before the division.
  if (!(aspect > 0.0f) || !(width > 0.0f)) return;  // no screen yet, or nothing to fit
  // Read before the size is overwritten, because the shift below needs the old half-height.
  float s0 = camera->OrthographicSize();
  float s1 = width / aspect;
  camera->SetOrthographicSize(s1);
  float y = 0.0f;
  // With width 5, aspect 0.5 and s0 = 8, s1 is 10 and Top gives y = -2: the top edge stays at -2 +
  // 10 = 8.
  if (anchor == Anchor::Top) y = s0 - s1;
  if (anchor == Anchor::Bottom) y = -(s0 - s1);
  GetTransform()->SetPosition({0.0f, y, 0.0f});
}

void CameraScale::Fields(engine::FieldVisitor& v) {
  v("width", width);
  v("anchor", anchor);
}

}  // namespace game
