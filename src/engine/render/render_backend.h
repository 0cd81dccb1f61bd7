// The drawing interface every renderer, the UI canvas and the debug overlay draw through,
// with three backends: a window (SDL_Renderer on an SDL window), an off-screen software
// surface (no display needed; screenshots) and a null backend that only records calls.
//   backend.DrawTexture(*sprite.GetTexture(), {.source = sprite.Rect(), .position = {270, 480},
//                                              .size = {100, 100}, .tint = Color::White()});
// Coordinates here are backend pixels: origin at the top-left corner, y down, rotation in
// degrees clockwise on screen. World units, cameras and sorting are the render system's
// (render_system.h); this layer does not sort, cull or know about the scene.
// Textures are uploaded lazily: the first draw of a Texture on a backend creates its
// native copy, and a changed Texture (SetPixels) is uploaded again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

class Texture;

enum class Flip : std::uint8_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
[[nodiscard]] constexpr Flip operator|(Flip a, Flip b) {
  return static_cast<Flip>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
[[nodiscard]] constexpr bool HasFlip(Flip value, Flip bit) {
  return (static_cast<std::uint8_t>(value) & static_cast<std::uint8_t>(bit)) != 0;
}

// One textured quad.
struct TextureDraw {
  Rect source{};                // texture pixels, origin top-left; width or height 0: whole texture
  Vector2 position{};           // backend pixels where the pivot lands
  Vector2 size{};               // backend pixels
  Vector2 pivot{0.5f, 0.5f};    // fraction of `size` from the top-left corner; rotation turns about it
  float rotation = 0.0f;        // degrees, clockwise on screen
  Flip flip = Flip::None;       // mirrors the picture inside its quad
  Color tint = Color::White();  // multiplies the texture, alpha included
};

// A vertex of SDL_RenderGeometry-style triangles.
struct Vertex {
  Vector2 position;  // backend pixels
  Color color;
  Vector2 uv;  // 0..1 over the texture; ignored without one
};

// Counts since the last ResetStats (the render system resets them every frame).
struct DrawStats {
  int textures = 0;  // DrawTexture calls
  int rects = 0;     // FillRect + DrawRect
  int lines = 0;
  int geometry = 0;   // DrawGeometry calls
  int triangles = 0;  // triangles inside those
  int clears = 0;
  int presents = 0;
  int uploads = 0;  // textures created or re-uploaded
  [[nodiscard]] int DrawCalls() const { return textures + rects + lines + geometry; }
};

class RenderBackend {
 public:
  enum class Kind { Window, Offscreen, Null };

  RenderBackend();
  virtual ~RenderBackend();
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  [[nodiscard]] virtual Kind GetKind() const = 0;
  // Drawable size in pixels (a window's changes when it is resized).
  [[nodiscard]] virtual int Width() const = 0;
  [[nodiscard]] virtual int Height() const = 0;

  // Fills the whole output (clip rectangles ignored).
  virtual void Clear(Color colour) = 0;
  virtual void DrawTexture(const Texture& texture, const TextureDraw& draw) = 0;
  virtual void FillRect(const Rect& rect, Color colour) = 0;
  virtual void DrawRect(const Rect& rect, Color colour) = 0;  // one-pixel outline
  // Widths above one pixel are drawn as a quad.
  virtual void DrawLine(Vector2 from, Vector2 to, Color colour, float width = 1.0f) = 0;
  // Triangles; `indices` may be empty (then every three vertices form one). `texture` may be null.
  virtual void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                            std::span<const int> indices = {}) = 0;

  // Nested clipping, in backend pixels; each push intersects with the one below.
  void PushClipRect(const Rect& rect);
  void PopClipRect();
  [[nodiscard]] std::optional<Rect> CurrentClipRect() const;

  // Shows the frame (window); the off-screen surface keeps it for ReadPixels.
  virtual void Present() = 0;
  // The current output (before Present on a window); nothing on the null backend.
  [[nodiscard]] virtual std::optional<Image> ReadPixels() = 0;
  // The SDL_Renderer* behind the backend, for the ImGui overlay; null for the null backend.
  [[nodiscard]] virtual void* NativeRenderer() { return nullptr; }
  // Waits for the display on Present (windows only); false when not supported.
  virtual bool SetVSync(bool /*on*/) { return false; }
  // Whether anything reads what is drawn here. When not, the render system and the UI skip
  // building the frame's draw calls (the layout still runs); only the null backend can say no.
  [[nodiscard]] virtual bool WantsDraws() const { return true; }

  [[nodiscard]] const DrawStats& Stats() const { return stats; }
  void ResetStats() { stats = {}; }

  // ---- texture residency, used by Texture; not for game code ----
  [[nodiscard]] std::uint64_t Serial() const { return serial; }
  [[nodiscard]] const std::shared_ptr<int>& LifeToken() const { return life; }
  // Creates or replaces the native copy; returns its id (0: failed, logged).
  virtual std::uint32_t UploadTexture(const Image& image, std::uint32_t previous) = 0;
  // Whether uploads read the pixels (the null backend keeps only an id and gets an empty
  // picture, so a texture whose pixels were let go is not decoded again for it).
  [[nodiscard]] virtual bool ReadsPixels() const { return true; }
  virtual void ReleaseTexture(std::uint32_t id) = 0;
  [[nodiscard]] virtual int LiveTextures() const = 0;

 protected:
  // The native id of `texture` on this backend, uploading it when needed (0: not drawable).
  std::uint32_t Resident(const Texture& texture);
  virtual void ApplyClip(const std::optional<Rect>& rect) = 0;
  DrawStats stats;

 private:
  std::uint64_t serial;
  std::shared_ptr<int> life = std::make_shared<int>(0);
  std::vector<Rect> clipStack;
};

