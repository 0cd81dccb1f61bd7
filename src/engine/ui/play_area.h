// Puts the whole game in one portrait play area of the reference resolution's aspect,
// centred in the window (RenderSystem::PlayArea): cameras and root canvases lay out in it,
// so a wide or tall window shows the same picture with a frame around it.
//   {"name": "PlayArea", "components": [{"type": "PlayArea", "referenceResolution": [1080, 1920]}]}
// The first object of a scene, so every camera and canvas created after it sees the area.
// Does not do: letterbox drawing (the main camera's world and background continue outside).
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine::ui {

class PlayArea final : public Behaviour {
  PINATA_TYPE(PlayArea)
 public:
  [[nodiscard]] Vector2 ReferenceResolution() const { return referenceResolution; }
  void Awake() override;
  void Fields(FieldVisitor& v) override;

 private:
  Vector2 referenceResolution{1080.0f, 1920.0f};
};

}  // namespace engine::ui
