#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/fields.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

Renderer::~Renderer() {
  if (registeredWith) registeredWith->Unregister(this);
}

void Renderer::OnEnable() {
  RenderSystem::Get().Register(this);
  OnRendererEnable();
}

void Renderer::OnDisable() {
  if (registeredWith) registeredWith->Unregister(this);
  OnRendererDisable();
}

void Renderer::Fields(FieldVisitor& v) {
  v("sortingLayer", sortingLayer);
  v("sortingOrder", sortingOrder);
}

void RenderContext::DrawSprite(const Sprite& sprite, const Affine2D& world, Color tint, bool flipX, bool flipY) const {
  const Texture* tex = sprite.GetTexture().get();
  if (!tex || tint.a <= 0.0f) return;
  // The matrix as rotation x (scale with a sign on y): a mirrored transform (negative
  // scale, a half turn about y) becomes a flip. Shear is dropped.
  float sx = std::sqrt(world.a * world.a + world.b * world.b);
  if (sx < 1e-6f) return;
  float sy = (world.a * world.d - world.b * world.c) / sx;
  if (std::fabs(sy) < 1e-6f) return;
  if (sy < 0.0f) {
    flipY = !flipY;
    sy = -sy;
  }
  float angle = std::atan2(world.b, world.a) * mathf::Rad2Deg;
  Vector2 size = sprite.WorldSize();
  TextureDraw d;
  d.source = sprite.GetRect();
  d.size = {size.x * sx * view.pixelsPerUnit, size.y * sy * view.pixelsPerUnit};
  // Sprite pivots count from the bottom-left, backend pivots from the top-left; a flip
  // mirrors the picture about its pivot, so the pivot moves to the mirrored place.
  Vector2 p = sprite.Pivot();
  d.pivot = {flipX ? 1.0f - p.x : p.x, flipY ? p.y : 1.0f - p.y};
  d.position = view.ToPixels({world.tx, world.ty});
  // Skip what cannot reach the output: the quad lies within its diagonal of the pivot.
  float reach = std::sqrt(d.size.x * d.size.x + d.size.y * d.size.y);
  if (!view.CanReach(d.position, reach)) return;
  d.rotation = -angle;
  d.flip = (flipX ? Flip::Horizontal : Flip::None) | (flipY ? Flip::Vertical : Flip::None);
  d.tint = tint;
  backend.DrawTexture(*tex, d);
}

}  // namespace engine
