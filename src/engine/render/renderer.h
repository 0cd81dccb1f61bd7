// The base of everything the render system draws in the world (sprites, lines, trails,
// particles, skeletons), and the context a renderer draws with.
//   class SkeletonRenderer : public Renderer { void Draw(RenderContext& ctx, const Affine2D& world) override; };
// A renderer is drawn while it is enabled and its object active; order: sorting layer,
// then sorting order, then farther z first, then creation order. Subclasses use
// OnRendererEnable/OnRendererDisable (OnEnable/OnDisable register with the render system).
// Does not do: culling masks, several world cameras, materials.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/render/render_backend.h"

namespace engine {

class Sprite;
class RenderSystem;

// World units to backend pixels for one camera and output size.
struct CameraView {
  Vector2 centre{};               // world point at the middle of the viewport
  float pixelsPerUnit = 96.0f;    // output pixels per world unit
  int width = 540, height = 960;  // viewport pixels
  Vector2 origin{};               // backend pixels of the viewport's top-left corner

  [[nodiscard]] Vector2 ToPixels(Vector2 world) const {
    return {origin.x + (world.x - centre.x) * pixelsPerUnit + width * 0.5f,
            origin.y + height * 0.5f - (world.y - centre.y) * pixelsPerUnit};
  }
  [[nodiscard]] Vector2 ToWorld(Vector2 pixels) const {
    return {(pixels.x - origin.x - width * 0.5f) / pixelsPerUnit + centre.x,
            (origin.y + height * 0.5f - pixels.y) / pixelsPerUnit + centre.y};
  }
  // World rectangle in view (x, y is the bottom-left corner).
  [[nodiscard]] Rect WorldBounds() const {
    float w = width / pixelsPerUnit, h = height / pixelsPerUnit;
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  }
  // Whether something lying within `reach` backend pixels of `pixels` can touch the
  // viewport; renderers skip what cannot.
  [[nodiscard]] bool CanReach(Vector2 pixels, float reach) const {
    return pixels.x + reach >= origin.x && pixels.y + reach >= origin.y && pixels.x - reach <= origin.x + width &&
           pixels.y - reach <= origin.y + height;
  }
};

class RenderContext {
 public:
  RenderContext(RenderBackend& backend, const CameraView& view) : backend(backend), view(view) {}
  [[nodiscard]] RenderBackend& Backend() const { return backend; }
  [[nodiscard]] const CameraView& View() const { return view; }

  // A sprite placed by a world matrix (its pivot at the matrix origin), tinted; mirrored
  // about its pivot by the flips and by a negative determinant of the matrix.
  void DrawSprite(const Sprite& sprite, const Affine2D& world, Color tint, bool flipX = false,
                  bool flipY = false) const;
  // Reusable buffers for geometry, cleared by the caller; they keep their capacity.
  std::vector<Vertex>& ScratchVertices() const { return vertices; }
  std::vector<int>& ScratchIndices() const { return indices; }

 private:
  RenderBackend& backend;
  CameraView view;
  mutable std::vector<Vertex> vertices;
  mutable std::vector<int> indices;
  friend class RenderSystem;
  RenderContext(RenderBackend& backend, const CameraView& view, std::vector<Vertex>&& v, std::vector<int>&& i)
      : backend(backend), view(view), vertices(std::move(v)), indices(std::move(i)) {}
};

class Renderer : public Behaviour {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Renderer;
  using KindOwner = Renderer;
  ~Renderer() override;

  // Higher layers draw over lower ones; inside a layer, higher orders over lower.
  [[nodiscard]] int SortingLayer() const { return sortingLayer; }
  void SetSortingLayer(int layer) { sortingLayer = layer; }
  [[nodiscard]] int SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int order) { sortingOrder = order; }

  // Called by the render system with the object's world matrix.
  virtual void Draw(RenderContext& ctx, const Affine2D& world) = 0;

  void OnEnable() final;
  void OnDisable() final;
  // Reads and writes sortingLayer and sortingOrder; subclasses call it from their Fields.
  void Fields(FieldVisitor& v) override;

 protected:
  Renderer() { AddKind(kKind); }
  virtual void OnRendererEnable() {}
  virtual void OnRendererDisable() {}

 private:
  friend class RenderSystem;
  int sortingLayer = 0;
  int sortingOrder = 0;
  RenderSystem* registeredWith = nullptr;
  int slot = -1;
};

}  // namespace engine
