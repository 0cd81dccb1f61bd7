// Pictures as assets: a `Texture` (CPU pixels, uploaded lazily to the current backend) and a
// `Sprite` (a texture, a source rectangle, a pivot and pixels per world unit).
//   auto coin = AssetDatabase::Load<Sprite>("sprites/coin.svg");   // or Resources::Load<Sprite>
//   Vector2 size = coin->WorldSize();                                // world units
// .svg and .png files load as Sprites covering the whole picture with a centred pivot
// (RegisterRenderTypes installs the loaders). SVG is rasterised at its own size times
// SpriteImportSettings::svgScale, and in a window no larger than the window can show
// (RasterSize). A sprite keeps its rectangle and pixels per unit in the picture's own
// pixels (art pixels), so world sizes and layout do not depend on the raster, and a
// texture rasterised again at another size (a window grown) needs no change to its
// sprites. A JSON asset of type "Sprite" picks a rectangle and pivot of an image:
//   {"type": "Sprite", "image": "sprites/shooter.svg", "pivot": [0.5, 0], "rect": [0, 0, 80, 160]}
// A missing file is a quiet null; a file that does not decode logs one line and gives
// null (no placeholder picture): renderers with no sprite draw nothing.
// A texture loaded from a file remembers it: once a backend holds its copy (or needs none,
// as the null backend), the CPU pixels are let go and decoded again only if asked for
// (Pixels(), another backend), so a picture is kept once, not twice.
// Does not do: atlases, mipmaps, compressed formats.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "engine/core/assets.h"
#include "engine/render/image.h"

namespace engine {

class RenderBackend;

enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// How an SVG picture becomes pixels: its own size times `scale`; with a fit, no larger than
// needed to cover `fitWidth` x `fitHeight` pixels (the window it is shown in has no more),
// so a full-screen background is rasterised at the window's size while smaller pictures
// keep `scale`. PNG pictures are always taken at their own size.
struct RasterSize {
  float scale = 1.0f;               // clamped 0.1..8
  int fitWidth = 0, fitHeight = 0;  // 0: no fit
  // The raster scale for a picture whose own size is `width` x `height`.
  [[nodiscard]] float ScaleFor(int width, int height) const;
  bool operator==(const RasterSize&) const = default;
};

// A decoded picture and its own size (the size at raster scale 1: art pixels).
struct DecodedPicture {
  Image image;
  int ownWidth = 0, ownHeight = 0;
};

class Texture final : public Asset {
  PINATA_TYPE(Texture)
 public:
  Texture() = default;
  explicit Texture(Image pixels) : pixels(std::move(pixels)) { KeepSize(); }
  ~Texture() override;

  [[nodiscard]] static std::shared_ptr<Texture> FromImage(Image pixels);
  [[nodiscard]] int Width() const { return width; }
  [[nodiscard]] int Height() const { return height; }
  // The CPU picture; one that was let go is decoded again from its file first (main
  // thread; a file that no longer decodes gives a transparent picture of the same size).
  [[nodiscard]] const Image& Pixels() const;
  // Replaces the picture; backends upload it again before the next draw. The texture no
  // longer stands for its file.
  void SetPixels(Image image);
  // The same, trading buffers: `image` gets the old picture, so a caller that redraws
  // often keeps reusing two buffers instead of allocating one each time.
  void SwapPixels(Image& image);

  // The picture file these pixels were decoded from, at `raster`, and its own size (the
  // sprite loader sets it); only a texture with a file can let its pixels go or be
  // rasterised again.
  void SetSourceFile(std::filesystem::path file, const RasterSize& raster, int ownWidth, int ownHeight);
  [[nodiscard]] const std::filesystem::path& SourceFile() const { return sourceFile; }
  [[nodiscard]] const RasterSize& SourceRaster() const { return sourceRaster; }
  // Decodes the file again at `raster` (main thread): width and height change, the own
  // size stays, backends upload it again. False (logged, texture unchanged) when the file
  // no longer decodes to a picture of the same own size, or the texture has no file.
  bool Rerasterise(const RasterSize& raster);
  // The picture's own size in art pixels (what sprite rectangles count); equal to Width()
  // and Height() unless it was rasterised at another scale.
  [[nodiscard]] int ArtWidth() const { return artWidth; }
  [[nodiscard]] int ArtHeight() const { return artHeight; }
  // Texture pixels per art pixel, along x and y (exactly 1 at the picture's own size).
  [[nodiscard]] float ArtScaleX() const { return artWidth > 0 ? static_cast<float>(width) / artWidth : 1.0f; }
  [[nodiscard]] float ArtScaleY() const { return artHeight > 0 ? static_cast<float>(height) / artHeight : 1.0f; }
  // Drops the CPU pixels of a texture with a file (backends call it once they hold their
  // copy); size, version and residency stay. Does nothing to other textures.
  void ReleasePixels() const;
  // Whether the CPU pixels are in memory now.
  [[nodiscard]] bool HoldsPixels() const { return !pixels.rgba.empty(); }
  [[nodiscard]] std::uint32_t Version() const { return version; }
  // Texture pixels per pixel of the source picture (the SVG raster scale; 1 for PNG).
  [[nodiscard]] float SourceScale() const { return sourceScale; }
  void SetSourceScale(float s) { sourceScale = s; }
  // Sampling beyond the edges (the software and SDL backends always clamp; kept for
  // backends that tile).
  [[nodiscard]] TextureWrapMode WrapMode() const { return wrapMode; }
  void SetWrapMode(TextureWrapMode m) { wrapMode = m; }
  // Made at run time: never written back with scenes or assets.
  [[nodiscard]] bool DontSave() const { return dontSave; }
  void SetDontSave(bool on) { dontSave = on; }

