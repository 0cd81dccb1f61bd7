#include "engine/ui/image.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

template <>
struct EnumNames<ui::ImageType> {
  static std::vector<std::pair<ui::ImageType, const char*>> Get() {
    return {{ui::ImageType::Simple, "Simple"}, {ui::ImageType::Sliced, "Sliced"}, {ui::ImageType::Filled, "Filled"}};
  }
};
template <>
struct EnumNames<ui::FillMethod> {
  static std::vector<std::pair<ui::FillMethod, const char*>> Get() {
    return {{ui::FillMethod::Horizontal, "Horizontal"},
            {ui::FillMethod::Vertical, "Vertical"},
            {ui::FillMethod::Radial360, "Radial360"}};
  }
};

namespace ui {
namespace {

// The art is drawn at 100 pixels per world unit: one such pixel is one canvas unit.
constexpr float kArtPixelsPerUnit = 100.0f;

// Canvas units per art pixel of the sprite (sizes count art pixels, not the raster's).
float SpriteToCanvas(const Sprite& s) {
  return s.ArtPixelsPerUnit() > 0 ? kArtPixelsPerUnit / s.ArtPixelsPerUnit() : 1.0f;
}

void DrawPiece(RenderBackend& b, const Texture& tex, Rect src, Rect dst, Color c) {
  if (dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0) return;
  TextureDraw d;
  d.source = src;
  d.position = {dst.x, dst.y};
  d.size = {dst.width, dst.height};
  d.pivot = {0, 0};
  d.tint = c;
  b.DrawTexture(tex, d);
}

// Where a ray from the centre of a w x h rectangle at `angle` (radians, y up) leaves it,
// relative to the centre.
Vector2 EdgePoint(float angle, float hw, float hh) {
  float cx = std::cos(angle), cy = std::sin(angle);
  float tx = std::fabs(cx) > 1e-6f ? hw / std::fabs(cx) : 1e30f;
  float ty = std::fabs(cy) > 1e-6f ? hh / std::fabs(cy) : 1e30f;
  float t = std::min(tx, ty);
  return {cx * t, cy * t};
}

}  // namespace

void SliceBorder::Fields(FieldVisitor& v) {
  v("left", left);
  v("bottom", bottom);
  v("right", right);
  v("top", top);
}

void Image::SetFillAmount(float amount) { fillAmount = mathf::Clamp01(amount); }

Vector2 Image::NativeSize() const {
  if (!sprite) return {};
  float k = SpriteToCanvas(*sprite);
  return {sprite->ArtRect().width * k, sprite->ArtRect().height * k};
}

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = GetRectTransform()) {
    // Keeps the anchors: the size delta is what is added to the anchored span.
    Vector2 span = rt->Size() - rt->SizeDelta();
    rt->SetSizeDelta(NativeSize() - span);
  }
}

void Image::Draw(const UiDrawContext& ctx, const Rect& canvasRect) {
  Color c = DrawColor();
  if (c.a <= 0.0f) return;
  Rect r = ctx.ToPixels(canvasRect);
  if (r.width <= 0 || r.height <= 0) return;
  bool textured = sprite && sprite->GetTexture() && sprite->GetTexture()->Width() > 0;
  if (type == ImageType::Filled) {
    if (fillAmount <= 0.0f) return;
    if (fillMethod == FillMethod::Radial360) {
      DrawRadial(ctx, r, c);
    } else {
      DrawFilledLinear(ctx, r, c);
    }
    return;
  }
  if (!textured) {
    ctx.Backend().FillRect(r, c);
    return;
  }
  if (type == ImageType::Sliced && !border.Empty()) {
    DrawSliced(ctx, r, c);
    return;
  }
  DrawSimple(ctx, r, c);
}

void Image::DrawSimple(const UiDrawContext& ctx, Rect r, Color c) {
  const Rect src = sprite->GetRect();
  if (preserveAspect && src.width > 0 && src.height > 0) {
    float aspect = src.width / src.height;
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  DrawPiece(ctx.Backend(), *sprite->GetTexture(), src, r, c);
}

void Image::DrawSliced(const UiDrawContext& ctx, const Rect& r, Color c) {
  // Borders count art pixels; the pieces are cut from the texture as rasterised.
  const Rect& s = sprite->ArtRect();
  const Texture& tex = *sprite->GetTexture();
  const float tx = tex.ArtScaleX(), ty = tex.ArtScaleY();
  float k = SpriteToCanvas(*sprite) * ctx.PixelsPerCanvasUnit();
  float l = border.left * k, rt = border.right * k, t = border.top * k, b = border.bottom * k;
  // Corners shrink together when the rectangle is smaller than the borders.
  if (l + rt > r.width) {
    float f = r.width / (l + rt);
    l *= f;
    rt *= f;
  }
  if (t + b > r.height) {
    float f = r.height / (t + b);
    t *= f;
    b *= f;
  }
  float sx[4] = {s.x * tx, (s.x + border.left) * tx, (s.x + s.width - border.right) * tx, (s.x + s.width) * tx};
  float sy[4] = {s.y * ty, (s.y + border.top) * ty, (s.y + s.height - border.bottom) * ty, (s.y + s.height) * ty};
  // Whole pixels: neighbouring pieces then share their edges exactly at any scale.
  float dx[4] = {std::round(r.x), std::round(r.x + l), std::round(r.x + r.width - rt), std::round(r.x + r.width)};
  float dy[4] = {std::round(r.y), std::round(r.y + t), std::round(r.y + r.height - b), std::round(r.y + r.height)};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      DrawPiece(ctx.Backend(), tex, {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]}, c);
}

