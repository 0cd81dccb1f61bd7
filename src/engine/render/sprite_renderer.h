// Draws a sprite at its object's transform: colour tint, flips about the pivot, sorting.
//   auto* r = go->AddComponent<SpriteRenderer>();  r->SetSprite(Resources::Load<Sprite>("Coin"));
// Off-screen sprites are skipped. Does not do: tiling, nine-slicing (UI images do that).
#pragma once

#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteRenderer final : public Renderer {
  PINATA_TYPE(SpriteRenderer)
 public:
  [[nodiscard]] const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
  [[nodiscard]] Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  [[nodiscard]] bool FlipX() const { return flipX; }
  void SetFlipX(bool f) { flipX = f; }
  [[nodiscard]] bool FlipY() const { return flipY; }
  void SetFlipY(bool f) { flipY = f; }
  // World-space size of the sprite at the object's scale (zero without a sprite).
  [[nodiscard]] Vector2 WorldSize() const;

  void Draw(RenderContext& ctx, const Affine2D& world) override;
  void Fields(FieldVisitor& v) override;

 private:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
};

}  // namespace engine