  // Backend residency (render_backend.cpp); one backend at a time, switching re-uploads.
  struct Residency {
    std::weak_ptr<int> backendLife;
    RenderBackend* backend = nullptr;
    std::uint64_t serial = 0;
    std::uint32_t id = 0;
    std::uint32_t version = 0;
  };
  [[nodiscard]] Residency& GetResidency() const { return residency; }

 private:
  void KeepSize() {
    width = artWidth = pixels.width;
    height = artHeight = pixels.height;
  }

  mutable Image pixels;
  int width = 0, height = 0;  // of the picture, also while its pixels are let go
  int artWidth = 0, artHeight = 0;
  std::filesystem::path sourceFile;
  RasterSize sourceRaster;
  std::uint32_t version = 1;
  float sourceScale = 1.0f;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  bool dontSave = false;
  mutable Residency residency;
};

class Sprite final : public Asset {
  PINATA_TYPE(Sprite)
 public:
  Sprite() = default;
  // `rect` in texture pixels as the texture is now (origin top-left; empty: the whole
  // texture); `pivot` as a fraction of the rectangle from its bottom-left corner ((0.5,
  // 0.5) is the centre); `pixelsPerUnit` in texture pixels.
  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  // The same with `artRect` and `artPixelsPerUnit` in the picture's own pixels.
  [[nodiscard]] static std::shared_ptr<Sprite> FromArt(std::shared_ptr<Texture> texture, Rect artRect, Vector2 pivot,
                                                       float artPixelsPerUnit);

  [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return texture; }
  // The rectangle in texture pixels of the texture as it is rasterised now (for drawing).
  [[nodiscard]] engine::Rect GetRect() const;
  [[nodiscard]] Vector2 Pivot() const { return pivot; }
  // Texture pixels per world unit, as rasterised now.
  [[nodiscard]] float PixelsPerUnit() const;
  // The rectangle and pixels per unit in art pixels: what sizes and layout count, the
  // same at any raster scale.
  [[nodiscard]] const engine::Rect& ArtRect() const { return artRect; }
  [[nodiscard]] float ArtPixelsPerUnit() const { return artPixelsPerUnit; }
  // Size of the rectangle in world units at scale 1.
  [[nodiscard]] Vector2 WorldSize() const {
    return {artRect.width / artPixelsPerUnit, artRect.height / artPixelsPerUnit};
  }

 private:
  std::shared_ptr<Texture> texture;
  engine::Rect artRect{};
  Vector2 pivot{0.5f, 0.5f};
  float artPixelsPerUnit = 100.0f;
};

// How image files become sprites; a runtime module (Runtime::Current().Module<...>()).
struct SpriteImportSettings {
  float svgScale = 1.0f;         // SVG raster size = its own size x this (clamped 0.1..8)
  float pixelsPerUnit = 100.0f;  // of the picture at its own size (art is drawn at 100 px per unit)
};

// Decoding with SDL2_image; thread-safe (no backend involved). Null and one log line when
// the bytes are not a picture. `svgScale` and `raster` apply only to SVG, which is
// rasterised once, at its final size.
[[nodiscard]] std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, const std::string& nameForLog,
                                               float svgScale = 1.0f);
[[nodiscard]] std::optional<Image> LoadImageFile(const std::filesystem::path& file, float svgScale = 1.0f);
[[nodiscard]] std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                                          const std::string& nameForLog, const RasterSize& raster);
[[nodiscard]] std::optional<DecodedPicture> LoadPictureFile(const std::filesystem::path& file, const RasterSize& raster);
// SDL keeps a little state per thread (the text of its last error) and frees it only for
// threads it made itself: a thread of ours that decodes calls this as it ends.
void EndDecodingThread();
// The own size an SVG document declares on its root element (plain or "px" whole numbers);
// null when it says it otherwise (units, percentages, none), then only rasterising tells.
[[nodiscard]] std::optional<std::pair<int, int>> SvgDeclaredSize(std::span<const std::uint8_t> bytes);
// A texture from encoded PNG/JPEG/SVG bytes (downloads); null when they do not decode.
[[nodiscard]] std::shared_ptr<Texture> LoadTextureFromMemory(std::span<const std::uint8_t> bytes,
                                                             const std::string& nameForLog);
// Writes a PNG; false (logged) when it cannot.
bool SavePng(const Image& image, const std::filesystem::path& file);

}  // namespace engine
