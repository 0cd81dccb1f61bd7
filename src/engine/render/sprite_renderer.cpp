/*
 * Draws a sprite with its tint and flips through the render context and exposes its settings to
 * field visitors.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/fields.h"

namespace engine {

Vector2 SpriteRenderer::WorldSize() const {
  if (!sprite) return {};
  Vector3 s = GetTransform()->LossyScale();
  Vector2 w = sprite->WorldSize();
  // A negative scale mirrors the object; absolute values keep the size positive.
  return {w.x * std::fabs(s.x), w.y * std::fabs(s.y)};
}

void SpriteRenderer::Draw(RenderContext& ctx, const Affine2D& world) {
  if (sprite) ctx.DrawSprite(*sprite, world, color, flipX, flipY);
}

void SpriteRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("sprite", sprite);
  v("color", color);
  v("flipX", flipX);
  v("flipY", flipY);
}

}  // namespace engine
