// Pictures as assets: a `Texture` (CPU pixels, uploaded lazily to the current backend) and a
// `Sprite` (a texture, a source rectangle, a pivot and pixels per world unit).
//   auto coin = AssetDatabase::Load<Sprite>("sprites/coin.svg");   // or Resources::Load<Sprite>
//   Vector2 size = coin->WorldSize();                                // world units
// .svg and .png files load as Sprites covering the whole picture with a centred pivot
// (RegisterRenderTypes installs the loaders). SVG is rasterised at its own size times
// SpriteImportSettings::svgScale; pixels per unit scale with it, so world sizes do not
// change. A JSON asset of type "Sprite" picks a rectangle and pivot of an image:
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

#include "engine/core/assets.h"
#include "engine/render/image.h"

namespace engine {

class RenderBackend;

enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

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

  // The picture file these pixels were decoded from, at `svgScale` (the sprite loader
  // sets it); only a texture with a file can let its pixels go.
  void SetSourceFile(std::filesystem::path file, float svgScale);
  [[nodiscard]] const std::filesystem::path& SourceFile() const { return sourceFile; }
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
    width = pixels.width;
    height = pixels.height;
  }

  mutable Image pixels;
  int width = 0, height = 0;  // of the picture, also while its pixels are let go
  std::filesystem::path sourceFile;
  float sourceFileScale = 1.0f;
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
  // `rect` in texture pixels (origin top-left; empty: the whole texture); `pivot` as a
  // fraction of the rectangle from its bottom-left corner ((0.5, 0.5) is the centre).
  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

  [[nodiscard]] const std::shared_ptr<Texture>& GetTexture() const { return texture; }
  [[nodiscard]] const engine::Rect& GetRect() const { return rect; }
  [[nodiscard]] Vector2 Pivot() const { return pivot; }
  [[nodiscard]] float PixelsPerUnit() const { return pixelsPerUnit; }
  // Size of the rectangle in world units at scale 1.
  [[nodiscard]] Vector2 WorldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

 private:
  std::shared_ptr<Texture> texture;
  engine::Rect rect{};
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
};

// How image files become sprites; a runtime module (Runtime::Current().Module<...>()).
struct SpriteImportSettings {
  float svgScale = 1.0f;         // SVG raster size = its own size x this (clamped 0.1..8)
  float pixelsPerUnit = 100.0f;  // of the picture at its own size (art is drawn at 100 px per unit)
};

// Decoding with SDL2_image; thread-safe (no backend involved). Null and one log line when
// the bytes are not a picture. `svgScale` applies only to SVG.
[[nodiscard]] std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, const std::string& nameForLog,
                                               float svgScale = 1.0f);
[[nodiscard]] std::optional<Image> LoadImageFile(const std::filesystem::path& file, float svgScale = 1.0f);
// A texture from encoded PNG/JPEG/SVG bytes (downloads); null when they do not decode.
[[nodiscard]] std::shared_ptr<Texture> LoadTextureFromMemory(std::span<const std::uint8_t> bytes,
                                                             const std::string& nameForLog);
// Writes a PNG; false (logged) when it cannot.
bool SavePng(const Image& image, const std::filesystem::path& file);

}  // namespace engine
