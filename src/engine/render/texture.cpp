#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/off_thread_free.h"
#include "engine/core/runtime.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/render_backend.h"

namespace engine {
namespace {

// Pictures larger than this are refused: a phone game needs nothing near it, and a hostile
// or broken file must not make us allocate gigabytes.
constexpr long long kMaxPixels = 4096LL * 4096LL;
constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

std::optional<Image> FromSurface(SDL_Surface* s, const std::string& name) {
  if (static_cast<long long>(s->w) * s->h > kMaxPixels) {
    Log::Error("Render: '" + name + "' is too large (" + std::to_string(s->w) + "x" + std::to_string(s->h) + ")");
    return std::nullopt;
  }
  // SVG arrives in this format already: copy it once, not convert it first (a background
  // is 7 MB a copy).
  SDL_Surface* rgba = s->format->format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    Log::Error("Render: cannot convert '" + name + "': " + SDL_GetError());
    return std::nullopt;
  }
  Image img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < img.height; ++y)
    std::memcpy(img.rgba.data() + static_cast<std::size_t>(y) * img.width * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(img.width) * 4);
  SDL_UnlockSurface(rgba);
  if (rgba != s) SDL_FreeSurface(rgba);
  return img;
}

// PNG keeps its size in the header: check it before libpng allocates the picture.
bool PngHeaderTooLarge(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 24 || std::memcmp(b.data(), kSig, 8) != 0) return false;
  auto be32 = [&](std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
  };
  return static_cast<long long>(be32(16)) * static_cast<long long>(be32(20)) > kMaxPixels;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    Log::Error("Render: cannot read '" + file.string() + "': " + ec.message());
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    Log::Error("Render: '" + file.string() + "' is larger than a picture may be");
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    Log::Error("Render: cannot read '" + file.string() + "'");
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

Texture::~Texture() {
  if (residency.id != 0 && !residency.backendLife.expired()) residency.backend->ReleaseTexture(residency.id);
  FreeOffThread(pixels.rgba);  // a level's pictures go in one frame: their pages go back elsewhere
}

std::shared_ptr<Texture> Texture::FromImage(Image pixels) { return std::make_shared<Texture>(std::move(pixels)); }

void Texture::SetPixels(Image image) {
  pixels = std::move(image);
  KeepSize();
  sourceFile.clear();
  ++version;
}

void Texture::SwapPixels(Image& image) {
  std::swap(pixels, image);
  KeepSize();
  sourceFile.clear();
  ++version;
}

void Texture::SetSourceFile(std::filesystem::path file, float svgScale) {
  sourceFile = std::move(file);
  sourceFileScale = svgScale;
}

void Texture::ReleasePixels() const {
  if (sourceFile.empty() || pixels.rgba.empty()) return;
  FreeOffThread(pixels.rgba);  // gives the buffer back, not only its contents
}

const Image& Texture::Pixels() const {
  if (!pixels.rgba.empty() || sourceFile.empty() || width <= 0 || height <= 0) return pixels;
  std::optional<Image> again;
  if (auto* prefetch = PicturePrefetch::TryGet()) again = prefetch->Take(sourceFile, sourceFileScale);
  if (!again) again = LoadImageFile(sourceFile, sourceFileScale);
  if (again && again->width == width && again->height == height) {
    pixels = std::move(*again);
  } else {
    // Changed or gone since it was loaded: what backends and sprites know is this size.
    Log::Error("Render: '" + sourceFile.string() + "' no longer decodes as it did; drawing it transparent");
    pixels = Image::Filled(width, height, Color32{});
  }
  return pixels;
}

Sprite::Sprite(std::shared_ptr<Texture> tex, engine::Rect r, Vector2 p, float ppu)
    : texture(std::move(tex)), rect(r), pivot(p), pixelsPerUnit(ppu > 0.0f ? ppu : 100.0f) {
  if ((rect.width <= 0.0f || rect.height <= 0.0f) && texture)
    rect = {0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name, float svgScale) {
  if (bytes.empty()) {
    Log::Error("Render: '" + name + "' is empty");
    return std::nullopt;
  }
  if (PngHeaderTooLarge(bytes)) {
    Log::Error("Render: '" + name + "' is too large");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return std::nullopt;
  SDL_Surface* s = nullptr;
  if (IMG_isSVG(rw)) {
    s = IMG_LoadSVG_RW(rw);
    float scale = mathf::Clamp(svgScale, 0.1f, 8.0f);
    if (s && scale != 1.0f) {
      int w = std::max(1, static_cast<int>(std::lround(s->w * scale)));
      int h = std::max(1, static_cast<int>(std::lround(s->h * scale)));
      SDL_FreeSurface(s);
      s = nullptr;
      if (static_cast<long long>(w) * h <= kMaxPixels) {
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        s = IMG_LoadSizedSVG_RW(rw, w, h);
      } else {
        SDL_SetError("%dx%d after scaling", w, h);
      }
    }
  } else {
    s = IMG_Load_RW(rw, 0);
  }
  SDL_RWclose(rw);
  if (!s) {
    Log::Error("Render: '" + name + "' is not a picture that can be read: " + IMG_GetError());
    return std::nullopt;
  }
  auto img = FromSurface(s, name);
  SDL_FreeSurface(s);
  if (img && img->Empty()) {
    Log::Error("Render: '" + name + "' has no pixels");
    return std::nullopt;
  }
  return img;
}

std::optional<Image> LoadImageFile(const std::filesystem::path& file, float svgScale) {
  auto bytes = ReadFile(file);
  if (!bytes) return std::nullopt;
  return DecodeImage(*bytes, file.string(), svgScale);
}

std::shared_ptr<Texture> LoadTextureFromMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
  auto img = DecodeImage(bytes, name);
  return img ? Texture::FromImage(std::move(*img)) : nullptr;
}

bool SavePng(const Image& image, const std::filesystem::path& file) {
  if (image.Empty()) {
    Log::Error("Render: no picture to save as '" + file.string() + "'");
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("Render: cannot wrap the picture: ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(s, file.string().c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("Render: cannot write '" + file.string() + "': " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
