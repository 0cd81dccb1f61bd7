// The SDL_Renderer backends: a window's renderer, and the software renderer on a surface
// for off-screen frames.
#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/render_backend.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(mathf::Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Owns the SDL renderer, its textures and, for off-screen use, the surface drawn into. Texture ids
// handed out are slot numbers plus one, so 0 can mean "no texture". Draw calls raise their counter
// before any early return, so the stats count requests, not what reached SDL.
class SdlBackend final : public RenderBackend {
 public:
  SdlBackend(Kind kind, SDL_Renderer* renderer, SDL_Surface* surface)
      : kind(kind), renderer(renderer), surface(surface) {
    // Covers fills, lines and untextured triangles; textures carry their own blend mode, set in
    // UploadTexture.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  // The order matters: textures belong to the renderer, and the software renderer draws into the
  // surface, so each goes before what it depends on.
  ~SdlBackend() override {
    for (SDL_Texture* t : textures)
      if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  [[nodiscard]] Kind GetKind() const override { return kind; }
  // Asks SDL each time, so a resized window is followed; the size is in output pixels, which can
  // differ from window units on high-density screens.
  [[nodiscard]] int Width() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
  }
  [[nodiscard]] int Height() const override {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
  }

  // Takes the clip off for the clear and puts the current one back, so clearing between a push and
  // a pop does not lose the clipping.
  void Clear(Color colour) override {
    ++stats.clears;
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_Color c = ToSdl(colour);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
    ApplyClip(CurrentClipRect());
  }

  void DrawTexture(const Texture& texture, const TextureDraw& d) override {
    ++stats.textures;
    // Resident gives the id and Native the SDL texture behind it; an id of 0, as after a failed
    // upload, draws nothing.
    SDL_Texture* t = Native(Resident(texture));
    if (!t || d.size.x <= 0.0f || d.size.y <= 0.0f) return;
    SDL_Rect src;
    const SDL_Rect* srcp = nullptr;
    // A source without a positive width and height leaves srcp null, which SDL takes as the whole
    // texture.
    if (d.source.width > 0.0f && d.source.height > 0.0f) {
      src = {static_cast<int>(std::lround(d.source.x)), static_cast<int>(std::lround(d.source.y)),
             static_cast<int>(std::lround(d.source.width)), static_cast<int>(std::lround(d.source.height))};
      srcp = &src;
    }
    // The position is where the pivot lands. Position (10,10), size (4,4) and pivot (0.5,0.5) put
    // the corner at (8,8) and the centre at (2,2) within it, so the rotation turns about (10,10).
    SDL_FRect dst{d.position.x - d.pivot.x * d.size.x, d.position.y - d.pivot.y * d.size.y, d.size.x, d.size.y};
    SDL_FPoint centre{d.pivot.x * d.size.x, d.pivot.y * d.size.y};
    SDL_Color c = ToSdl(d.tint);
    // These stay on the SDL texture after the draw, so they are set every time, even for a white
    // tint.
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    int flip = SDL_FLIP_NONE;
    if (HasFlip(d.flip, Flip::Horizontal)) flip |= SDL_FLIP_HORIZONTAL;
    if (HasFlip(d.flip, Flip::Vertical)) flip |= SDL_FLIP_VERTICAL;
    SDL_RenderCopyExF(renderer, t, srcp, &dst, d.rotation, &centre, static_cast<SDL_RendererFlip>(flip));
  }

  void FillRect(const Rect& r, Color colour) override {
    ++stats.rects;
    SetColour(colour);
    SDL_FRect fr{r.x, r.y, r.width, r.height};
    SDL_RenderFillRectF(renderer, &fr);
  }

  void DrawRect(const Rect& r, Color colour) override {
    ++stats.rects;
    SetColour(colour);
    SDL_FRect fr{r.x, r.y, r.width, r.height};
    SDL_RenderDrawRectF(renderer, &fr);
  }

  // Up to one pixel wide SDL draws the line itself; anything wider becomes a quad of two
  // triangles.
  void DrawLine(Vector2 from, Vector2 to, Color colour, float width) override {
    ++stats.lines;
    if (width <= 1.0f) {
      SetColour(colour);
      SDL_RenderDrawLineF(renderer, from.x, from.y, to.x, to.y);
      return;
    }
    Vector2 dir = (to - from).Normalized();
    // Without a direction there is no side to widen towards, so a wide line of no length draws
    // nothing.
    if (dir == Vector2{}) return;
    // Half the width, at right angles to the line. From (0,0) to (4,0) at width 2, n is (0,1) and
    // the corners are (0,1), (0,-1), (4,-1) and (4,1).
    Vector2 n{-dir.y * width * 0.5f, dir.x * width * 0.5f};
    SDL_Color c = ToSdl(colour);
    SDL_Vertex v[4] = {{{from.x + n.x, from.y + n.y}, c, {0, 0}},
                       {{from.x - n.x, from.y - n.y}, c, {0, 0}},
                       {{to.x - n.x, to.y - n.y}, c, {0, 0}},
                       {{to.x + n.x, to.y + n.y}, c, {0, 0}}};
    // Both triangles share the diagonal from corner 0 to corner 2, which relies on the corners
    // going round the quad in order.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, nullptr, v, 4, kQuad, 6);
  }

  // With no indices the vertices are taken three at a time. A null texture means plain coloured
  // triangles, while a texture that could not be made resident skips the draw.
  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override {
    ++stats.geometry;
    stats.triangles += static_cast<int>((indices.empty() ? vertices.size() : indices.size()) / 3);
    SDL_Texture* t = nullptr;
    if (texture) {
      t = Native(Resident(*texture));
      if (!t) return;
      // Clears the tint a previous DrawTexture left on this texture; here the colour comes from
      // the vertices alone.
      SDL_SetTextureColorMod(t, 255, 255, 255);
      SDL_SetTextureAlphaMod(t, 255);
    }
    // The buffer is a member so its capacity carries over from call to call and steady drawing
    // need not allocate.
    sdlVertices.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const Vertex& v = vertices[i];
      sdlVertices[i] = {{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    SDL_RenderGeometry(renderer, t, sdlVertices.data(), static_cast<int>(sdlVertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
  }

  void Present() override {
    ++stats.presents;
    SDL_RenderPresent(renderer);
  }

  // Reads the whole output whatever the clip. Call it before Present, since SDL does not promise
  // what the back buffer holds afterwards.
  [[nodiscard]] std::optional<Image> ReadPixels() override {
    Image img;
    img.width = Width();
    img.height = Height();
    if (img.Empty()) return std::nullopt;
    img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    SDL_Rect saved;
    SDL_RenderGetClipRect(renderer, &saved);
    SDL_RenderSetClipRect(renderer, nullptr);
    // Rows are packed with no padding, so the pitch is the width times 4 bytes, matching the
    // buffer sized above.
    int rc = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4);
    // Put back before the result is looked at, so a failed read leaves the clipping as it was too.
    ApplyClip(CurrentClipRect());
    if (rc != 0) {
      Log::Error(std::string("Render: cannot read the frame back: ") + SDL_GetError());
      return std::nullopt;
    }
    return img;
  }

  [[nodiscard]] void* NativeRenderer() override { return renderer; }

  // Draws one of each kind of call the game makes (textured quads turned, mirrored and
  // tinted, fills, outlines, thin and wide lines, triangles with and without a texture,
  // clipped and not) and throws the frame away: a software OpenGL compiles its pipeline
  // for each such state the first time it is drawn, which would otherwise land in frames
  // of play (20 ms and more each).
  void WarmUp() {
    // The texture lives only as long as this function; its destructor gives the id back to the
    // backend.
    auto owned = Texture::FromImage(Image::Filled(4, 4, Color32{255, 255, 255, 255}));
    const Texture& texture = *owned;
    const Color tint{1.0f, 0.5f, 0.5f, 0.5f};
    // The same calls run twice, first unclipped and then under a clip, because the clip is part of
    // the state being warmed.
    for (int clipped = 0; clipped < 2; ++clipped) {
      if (clipped) PushClipRect({1, 1, 6, 6});
      TextureDraw d;
      d.position = {4, 4};
      d.size = {4, 4};
      DrawTexture(texture, d);
      d.source = {0, 0, 2, 2};
      d.rotation = 30.0f;
      d.flip = Flip::Both;
      d.tint = tint;
      DrawTexture(texture, d);
      FillRect({0, 0, 4, 4}, tint);
      DrawRect({0, 0, 4, 4}, tint);
      DrawLine({0, 0}, {4, 4}, tint, 1.0f);
      // Width 1 above takes SDL's line call, width 3 the triangle path, so both are covered.
      DrawLine({0, 0}, {4, 4}, tint, 3.0f);
      const Vertex tri[3] = {{{0, 0}, tint, {0, 0}}, {{4, 0}, tint, {1, 0}}, {{0, 4}, tint, {0, 1}}};
      static constexpr int kIndices[3] = {0, 1, 2};
      DrawGeometry(&texture, tri, kIndices);
      DrawGeometry(nullptr, tri, kIndices);
      if (clipped) PopClipRect();
    }
    // SDL queues draws; without the flush they could wait for the first real frame, and the cost
    // with them.
    SDL_RenderFlush(renderer);
    Clear(Color::Black());
    SDL_RenderFlush(renderer);
    // Leaves the counters as if nothing had been drawn.
    stats = {};
  }

  // Only a window can wait for the display; false also means that SDL refused the change.
  bool SetVSync(bool on) override {
    if (kind != Kind::Window) return false;
    return SDL_RenderSetVSync(renderer, on ? 1 : 0) == 0;
  }

  // Returns the id to use from now on. An image of the same size is written into the existing
  // texture and keeps its id; another size releases the old texture first, so after a failure,
  // which returns 0, the previous id is dead as well.
  std::uint32_t UploadTexture(const Image& image, std::uint32_t previous) override {
    if (SDL_Texture* old = Native(previous)) {
      int w = 0, h = 0;
      SDL_QueryTexture(old, nullptr, nullptr, &w, &h);
      if (w == image.width && h == image.height) {
        SDL_UpdateTexture(old, nullptr, image.rgba.data(), image.width * 4);
        return previous;
      }
      ReleaseTexture(previous);
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) {
      Log::Error("Render: cannot create a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                 " texture: " + SDL_GetError());
      return 0;
    }
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Fills the first free slot, so the table does not grow with each reload: with slots {A,
    // empty, C} the new texture gets slot 1 and id 2.
    for (std::size_t i = 0; i < textures.size(); ++i)
      if (!textures[i]) {
        textures[i] = t;
        ++live;
        return static_cast<std::uint32_t>(i + 1);
      }
    textures.push_back(t);
    ++live;
    return static_cast<std::uint32_t>(textures.size());
  }

  // The slot is emptied, not erased, so other textures keep their ids. An id that is 0, unknown or
  // already released does nothing.
  void ReleaseTexture(std::uint32_t id) override {
    if (SDL_Texture* t = Native(id)) {
      SDL_DestroyTexture(t);
      textures[id - 1] = nullptr;
      --live;
    }
  }

  [[nodiscard]] int LiveTextures() const override { return live; }

 protected:
  void ApplyClip(const std::optional<Rect>& r) override {
    if (!r) {
      SDL_RenderSetClipRect(renderer, nullptr);
      return;
    }
    // Rounds outwards so partly covered pixels stay visible: x 1.5 with width 2 runs from 1 to 4,
    // three pixels.
    int x0 = static_cast<int>(std::floor(r->x)), y0 = static_cast<int>(std::floor(r->y));
    int x1 = static_cast<int>(std::ceil(r->x + r->width)), y1 = static_cast<int>(std::ceil(r->y + r->height));
    // An empty rectangle would mean "no clipping" to SDL; clip to a point off the output instead.
    if (x1 <= x0 || y1 <= y0) {
      SDL_Rect none{-2, -2, 1, 1};
      SDL_RenderSetClipRect(renderer, &none);
      return;
    }
    SDL_Rect sr{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer, &sr);
  }

 private:
  // Ids start at 1, so 0 must be caught before the subtraction; a released slot gives null as
  // well.
  SDL_Texture* Native(std::uint32_t id) const { return id == 0 || id > textures.size() ? nullptr : textures[id - 1]; }
  void SetColour(Color colour) {
    SDL_Color c = ToSdl(colour);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  }

  Kind kind;
  SDL_Renderer* renderer;
  // Null for a window backend, which has no surface to free.
  SDL_Surface* surface;
  // Slot i belongs to id i + 1; null marks a slot free for reuse.
  std::vector<SDL_Texture*> textures;
  std::vector<SDL_Vertex> sdlVertices;
  // Number of filled slots, kept in step by UploadTexture and ReleaseTexture.
  int live = 0;
};

}  // namespace

// Returns null, after logging, when the size is out of range or SDL fails. Until the backend is
// built nothing else owns the surface, so the failure path below frees it by hand.
std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Log::Error("Render: off-screen size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error(std::string("Render: cannot make the off-screen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    Log::Error(std::string("Render: cannot make the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<SdlBackend>(RenderBackend::Kind::Offscreen, renderer, surface);
}

// The window stays the caller's; the backend owns only the renderer made for it. Null comes back
// when there is no window or when software drawing fails too.
std::unique_ptr<RenderBackend> CreateWindowBackend(void* sdlWindow, bool vsync) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  if (!window) {
    Log::Error("Render: no window to draw in");
    return nullptr;
  }
  // SDL's OpenGL renderer without its GLSL programs: what we draw (colour-modulated RGBA
  // textures, fills, lines, triangles) is the same in the fixed-function path, and under
  // Mesa's software OpenGL (llvmpipe, as under Xvfb) the programs and their compiled
  // variants cost about 8 MB of heap. An environment setting still wins.
  SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  // The hint has to be set before this call, as SDL reads it while creating the renderer; -1 lets
  // SDL pick the first driver that meets the flags.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (!renderer) {
    Log::Warning(std::string("Render: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    Log::Error(std::string("Render: cannot make a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  auto backend = std::make_unique<SdlBackend>(RenderBackend::Kind::Window, renderer, nullptr);
  backend->WarmUp();
  return backend;
}

}  // namespace engine
