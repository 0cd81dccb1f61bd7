// The orthographic 2D camera.
//   Vector3 world = Camera::Main()->ScreenToWorldPoint({px, py, 0});
// Screen points are pixels with the origin at the BOTTOM-left corner and y up (pointer
// positions given to the game use the same convention); backends draw with the origin at
// the top-left, y down, and `CameraView` converts to those. The camera stands at its own
// x, y and looks along +z (larger z is farther); its rotation is ignored. Only the main
// camera draws the world.
#pragma once

#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace engine {

class Camera final : public Behaviour {
  PINATA_TYPE(Camera)
 public:
  // Half the visible height, world units.
  [[nodiscard]] float OrthographicSize() const { return orthographicSize; }
  void SetOrthographicSize(float s) { orthographicSize = s; }
  [[nodiscard]] Color BackgroundColor() const { return backgroundColor; }
  void SetBackgroundColor(Color c) { backgroundColor = c; }
  // The part of the play area (RenderSystem::PlayArea) the camera shows, 0..1 with the
  // origin at the bottom-left (x, y is the bottom-left corner), clamped to the unit square.
  // The orthographic size fits its height; where it touches an edge of the play area the
  // camera draws on to the output's edge, so the world continues around the play area.
  [[nodiscard]] engine::Rect Rect() const { return rect; }
  void SetRect(engine::Rect r);
  // Width over height of the viewport, in pixels.
  [[nodiscard]] float Aspect() const;
  // The viewport in screen pixels (bottom-left origin), whole pixels, within the play area.
  [[nodiscard]] engine::Rect PixelRect() const;
  [[nodiscard]] int PixelWidth() const;
  [[nodiscard]] int PixelHeight() const;

  // Screen pixels (bottom-left origin, the whole output); z of the result is the point's
  // distance in front of the camera, as usual, and z of the input is ignored on the way back.
  [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
  [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // 0..1 over the camera's viewport, bottom-left origin.
  [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
  [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // The view for the current output size and viewport.
  [[nodiscard]] CameraView View() const;

  // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
  [[nodiscard]] static Camera* Main();

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float orthographicSize = 5.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  engine::Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