void Image::DrawFilledLinear(const UiDrawContext& ctx, const Rect& r, Color c) {
  float f = fillAmount;
  Rect dst = r;
  bool textured = sprite && sprite->GetTexture() && sprite->GetTexture()->Width() > 0;
  Rect src = textured ? sprite->GetRect() : Rect{};
  if (fillMethod == FillMethod::Horizontal) {
    dst.width = r.width * f;
    src.width *= f;
    if (fillOrigin == 1) {  // from the right edge
      dst.x = r.x + r.width - dst.width;
      src.x += textured ? sprite->GetRect().width - src.width : 0;
    }
  } else {
    dst.height = r.height * f;
    src.height *= f;
    if (fillOrigin != 1) {  // from the bottom edge (pixels grow downwards)
      dst.y = r.y + r.height - dst.height;
      src.y += textured ? sprite->GetRect().height - src.height : 0;
    }
  }
  if (!textured) {
    ctx.Backend().FillRect(dst, c);
    return;
  }
  DrawPiece(ctx.Backend(), *sprite->GetTexture(), src, dst, c);
}

void Image::DrawRadial(const UiDrawContext& ctx, const Rect& r, Color c) {
  bool textured = sprite && sprite->GetTexture() && sprite->GetTexture()->Width() > 0;
  const Texture* tex = textured ? sprite->GetTexture().get() : nullptr;
  Rect src = textured ? sprite->GetRect() : Rect{};
  float tw = textured ? static_cast<float>(tex->Width()) : 1.0f;
  float th = textured ? static_cast<float>(tex->Height()) : 1.0f;

  // Angles in the y-up sense; clockwise on screen decreases them.
  static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  float start = kStart[std::clamp(fillOrigin, 0, 3)] * mathf::Deg2Rad;
  float dir = fillClockwise ? -1.0f : 1.0f;
  float sweep = fillAmount * 2.0f * mathf::Pi;
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  Vector2 centre{r.x + hw, r.y + hh};

  // Sweep parameters of the boundary points: the start, the corners passed, the end.
  float params[6];
  int n = 0;
  params[n++] = 0.0f;
  float corners[4];
  int nc = 0;
  for (float a : {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)}) {
    float s = std::fmod((a - start) * dir + 4.0f * mathf::Pi, 2.0f * mathf::Pi);
    if (s > 1e-5f && s < sweep - 1e-5f) corners[nc++] = s;
  }
  for (int i = 1; i < nc; ++i)
    for (int j = i; j > 0 && corners[j - 1] > corners[j]; --j) std::swap(corners[j - 1], corners[j]);
  for (int i = 0; i < nc; ++i) params[n++] = corners[i];
  params[n++] = sweep;

  auto& verts = ctx.Vertices();
  auto& idx = ctx.Indices();
  verts.clear();
  idx.clear();
  auto vertexAt = [&](Vector2 offsetUp) {
    // y up relative to the centre -> backend pixels (y down).
    Vector2 p{centre.x + offsetUp.x, centre.y - offsetUp.y};
    Vector2 rel{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
    Vector2 uv{(src.x + rel.x * src.width) / tw, (src.y + rel.y * src.height) / th};
    verts.push_back(Vertex{p, c, uv});
  };
  vertexAt({0, 0});
  for (int i = 0; i < n; ++i) vertexAt(EdgePoint(start + dir * params[i], hw, hh));
  for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  ctx.Backend().DrawGeometry(tex, verts, idx);
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("sprite", sprite);
  // "type" names the component in template files, so the image type has its own key.
  v("imageType", type);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillAmount", fillAmount);
  v("fillClockwise", fillClockwise);
  v("border", border);
  v("preserveAspect", preserveAspect);
  if (v.Reading()) fillAmount = mathf::Clamp01(fillAmount);
}

}  // namespace ui
}  // namespace engine
