// A picture on the canvas: a sprite (or a plain colour without one), drawn whole, nine-
// sliced, or filled partly (a bar or a radial timer).
//   auto* bar = go->AddComponent<ui::Image>();
//   bar->SetSprite(Resources::Load<Sprite>("UI/bar"));
//   bar->SetType(ui::ImageType::Filled);  bar->SetFillMethod(ui::FillMethod::Horizontal);
//   bar->SetFillAmount(0.25f);            // the left quarter shows
// Sprite pixels map to canvas units by the art's scale (100 pixels per world unit), so
// SetNativeSize gives the size the picture was drawn at whatever the import scale.
// Sliced borders (sprite pixels: left, bottom, right, top) keep the corners unscaled and
// shrink together when the rectangle is smaller than them. Fill amounts are clamped to
// 0..1. In files the image type is "imageType" ("type" names the component).
// Does not do: tiled images, fill of sliced images, preserve-aspect for fills.
#pragma once

#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

struct SliceBorder {
  float left = 0, bottom = 0, right = 0, top = 0;  // sprite pixels
  [[nodiscard]] bool Empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
  void Fields(FieldVisitor& v);
};

class Image final : public Graphic {
  PINATA_TYPE(Image)
 public:
  [[nodiscard]] const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
  [[nodiscard]] ImageType Type() const { return type; }
  void SetType(ImageType t) { type = t; }
  [[nodiscard]] FillMethod GetFillMethod() const { return fillMethod; }
  void SetFillMethod(FillMethod m) { fillMethod = m; }
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  // 2 top, 3 left.
  [[nodiscard]] int FillOrigin() const { return fillOrigin; }
  void SetFillOrigin(int origin) { fillOrigin = origin; }
  [[nodiscard]] float FillAmount() const { return fillAmount; }
  void SetFillAmount(float amount);
  [[nodiscard]] bool FillClockwise() const { return fillClockwise; }
  void SetFillClockwise(bool cw) { fillClockwise = cw; }
  [[nodiscard]] const SliceBorder& Border() const { return border; }
  void SetBorder(SliceBorder b) { border = b; }
  [[nodiscard]] bool PreserveAspect() const { return preserveAspect; }
  void SetPreserveAspect(bool on) { preserveAspect = on; }

  // The sprite's size in canvas units; (0, 0) without a sprite.
  [[nodiscard]] Vector2 NativeSize() const;
  // Sets the rectangle's size delta to the native size (anchors unchanged).
  void SetNativeSize();

  void Draw(const UiDrawContext& ctx, const Rect& canvasRect) override;
  void Fields(FieldVisitor& v) override;

 private:
  void DrawSimple(const UiDrawContext& ctx, Rect r, Color c);
  void DrawSliced(const UiDrawContext& ctx, const Rect& r, Color c);
  void DrawFilledLinear(const UiDrawContext& ctx, const Rect& r, Color c);
  void DrawRadial(const UiDrawContext& ctx, const Rect& r, Color c);

  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  SliceBorder border;
  bool preserveAspect = false;
};

}  // namespace engine::ui
