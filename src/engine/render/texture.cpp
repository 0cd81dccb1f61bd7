/*
 * Turns PNG, JPEG and SVG bytes into RGBA pixels within size limits, and keeps textures and
 * sprites consistent while those pixels are replaced, dropped or made again. A file goes through
 * ReadFile to DecodePicture, which checks the size, decodes with SDL_image and copies the result
 * out in FromSurface. A texture that knows its source file can drop its pixels in ReleasePixels,
 * and Pixels() decodes them again on demand. New content raises the texture's version; bringing
 * dropped pixels back does not. Sprites store their rectangle in art units and scale it when read,
 * so they survive Rerasterise.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>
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
// 32 MiB, compared with the file's size before a buffer is allocated; it also keeps file data
// within the int length SDL's memory stream takes.
constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

// Borrows the surface: the caller frees s, and only a converted copy is freed here.
std::optional<Image> FromSurface(SDL_Surface* s, const std::string& name) {
  // Widened before multiplying, so two large int sides cannot overflow.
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
  // Copied row by row because a surface's pitch may include padding, while Image rows are packed.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(img.rgba.data() + static_cast<std::size_t>(y) * img.width * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(img.width) * 4);
  SDL_UnlockSurface(rgba);
  if (rgba != s) SDL_FreeSurface(rgba);
  return img;
}

// PNG keeps its size in the header: check it before libpng allocates the picture.
// Width and height as a PNG's header declares them, before anything is decoded.
std::optional<std::pair<long long, long long>> PngDeclaredSize(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // width and height at 4 bytes each.
  if (b.size() < 24 || std::memcmp(b.data(), kSig, 8) != 0) return std::nullopt;
  // PNG stores numbers with the high byte first: 00 00 01 00 is 256. The casts keep the top byte's
  // shift out of signed int.
  auto be32 = [&](std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
  };
  return std::pair<long long, long long>{be32(16), be32(20)};
}

// Width and height of a JPEG's frame, from its first SOF marker, before anything is decoded
// (the decoder allocates what it says). Nothing when no frame comes before the scan data:
// the decoder then refuses the file itself.
std::optional<std::pair<long long, long long>> JpegDeclaredSize(std::span<const std::uint8_t> b) {
  // Two bytes, high one first: 01 E0 is 480.
  auto be16 = [&](std::size_t at) { return (static_cast<unsigned>(b[at]) << 8) | b[at + 1]; };
  std::size_t at = 2;  // after SOI
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) {  // bytes between segments are skipped, as the decoder does
      ++at;
      continue;
    }
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data: no frame
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditions).
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // After the 2 marker bytes come length (2), precision (1), height (2) and width (2), nine in
      // all. Height is stored first, hence the swapped offsets below.
      if (at + 9 > b.size()) return std::nullopt;
      return std::pair<long long, long long>{be16(at + 7), be16(at + 5)};
    }
    const std::size_t length = be16(at + 2);
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
    at += 2 + length;
  }
  return std::nullopt;
}

// Gives the whole file or nothing: a read that comes up short fails the stream. An empty file
// passes here and is refused by DecodePicture.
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
  // A texture may outlive its backend, whose destructor has then destroyed the SDL texture
  // already; the id is given back only while the backend lives.
  if (residency.id != 0 && !residency.backendLife.expired()) residency.backend->ReleaseTexture(residency.id);
  FreeOffThread(pixels.rgba);  // a level's pictures go in one frame: their pages go back elsewhere
}

// The requested scale is held to 0.1 to 8, then lowered to what covers the fit. Art of 100x50 with
// a fit of 200x200 needs the larger of 2 and 4, so a request of 8 gives 4 and a request of 3 stays
// 3. A missing fit or art size leaves only the first limit.
float RasterSize::ScaleFor(int w, int h) const {
  float s = mathf::Clamp(scale, 0.1f, 8.0f);
  if (fitWidth <= 0 || fitHeight <= 0 || w <= 0 || h <= 0) return s;
  // Enough to cover the fit in both directions, never more than asked for.
  float cover = std::max(static_cast<float>(fitWidth) / static_cast<float>(w),
                         static_cast<float>(fitHeight) / static_cast<float>(h));
  return std::min(s, cover);
}

std::shared_ptr<Texture> Texture::FromImage(Image pixels) { return std::make_shared<Texture>(std::move(pixels)); }

void Texture::SetPixels(Image image) {
  pixels = std::move(image);
  KeepSize();
  // The file no longer describes these pixels. If it were kept, ReleasePixels could drop them and
  // Pixels() would bring back the old picture.
  sourceFile.clear();
  ++version;
}

// Like SetPixels, but the caller gets the former pixels back in image and can reuse their buffer.
void Texture::SwapPixels(Image& image) {
  std::swap(pixels, image);
  KeepSize();
  sourceFile.clear();
  ++version;
}

void Texture::SetSourceFile(std::filesystem::path file, const RasterSize& raster, int ownWidth, int ownHeight) {
  sourceFile = std::move(file);
  sourceRaster = raster;
  // The art size is the picture's own size before any raster scale; without one, the current pixel
  // size stands in.
  artWidth = ownWidth > 0 ? ownWidth : width;
  artHeight = ownHeight > 0 ? ownHeight : height;
}

// Decodes the source again at another scale. On false the texture is untouched. The check compares
// the picture's own size, not its pixel size, because the latter is meant to change while sprites
// depend on the former.
bool Texture::Rerasterise(const RasterSize& raster) {
  if (sourceFile.empty()) return false;
  auto again = LoadPictureFile(sourceFile, raster);
  if (!again || again->ownWidth != artWidth || again->ownHeight != artHeight) {
    Log::Error("Render: '" + sourceFile.string() + "' no longer decodes as it did; kept at its size");
    return false;
  }
  pixels = std::move(again->image);
  width = pixels.width;
  height = pixels.height;
  sourceRaster = raster;
  sourceScale = raster.ScaleFor(artWidth, artHeight);
  ++version;
  return true;
}

// Only pixels that can be decoded again are dropped, so a texture without a source file keeps
// them. Width and height stay, and Pixels() needs them.
void Texture::ReleasePixels() const {
  if (sourceFile.empty() || pixels.rgba.empty()) return;
  FreeOffThread(pixels.rgba);  // gives the buffer back, not only its contents
}

// Restores dropped pixels, so a call may cost a full decode on the calling thread. The reference
// is to the texture's own image, which later changes or releases affect.
const Image& Texture::Pixels() const {
  if (!pixels.rgba.empty() || sourceFile.empty() || width <= 0 || height <= 0) return pixels;
  std::optional<DecodedPicture> again;
  // A picture decoded ahead of time is taken first; the file is read here only when there is none.
  if (auto* prefetch = PicturePrefetch::TryGet()) again = prefetch->Take(sourceFile, sourceRaster);
  if (!again) again = LoadPictureFile(sourceFile, sourceRaster);
  if (again && again->image.width == width && again->image.height == height) {
    pixels = std::move(again->image);
  } else {
    // Changed or gone since it was loaded: what backends and sprites know is this size.
    Log::Error("Render: '" + sourceFile.string() + "' no longer decodes as it did; drawing it transparent");
    // Not empty, so later calls return it at once instead of trying the file again each time.
    pixels = Image::Filled(width, height, Color32{});
  }
  return pixels;
}

// The rectangle and pixels per unit come in current texture pixels and are stored in art units. At
// an art scale of 2, a width of 64 is kept as 32 and 100 pixels per unit as 50. A rectangle
// without area means the whole texture, and a ppu of 0 or less means 100.
Sprite::Sprite(std::shared_ptr<Texture> tex, engine::Rect r, Vector2 p, float ppu) : texture(std::move(tex)), pivot(p) {
  const float kx = texture ? texture->ArtScaleX() : 1.0f, ky = texture ? texture->ArtScaleY() : 1.0f;
  if ((r.width <= 0.0f || r.height <= 0.0f) && texture)
    artRect = {0.0f, 0.0f, static_cast<float>(texture->ArtWidth()), static_cast<float>(texture->ArtHeight())};
  else
    artRect = {r.x / kx, r.y / ky, r.width / kx, r.height / ky};
  artPixelsPerUnit = (ppu > 0.0f ? ppu : 100.0f) / kx;
}

// Takes values already in art units, so nothing is divided by the texture's scale.
std::shared_ptr<Sprite> Sprite::FromArt(std::shared_ptr<Texture> tex, engine::Rect artRect, Vector2 pivot,
                                        float artPixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  if ((artRect.width <= 0.0f || artRect.height <= 0.0f) && tex)
    artRect = {0.0f, 0.0f, static_cast<float>(tex->ArtWidth()), static_cast<float>(tex->ArtHeight())};
  // Moved only now, because the whole-picture fallback above still reads tex.
  s->texture = std::move(tex);
  s->artRect = artRect;
  s->pivot = pivot;
  s->artPixelsPerUnit = artPixelsPerUnit > 0.0f ? artPixelsPerUnit : 100.0f;
  return s;
}

// Scaled at each call, so the answer follows the texture after Rerasterise.
engine::Rect Sprite::GetRect() const {
  if (!texture) return artRect;
  const float kx = texture->ArtScaleX(), ky = texture->ArtScaleY();
  return {artRect.x * kx, artRect.y * ky, artRect.width * kx, artRect.height * ky};
}

// Grows with the same factor as the rectangle, so the world size holds: 32 / 50 in art units
// equals 64 / 100 at scale 2.
float Sprite::PixelsPerUnit() const { return texture ? artPixelsPerUnit * texture->ArtScaleX() : artPixelsPerUnit; }

// Looks only in the first 64 KiB, and answers only when width and height are both plain whole
// numbers above zero. Otherwise it gives nothing, and DecodePicture finds the size by rasterising.
std::optional<std::pair<int, int>> SvgDeclaredSize(std::span<const std::uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 64u << 10));
  std::size_t at = 0;
  while ((at = text.find("<svg", at)) != std::string_view::npos) {
    char next = at + 4 < text.size() ? text[at + 4] : '\0';
    // The name must end here, so a longer tag that merely begins with "<svg" is passed over.
    if (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' || next == '/') break;
    at += 4;
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view tag = text.substr(at + 4, end - at - 4);
  auto attribute = [&](std::string_view name) -> std::optional<int> {
    for (std::size_t i = tag.find(name); i != std::string_view::npos; i = tag.find(name, i + 1)) {
      // A whole attribute name ("width", not "stroke-width"), then =, then a quoted value.
      if (i == 0 || !std::isspace(static_cast<unsigned char>(tag[i - 1]))) continue;
      std::size_t j = i + name.size();
      while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
      if (j >= tag.size() || tag[j] != '=') continue;
      ++j;
      while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
      if (j >= tag.size() || (tag[j] != '"' && tag[j] != '\'')) return std::nullopt;
      const char quote = tag[j++];
      std::size_t close = tag.find(quote, j);
      if (close == std::string_view::npos) return std::nullopt;
      std::string_view v = tag.substr(j, close - j);
      while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
      while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
      // "24px" reads as 24; other forms such as "50%", "2em" or "12.5" fail the digit check below.
      if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
      // Five characters at most keep n at or below 99999, well inside an int.
      if (v.empty() || v.size() > 5) return std::nullopt;
      int n = 0;
      for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
      }
      if (n <= 0) return std::nullopt;
      return n;
    }
    return std::nullopt;
  };
  auto w = attribute("width"), h = attribute("height");
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

// Returns the pixels with the picture's own size, which for an SVG is its size before scaling. The
// raster request has no effect on PNG and JPEG.
std::optional<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes, const std::string& name,
                                            const RasterSize& raster) {
  if (bytes.empty()) {
    Log::Error("Render: '" + name + "' is empty");
    return std::nullopt;
  }
  // The stream reads the caller's bytes without copying them; it is closed on each way out from
  // here on.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return std::nullopt;
  // Only the formats the game uses, each checked for its declared size first where it has
  // one: SDL_image's other loaders allocate whatever a header claims.
  const bool png = IMG_isPNG(rw), jpeg = !png && IMG_isJPG(rw), svg = !png && !jpeg && IMG_isSVG(rw);
  if (!png && !jpeg && !svg) {
    SDL_RWclose(rw);
    Log::Error("Render: '" + name + "' is not a PNG, JPEG or SVG picture");
    return std::nullopt;
  }
  // Dividing avoids a product that could overflow. For a declared width of 8192 the limit is
  // 16777216 / 8192 = 2048 rows, so 2049 is refused before decoding.
  if (auto declared = png ? PngDeclaredSize(bytes) : jpeg ? JpegDeclaredSize(bytes) : std::nullopt;
      declared && declared->first > 0 && declared->second > kMaxPixels / declared->first) {  // no overflow
    SDL_RWclose(rw);
    Log::Error("Render: '" + name + "' is too large (declares " + std::to_string(declared->first) + "x" +
               std::to_string(declared->second) + ")");
    return std::nullopt;
  }
  SDL_Surface* s = nullptr;
  int ownWidth = 0, ownHeight = 0;
  if (svg) {
    // Rasterised once, at its final size, when the document says its own size; otherwise
    // its own size is found by rasterising it at that size first.
    auto own = SvgDeclaredSize(bytes);
    if (!own) {
      s = IMG_LoadSVG_RW(rw);
      if (s) own = std::pair{s->w, s->h};
    }
    if (own) {
      ownWidth = own->first;
      ownHeight = own->second;
      const float scale = raster.ScaleFor(ownWidth, ownHeight);
      // A tiny picture must not round to nothing: 1 pixel at scale 0.1 gives 0, which is raised to
      // 1.
      const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(ownWidth) * scale)));
      const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(ownHeight) * scale)));
      // A first pass made to find the size is kept only if it already has the final one.
      if (s && (s->w != w || s->h != h)) {
        SDL_FreeSurface(s);
        s = nullptr;
      }
      if (s) {
        // rasterised already at its own size
      } else if (static_cast<long long>(w) * h > kMaxPixels) {
        SDL_RWclose(rw);
        Log::Error("Render: '" + name + "' is too large (" + std::to_string(w) + "x" + std::to_string(h) + ")");
        return std::nullopt;
      } else if (scale == 1.0f) {
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        s = IMG_LoadSVG_RW(rw);
      } else {
        // The stream has to be at its start, since finding the size may have read it through.
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        s = IMG_LoadSizedSVG_RW(rw, w, h);
      }
    }
  } else {
    // The 0 tells SDL_image not to close the stream, which is closed once for all formats below.
    s = IMG_LoadTyped_RW(rw, 0, png ? "PNG" : "JPG");
    if (s) {
      ownWidth = s->w;
      ownHeight = s->h;
    }
  }
  SDL_RWclose(rw);
  if (!s) {
    Log::Error("Render: '" + name + "' is not a picture that can be read: " + IMG_GetError());
    return std::nullopt;
  }
  auto img = FromSurface(s, name);
  // The image holds its own copy by now, so the surface goes whether or not that worked.
  SDL_FreeSurface(s);
  if (img && img->Empty()) {
    Log::Error("Render: '" + name + "' has no pixels");
    return std::nullopt;
  }
  if (!img) return std::nullopt;
  return DecodedPicture{std::move(*img), ownWidth, ownHeight};
}

// Frees what SDL keeps for the calling thread, so it has to run on the decoding thread itself,
// after its last SDL call.
void EndDecodingThread() { SDL_TLSCleanup(); }

std::optional<DecodedPicture> LoadPictureFile(const std::filesystem::path& file, const RasterSize& raster) {
  auto bytes = ReadFile(file);
  if (!bytes) return std::nullopt;
  return DecodePicture(*bytes, file.string(), raster);
}

// Keeps the pixels and drops the own size; svgScale matters only for SVG.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name, float svgScale) {
  auto p = DecodePicture(bytes, name, RasterSize{svgScale});
  if (!p) return std::nullopt;
  return std::move(p->image);
}

std::optional<Image> LoadImageFile(const std::filesystem::path& file, float svgScale) {
  auto p = LoadPictureFile(file, RasterSize{svgScale});
  if (!p) return std::nullopt;
  return std::move(p->image);
}

// Null when decoding fails. No source file is set, so ReleasePixels leaves this texture's pixels
// in place.
std::shared_ptr<Texture> LoadTextureFromMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
  auto img = DecodeImage(bytes, name);
  return img ? Texture::FromImage(std::move(*img)) : nullptr;
}

bool SavePng(const Image& image, const std::filesystem::path& file) {
  if (image.Empty()) {
    Log::Error("Render: no picture to save as '" + file.string() + "'");
    return false;
  }
  // The surface only wraps the image's buffer, so freeing it later leaves the pixels alone. The
  // cast is there because SDL takes a non-const pointer.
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
