// Draws a window's frame only when it differs from the one on screen: a menu waiting for
// input would otherwise repaint the whole window 60 times a second. The render system
// draws into this recorder; at the end of the frame the calls are compared with the last
// shown frame's, and only a different frame is replayed to the window and presented.
// Internal to engine/render (the render system uses it for window backends only).
//   RenderBackend& b = cache.Begin(window);  ...draw into b...  if (cache.End()) window.Present();
// A frame is always shown when something drew straight to the native renderer (the debug
// overlay), when the size changed, and at least every `kRefreshFrames` frames, so a window
// the system asks to repaint never stays stale for long. What lies under a near-opaque
// full-screen fill (the menu's backdrop over the running arena) shows through faintly: its
// changes alone are drawn four times a second instead of sixty.
// Does not do: partial redraws (a changed frame is drawn in full).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

class FrameCache final : public RenderBackend {
 public:
  static constexpr int kRefreshFrames = 30;
  // Calls under a full-screen fill at least this opaque are compared apart: they show
  // through at a tenth at most, and are redrawn every kCoveredRefreshFrames when changed.
  static constexpr float kCoverAlpha = 0.9f;
  static constexpr int kCoveredRefreshFrames = 15;

  // Starts recording a frame for `target`.
  RenderBackend& Begin(RenderBackend& target);
  // True when the frame was replayed to the target (present it); false when it equals
  // the frame on screen and nothing was drawn.
  bool End();
  // Frames not drawn since the window was made (for tests and benchmarks).
  [[nodiscard]] long long SkippedFrames() const { return skipped; }

  [[nodiscard]] Kind GetKind() const override { return target ? target->GetKind() : Kind::Null; }
  [[nodiscard]] int Width() const override { return target ? target->Width() : 0; }
  [[nodiscard]] int Height() const override { return target ? target->Height() : 0; }
  void Clear(Color colour) override;
  void DrawTexture(const Texture& texture, const TextureDraw& draw) override;
  void FillRect(const Rect& rect, Color colour) override;
  void DrawRect(const Rect& rect, Color colour) override;
  void DrawLine(Vector2 from, Vector2 to, Color colour, float width = 1.0f) override;
  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices = {}) override;
  void Present() override {}
  [[nodiscard]] std::optional<Image> ReadPixels() override;
  [[nodiscard]] void* NativeRenderer() override;
  bool SetVSync(bool on) override { return target && target->SetVSync(on); }
  std::uint32_t UploadTexture(const Image& image, std::uint32_t previous) override {
    return target ? target->UploadTexture(image, previous) : 0;
  }
  void ReleaseTexture(std::uint32_t id) override {
    if (target) target->ReleaseTexture(id);
  }
  [[nodiscard]] int LiveTextures() const override { return target ? target->LiveTextures() : 0; }

 protected:
  void ApplyClip(const std::optional<Rect>& rect) override;

 private:
  enum class Op : std::uint8_t { Clear, Texture, FillRect, DrawRect, Line, Geometry, Clip, NoClip };
  // Plain bytes, zeroed before filling, so that two frames compare with memcmp.
  struct Call {
    Op op;
    const Texture* texture;
    std::uint32_t version;
    TextureDraw draw;
    Rect rect;
    Vector2 from, to;
    Color colour;
    float width;
    std::uint32_t firstVertex, vertexCount, firstIndex, indexCount;
  };
  Call& Add(Op op);
  // Index of the last full-screen near-opaque fill of `list` (0: none).
  [[nodiscard]] std::size_t Cover(const std::vector<Call>& list) const;
  // Whether `calls` from `from` equal `shown` from `shownFrom`.
  [[nodiscard]] bool SameFrom(std::size_t from, std::size_t shownFrom) const;
  void Flush();  // replays what is recorded and not yet replayed

  RenderBackend* target = nullptr;
  std::vector<Call> calls, shown;
  std::vector<Vertex> vertices, shownVertices;
  std::vector<int> indices, shownIndices;
  std::size_t replayed = 0;  // calls already sent to the target this frame
  bool direct = false;       // something drew to the native renderer this frame
  bool clipped = false;      // a clip is pushed on the target
  int shownWidth = 0, shownHeight = 0;
  int sinceShown = 0;
  long long skipped = 0;
};

}  // namespace engine