// What the null backend saw: one entry per draw call, in order (kept between frames only
// when recording is on; the buffer keeps its capacity, so steady frames do not allocate).
struct RecordedDraw {
  enum class Kind { Texture, FillRect, DrawRect, Line, Geometry, Clear };
  Kind kind;
  const Texture* texture = nullptr;  // Texture and Geometry
  TextureDraw draw{};                // Texture
  Rect rect{};                       // FillRect, DrawRect
  Vector2 from{}, to{};              // Line
  Color colour{};                    // FillRect, DrawRect, Line, Clear
  int vertices = 0;                  // Geometry
};

class NullRenderBackend final : public RenderBackend {
 public:
  NullRenderBackend(int width, int height) : width(width), height(height) {}
  [[nodiscard]] Kind GetKind() const override { return Kind::Null; }
  [[nodiscard]] int Width() const override { return width; }
  [[nodiscard]] int Height() const override { return height; }
  void SetSize(int w, int h) {
    width = w;
    height = h;
  }

  void Clear(Color colour) override;
  void DrawTexture(const Texture& texture, const TextureDraw& draw) override;
  void FillRect(const Rect& rect, Color colour) override;
  void DrawRect(const Rect& rect, Color colour) override;
  void DrawLine(Vector2 from, Vector2 to, Color colour, float width = 1.0f) override;
  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
  void Present() override;
  [[nodiscard]] std::optional<Image> ReadPixels() override { return std::nullopt; }

  std::uint32_t UploadTexture(const Image& image, std::uint32_t previous) override;
  [[nodiscard]] bool ReadsPixels() const override { return false; }
  void ReleaseTexture(std::uint32_t id) override;
  [[nodiscard]] int LiveTextures() const override { return live; }

  // Calls since the last Clear (a frame starts with one).
  [[nodiscard]] const std::vector<RecordedDraw>& Recorded() const { return recorded; }
  void SetRecording(bool on) { recording = on; }
  // Off for runs in which nothing looks at the draw calls (the headless game): frames are
  // then not drawn at all, only presented. On by default.
  void SetDrawsWanted(bool on) { drawsWanted = on; }
  [[nodiscard]] bool WantsDraws() const override { return drawsWanted; }
  [[nodiscard]] int Presents() const { return presents; }
  // The clip rectangle in force at each recorded call (null: none).
  [[nodiscard]] const std::vector<std::optional<Rect>>& RecordedClips() const { return clips; }

 protected:
  void ApplyClip(const std::optional<Rect>& rect) override { clip = rect; }

 private:
  void Record(RecordedDraw d);
  void RecordRect(RecordedDraw::Kind kind, const Rect& rect, Color colour);
  int width, height;
  bool recording = true;
  bool drawsWanted = true;
  int presents = 0;
  int live = 0;
  std::uint32_t nextId = 1;
  std::optional<Rect> clip;
  std::vector<RecordedDraw> recorded;
  std::vector<std::optional<Rect>> clips;
};

// The off-screen software backend: an SDL software renderer on an RGBA surface. Needs no
// display and no SDL_Init. Null (logged) when SDL cannot make the surface.
[[nodiscard]] std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height);
// A renderer on an existing SDL_Window* (passed untyped to keep SDL out of this header);
// accelerated when possible, else software. Null (logged) on failure.
[[nodiscard]] std::unique_ptr<RenderBackend> CreateWindowBackend(void* sdlWindow, bool vsync);

}  // namespace engine
