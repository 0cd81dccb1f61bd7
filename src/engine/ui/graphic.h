// The base of everything a canvas draws (images, texts): a colour, whether it takes
// pointer hits, and the draw call the canvas makes with the graphic's rectangle.
//   image->SetColor(Color::FromHex("#ffd23f"));  caption->SetRaycastTarget(false);
// Graphics draw in hierarchy order (parents before children, siblings in order) while
// enabled and active; a colour of alpha 0 draws nothing but still takes hits. The tint is a
// second colour multiplied in at draw time, owned by whoever animates state (buttons), so
// the designer's colour is never overwritten. Does not do: materials, rotation.
#pragma once

#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/render_backend.h"

namespace engine::ui {

class RectTransform;
class Canvas;

// What a graphic draws with: the backend and the mapping of canvas units to its pixels.
class UiDrawContext {
 public:
  // `canvasToPixels`: backend pixels per canvas unit; `origin`: backend pixels of the
  // canvas's lower-left corner from the backend's lower-left (the play area's corner).
  UiDrawContext(RenderBackend& backend, float canvasToPixels, std::vector<Vertex>& vertices, std::vector<int>& indices,
                Vector2 origin = {})
      : backend(backend), scale(canvasToPixels), origin(origin), vertices(vertices), indices(indices) {}
  [[nodiscard]] RenderBackend& Backend() const { return backend; }
  [[nodiscard]] float PixelsPerCanvasUnit() const { return scale; }
  // Canvas units (y up) to backend pixels (y down).
  [[nodiscard]] Vector2 ToPixels(Vector2 canvasPoint) const {
    return {origin.x + canvasPoint.x * scale, static_cast<float>(backend.Height()) - origin.y - canvasPoint.y * scale};
  }
  [[nodiscard]] Rect ToPixels(const Rect& canvasRect) const {
    return {origin.x + canvasRect.x * scale,
            static_cast<float>(backend.Height()) - origin.y - (canvasRect.y + canvasRect.height) * scale,
            canvasRect.width * scale, canvasRect.height * scale};
  }
  // The accumulated local scale of the rectangle being drawn (texts rasterise unscaled
  // and stretch by it, so a squashing button does not re-render its caption).
  [[nodiscard]] Vector2 Scale() const { return scaleNow; }
  void SetScale(Vector2 s) const { scaleNow = s; }
  // Scratch buffers for geometry; cleared by the user, they keep their capacity.
  [[nodiscard]] std::vector<Vertex>& Vertices() const { return vertices; }
  [[nodiscard]] std::vector<int>& Indices() const { return indices; }

 private:
  RenderBackend& backend;
  float scale;
  Vector2 origin;
  std::vector<Vertex>& vertices;
  std::vector<int>& indices;
  mutable Vector2 scaleNow{1, 1};
};

class Graphic : public Behaviour {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Graphic;
  using KindOwner = Graphic;
  [[nodiscard]] Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  [[nodiscard]] bool RaycastTarget() const { return raycastTarget; }
  void SetRaycastTarget(bool on) { raycastTarget = on; }
  [[nodiscard]] Color Tint() const { return tint; }
  void SetTint(Color c) { tint = c; }
  // Colour times tint: what is drawn.
  [[nodiscard]] Color DrawColor() const { return color * tint; }

  [[nodiscard]] RectTransform* GetRectTransform() const;
  [[nodiscard]] Canvas* GetCanvas() const;

  // Draws into `canvasRect` (canvas units, y up, scale applied).
  virtual void Draw(const UiDrawContext& ctx, const Rect& canvasRect) = 0;
  // Whether a point inside the rectangle hits; all of it by default.
  [[nodiscard]] virtual bool HitTest(Vector2 /*canvasPoint*/, const Rect& /*canvasRect*/) const { return true; }

  // Reads and writes color and raycastTarget; subclasses call it from their Fields.
  void Fields(FieldVisitor& v) override;

 protected:
  Graphic() { AddKind(kKind); }

 private:
  Color color = Color::White();
  Color tint = Color::White();
  bool raycastTarget = true;
};

}  // namespace engine::ui
