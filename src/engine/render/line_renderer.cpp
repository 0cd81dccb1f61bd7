/*
 * Turns a list of points into a strip of quads, two vertices a point, and hands it to the backend
 * in one geometry call. LineRenderer gives DrawRibbon its stored positions; TrailRenderer collects
 * its own in LateUpdate and adds the object's current position when drawing. Both flatten their
 * points to 2D world space in a scratch vector first, and DrawRibbon converts to pixels only after
 * widening the line, so widths are in world units.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cassert>

#include "engine/core/fields.h"
#include "engine/core/time.h"

namespace engine {

void DrawRibbon(RenderContext& ctx, const Vector2* points, int count, float widthFirst, float widthLast,
                Color colourFirst, Color colourLast, bool loop) {
  if (count < 2) return;
  // Two points cannot enclose anything, so a loop of two is drawn as an open line.
  loop = loop && count > 2;
  // Widths and colours follow the distance along the line, so uneven spacing of the points
  // does not bend the taper.
  float total = 0.0f;
  for (int i = 1; i < count; ++i) total += Vector2::Distance(points[i - 1], points[i]);
  if (loop) total += Vector2::Distance(points[count - 1], points[0]);
  // Points that all coincide have no direction to widen across, and `total` divides `along` below.
  if (total <= 1e-6f) return;

  auto& verts = ctx.ScratchVertices();
  auto& idx = ctx.ScratchIndices();
  verts.clear();
  idx.clear();
  const CameraView& view = ctx.View();
  Vector2 lastNormal{0.0f, 1.0f};
  float along = 0.0f;
  // A loop of 4 points makes 5 rows, so 10 vertices and 4 quads. Its first and last rows see the
  // same neighbours and get the same normal, which lets the ends meet.
  int rows = loop ? count + 1 : count;  // a loop repeats the first point to close
  for (int r = 0; r < rows; ++r) {
    int i = r % count;
    if (r > 0) along += Vector2::Distance(points[(r - 1) % count], points[i]);
    Vector2 prev = (r == 0) ? (loop ? points[count - 1] : points[i]) : points[(r - 1) % count];
    Vector2 next = (r == rows - 1) ? (loop ? points[1 % count] : points[i]) : points[(r + 1) % count];
    // The direction runs between the two neighbours, so an inner point's edge averages the bend;
    // the ends of an open line use their single segment. Where the neighbours coincide there is no
    // direction, and the previous row's normal is kept.
    Vector2 tangent = (next - prev).Normalized();
    Vector2 normal = tangent == Vector2{} ? lastNormal : Vector2{-tangent.y, tangent.x};
    lastNormal = normal;
    // For points at distances 0, 1 and 4 the middle one has t = 0.25; a width going from 1 to 0 is
    // 0.75 there, 0.375 to each side.
    float t = mathf::Clamp01(along / total);
    float half = mathf::LerpUnclamped(widthFirst, widthLast, t) * 0.5f;
    Color c = Color::Lerp(colourFirst, colourLast, t);
    verts.push_back({view.ToPixels(points[i] + normal * half), c, {}});
    verts.push_back({view.ToPixels(points[i] - normal * half), c, {}});
    if (r > 0) {
      int b = (r - 1) * 2;
      // Two triangles join this row to the one before: row 1 gives 0, 1, 2 and 1, 3, 2.
      idx.insert(idx.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
  }
  ctx.Backend().DrawGeometry(nullptr, verts, idx);
}

// ---- LineRenderer ----------------------------------------------------------------------

void LineRenderer::SetPositionCount(int count) {
  assert(count >= 0 && "LineRenderer::SetPositionCount: negative count");
  // Where asserts are compiled out, a negative count empties the line instead of becoming a huge
  // size.
  positions.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  assert(index >= 0 && index < PositionCount() && "LineRenderer::SetPosition: index out of range");
  positions[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  assert(index >= 0 && index < PositionCount() && "LineRenderer::GetPosition: index out of range");
  return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::Draw(RenderContext& ctx, const Affine2D& world) {
  scratch.clear();
  // z is dropped. The object's transform moves local points but does not scale the widths.
  for (const Vector3& p : positions) scratch.push_back(useWorldSpace ? Vector2{p.x, p.y} : world.Apply({p.x, p.y}));
  DrawRibbon(ctx, scratch.data(), static_cast<int>(scratch.size()), StartWidth, EndWidth, StartColor, EndColor, Loop);
}

void LineRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("positions", positions);
  v("useWorldSpace", useWorldSpace);
  v("startWidth", StartWidth);
  v("endWidth", EndWidth);
  v("startColor", StartColor);
  v("endColor", EndColor);
  v("loop", Loop);
}

// ---- TrailRenderer ---------------------------------------------------------------------

void TrailRenderer::Clear() { points.clear(); }

void TrailRenderer::OnRendererEnable() { points.clear(); }
void TrailRenderer::OnRendererDisable() { points.clear(); }

// Expiry runs before the Emitting check, so a trail that stopped emitting still shrinks away. With
// a lifetime of 0.3 a point born at 1.0 goes once the time reaches 1.3. An object standing still
// adds nothing until its last point expires, and then records its place afresh.
void TrailRenderer::LateUpdate() {
  double now = Time::TimeSinceStart();
  // Forget what is older than the trail's time (oldest first, so a prefix).
  auto alive = std::find_if(points.begin(), points.end(), [&](const Point& p) { return now - p.born < Lifetime; });
  points.erase(points.begin(), alive);
  if (!Emitting) return;
  Vector3 p3 = GetTransform()->Position();
  Vector2 p{p3.x, p3.y};
  if (points.empty() || Vector2::Distance(points.back().position, p) >= MinVertexDistance) points.push_back({p, now});
}

void TrailRenderer::Draw(RenderContext& ctx, const Affine2D& world) {
  if (points.empty()) return;
  // Tail first; the head follows the object between recorded points.
  scratch.clear();
  for (const Point& p : points) scratch.push_back(p.position);
  Vector2 head{world.tx, world.ty};
  // With one recorded point the head supplies the second that a ribbon needs; a head on top of the
  // last point would add only an empty segment. When not emitting, the ribbon stays where it was
  // left.
  if (Emitting && Vector2::Distance(scratch.back(), head) > 1e-4f) scratch.push_back(head);
  // The points run from the tail, so the End values go in as the first ones and the Start values
  // land at the object.
  DrawRibbon(ctx, scratch.data(), static_cast<int>(scratch.size()), EndWidth, StartWidth, EndColor, StartColor);
}

void TrailRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("time", Lifetime);
  v("startWidth", StartWidth);
  v("endWidth", EndWidth);
  v("startColor", StartColor);
  v("endColor", EndColor);
  v("minVertexDistance", MinVertexDistance);
  v("emitting", Emitting);
}

}  // namespace engine
