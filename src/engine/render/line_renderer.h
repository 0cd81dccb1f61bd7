// Ribbons: `LineRenderer` (a polyline through given points) and `TrailRenderer` (the path
// its object left behind during the last `time` seconds). Widths taper linearly from start
// to end, colours blend from start to end; drawn as triangles.
//   auto* rope = go->AddComponent<LineRenderer>();  rope->SetPositions({a, b});
//   shell->GetComponent<TrailRenderer>()->Clear();   // after teleporting a pooled shell
// A trail samples its object's world position in LateUpdate (scaled time) and forgets
// every point when its object is disabled, so a pooled object never streaks from where it
// was last used. Does not do: textures along the ribbon, round caps, corner joins.
#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
  PINATA_TYPE(LineRenderer)
 public:
  [[nodiscard]] const std::vector<Vector3>& Positions() const { return positions; }
  void SetPositions(std::vector<Vector3> p) { positions = std::move(p); }
  [[nodiscard]] int PositionCount() const { return static_cast<int>(positions.size()); }
  // Grows with zero points or shrinks.
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 p);  // asserts the index
  [[nodiscard]] Vector3 GetPosition(int index) const;
  // World space: positions are world points; else they are local to the object.
  [[nodiscard]] bool UseWorldSpace() const { return useWorldSpace; }
  void SetUseWorldSpace(bool w) { useWorldSpace = w; }
  float StartWidth = 0.1f, EndWidth = 0.1f;  // world units
  Color StartColor = Color::White(), EndColor = Color::White();
  bool Loop = false;  // joins the last point to the first

  void Draw(RenderContext& ctx, const Affine2D& world) override;
  void Fields(FieldVisitor& v) override;

 private:
  std::vector<Vector3> positions;
  bool useWorldSpace = true;
  std::vector<Vector2> scratch;
};

class TrailRenderer final : public Renderer {
  PINATA_TYPE(TrailRenderer)
 public:
  // Designer fields (JSON keys in camelCase: "time", "startWidth", ...).
  float Lifetime = 0.3f;    // seconds a point stays ("time")
  float StartWidth = 0.1f;  // at the object, world units
  float EndWidth = 0.0f;    // at the oldest point
  Color StartColor = Color::White();
  Color EndColor{1, 1, 1, 0};
  float MinVertexDistance = 0.05f;  // world units between recorded points
  bool Emitting = true;             // false: no new points; the old ones still fade out

  // Forgets every point.
  void Clear();
  [[nodiscard]] int PointCount() const { return static_cast<int>(points.size()); }
  // Oldest first.
  [[nodiscard]] Vector2 PointPosition(int index) const { return points[static_cast<std::size_t>(index)].position; }

  void LateUpdate() override;
  void Draw(RenderContext& ctx, const Affine2D& world) override;
  void Fields(FieldVisitor& v) override;

 protected:
  void OnRendererEnable() override;
  void OnRendererDisable() override;

 private:
  struct Point {
    Vector2 position;
    double born;  // scaled time
  };
  std::vector<Point> points;  // oldest first
  std::vector<Vector2> scratch;
};

// Builds a ribbon through `points` (world) into ctx's scratch buffers and draws it.
// Widths and colours run from the first point (`t` = 0) to the last (`t` = 1).
void DrawRibbon(RenderContext& ctx, const Vector2* points, int count, float widthFirst, float widthLast,
                Color colourFirst, Color colourLast, bool loop = false);

}  // namespace engine
