// The render system: a runtime module that, in the frame's Render phase, clears the
// output with the main camera's background, draws every enabled renderer in sorting
// order through the main camera (clipped to its viewport; a partial viewport gets the
// background and the rest of the output black), runs the overlay passes (UI canvas, debug overlay) in
// priority order, and presents. With no backend set it draws nothing. A window's frame that
// equals the one on screen is not drawn again (frame_cache.h); a backend nobody reads
// (`WantsDraws()` false: the headless game's null backend) gets no world drawn, only the
// overlay passes (the UI then lays out without drawing).
//   engine::UseOffscreenRendering(rt, 540, 960);  host.RunFrames(120);  engine::SaveScreenshot("out.png");
//   int token = RenderSystem::Get().AddOverlayPass(100, [](RenderBackend& b) { ...draw UI... });
// Also here: RegisterRenderTypes (components, the "Sprite" asset type, the .svg/.png loaders).
// Does not do: simulation (particles and trails advance in their own Update/LateUpdate, with
// or without a backend), windows (engine/host), input.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class FrameCache;

class RenderSystem final : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  // The current runtime's render system (made on first use).
  [[nodiscard]] static RenderSystem& Get();

  void SetBackend(std::unique_ptr<RenderBackend> backend);
  [[nodiscard]] RenderBackend* Backend() const { return backend.get(); }
  // The backend, leaving the system without one.
  std::unique_ptr<RenderBackend> ReleaseBackend();

  // Pixels the world is drawn for: the size set with SetOutputSize, else the backend's,
  // else 1080 x 1920 (the same defaults as the UI's Screen, so cameras and canvases agree).
  [[nodiscard]] int OutputWidth() const;
  [[nodiscard]] int OutputHeight() const;
  // Fixes the size for runs without a backend (0 clears it); a backend's size wins over it
  // only when none is set.
  void SetOutputSize(int width, int height);

  // The play area: the largest rectangle of `PlayAreaAspect()` (width over height) centred
  // in the output, whole pixels, bottom-left origin; the whole output while the aspect is 0
  // (the default). Cameras and root canvases lay out in it, so every window shape shows the
  // same picture, with more of the world (or the camera's background) around it.
  [[nodiscard]] Rect PlayArea() const;
  [[nodiscard]] float PlayAreaAspect() const { return playAreaAspect; }
  void SetPlayAreaAspect(float widthOverHeight);

  // Lower priorities draw first; equal priorities in the order added. Returns a token for
  // RemoveOverlayPass. Passes run after the world, also when there is no camera; one
  // added by a running pass runs from the next frame, one removed does not run again.
  int AddOverlayPass(int priority, std::function<void(RenderBackend&)> pass);
  void RemoveOverlayPass(int token);

  // Saves the next rendered frame as PNG before it is presented (windows too).
  void RequestScreenshot(std::filesystem::path file);

  // Draws one frame now (the Render phase calls it); false with no backend.
  bool RenderFrame();
  void Render() override { RenderFrame(); }

  // Renderers registered (enabled and active), in no particular order.
  [[nodiscard]] int RendererCount() const { return static_cast<int>(renderers.size()); }
  // Renderers drawn and backend counts of the last frame.
  [[nodiscard]] int LastDrawnRenderers() const { return lastDrawn; }
  [[nodiscard]] const DrawStats& LastFrameStats() const { return lastStats; }

  // SVG pictures rasterised smaller than their scale to fit the window: when the window
  // grows they are rasterised again for it (in the next frame). The sprite loader adds
  // them; not for game code.
  void AddFittedPicture(const std::shared_ptr<Texture>& texture);

  // Cameras and renderers register themselves; not for game code.
  void Register(Renderer* r);
  void Unregister(Renderer* r);
  void RegisterCamera(Camera* c);
  void UnregisterCamera(Camera* c);
  [[nodiscard]] const std::vector<Camera*>& Cameras() const { return cameras; }

 private:
  struct Pass {
    int priority;
    int token;
    std::function<void(RenderBackend&)> fn;
    bool removed = false;  // erased after the passes ran: a pass may remove itself
  };
  struct Entry {
    int layer, order;
    float z;
    int id;
    Renderer* renderer;
    Affine2D world;
  };
  void InsertPass(Pass pass);
  void RefitPictures();

  std::unique_ptr<RenderBackend> backend;
  std::unique_ptr<FrameCache> frameCache;
  std::vector<Renderer*> renderers;
  std::vector<Camera*> cameras;
  std::vector<std::weak_ptr<Texture>> fittedPictures;
  int fittedWidth = 0, fittedHeight = 0;  // the window size they were last fitted to
  std::vector<Pass> passes;
  std::vector<Pass> addedWhileRunning;  // join after the current frame's passes
  std::vector<Entry> entries;
  std::vector<Vertex> vertexScratch;
  std::vector<int> indexScratch;
  std::filesystem::path pendingScreenshot;
  DrawStats lastStats;
  int lastDrawn = 0;
  int nextToken = 1;
  int fixedWidth = 0, fixedHeight = 0;
  float playAreaAspect = 0.0f;
  bool inPasses = false;
};

// Registers SpriteRenderer, Camera, LineRenderer, TrailRenderer, ParticleSystem, the
// Texture/Sprite asset types and the .svg and .png loaders. Idempotent.
void RegisterRenderTypes();

// The raster SVG pictures loaded now get: SpriteImportSettings::svgScale, fitted to the
// output when the backend is a window (it shows no more pixels than it has). Off-screen
// and null backends take the full scale, so screenshots and recorded draws are as they
// were at any output size.
[[nodiscard]] RasterSize SvgRaster();

// Headless rendering: an off-screen software backend of `width` x `height` pixels on
// `rt`'s render system. False (logged) when it cannot be made.
bool UseOffscreenRendering(Runtime& rt, int width, int height);
// Headless runs without pixels: a null backend that records draw calls.
NullRenderBackend& UseNullRendering(Runtime& rt, int width, int height);
// Writes the last frame of the current runtime's backend to a PNG (off-screen backend;
// a window's frame is gone after Present, use RequestScreenshot). False (logged) otherwise.
bool SaveScreenshot(const std::filesystem::path& file);

}  // namespace engine
