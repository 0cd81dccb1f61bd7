// Fits the orthographic game camera to the screen's width, so every screen shape shows
// the same width of the arena (2 x `width` world units).
//   {"type": "CameraScale", "width": 5, "anchor": "Bottom"}   // on the camera's object
// Once, when created: the size becomes width / aspect; the camera then stands at the
// origin (Center), or is moved so that the top (Top) or bottom (Bottom) edge of the view
// stays where the laid-out size had it. The whole position is replaced, depth included.
// Does not do: follow later changes of the screen size or orientation.
#pragma once

#include <cstdint>

#include "engine/core/fields.h"
#include "engine/render/camera.h"

namespace game {

class CameraScale final : public engine::Behaviour {
  PINATA_TYPE(CameraScale)
 public:
  enum class Anchor : std::int32_t { Center = 0, Top = 1, Bottom = 2 };

  void ChangeCameraSize();

  [[nodiscard]] engine::Camera* GameCamera();
  void SetWidth(float w) { width = w; }
  void SetAnchor(Anchor a) { anchor = a; }

  void Awake() override;
  // "width", "anchor" ("Center", "Top", "Bottom" or 0..2).
  void Fields(engine::FieldVisitor& v) override;

 private:
  float width = 5.0f;
  Anchor anchor = Anchor::Center;
  engine::Ref<engine::Camera> gameCamera;
};

}  // namespace game

template <>
struct engine::EnumNames<game::CameraScale::Anchor> {
  static std::vector<std::pair<game::CameraScale::Anchor, const char*>> Get();
};
