// The screen-space canvas: the root of a user interface tree, scaled from its reference
// resolution to the screen, drawn over the world in an overlay pass of the render system.
//   auto* c = root->AddComponent<ui::Canvas>();  c->SetSortingOrder(10);  // above order 0
// A root canvas covers the play area (Screen::PlayArea, the whole screen unless the game
// sets a reference aspect), so every screen and popup keeps its shape in any window.
// The scale factor is the canvas scaler's "scale with screen size": the geometric blend of
// the play area's width and height ratios by `matchWidthOrHeight` (0: match width, 1: match height). A
// canvas inside another canvas is a nested canvas: it lays out as an ordinary rectangle of
// its parent and draws in hierarchy order, but it has its own raycaster, so a screen can
// block its own input. Root canvases draw in ascending sorting order (then order of
// enabling). Does not do: world-space or camera-space canvases, pixel snapping.
#pragma once

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine::ui {

class RectTransform;

class Canvas final : public Behaviour {
  PINATA_TYPE(Canvas)
 public:
  static constexpr Vector2 kDefaultReferenceResolution{1080.0f, 1920.0f};

  [[nodiscard]] Vector2 ReferenceResolution() const { return referenceResolution; }
  void SetReferenceResolution(Vector2 r) { referenceResolution = r; }
  [[nodiscard]] float MatchWidthOrHeight() const { return matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float m) { matchWidthOrHeight = m; }
  [[nodiscard]] int SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int o) { sortingOrder = o; }

  // Screen pixels per canvas unit (of the root canvas for a nested one).
  [[nodiscard]] float ScaleFactor() const;
  // Canvas units covering the screen (of the root canvas for a nested one).
  [[nodiscard]] Vector2 Size() const;
  [[nodiscard]] bool IsRootCanvas() const;
  [[nodiscard]] Canvas* RootCanvas();
  // Canvas units to screen pixels (y up) and back, for the root canvas's space.
  [[nodiscard]] Rect CanvasToScreen(const Rect& canvasRect) const;
  [[nodiscard]] Vector2 ScreenToCanvas(Vector2 screenPoint) const;
  // Screen pixels of the canvas's lower-left corner: the play area's (Screen::PlayArea).
  [[nodiscard]] static Vector2 Origin();

  // Position of this canvas in draw order among all canvases of the last frame (higher is
  // drawn later, so on top); raycasters are asked in descending order.
  [[nodiscard]] long long DrawOrderKey() const { return drawOrderKey; }
  void SetDrawOrderKey(long long k) { drawOrderKey = k; }

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  Vector2 referenceResolution = kDefaultReferenceResolution;
  float matchWidthOrHeight = 0.0f;
  int sortingOrder = 0;
  long long drawOrderKey = 0;
};

}  // namespace engine::ui
