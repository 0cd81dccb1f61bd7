/*
 * Draws a frame by copying the registered renderers into a sort list, drawing them through the
 * main camera, then running the overlay passes, taking any requested screenshot and presenting.
 * Renderers and cameras are raw pointers that enter and leave through the register calls, while
 * the backend is owned and may be absent. World and passes draw to one target, either the backend
 * itself or the frame cache in front of a window. The sprite loaders at the end tie into this:
 * they size SVG pictures by the backend set at load time, and pictures shrunk to fit a window are
 * kept on a weak list so a later frame can enlarge them.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "engine/render/frame_cache.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/picture_prefetch.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {

RenderSystem::RenderSystem() : frameCache(std::make_unique<FrameCache>()) {
  entries.reserve(256);
  renderers.reserve(256);
}

// Clears the back pointers because a renderer may outlive the system: its destructor and OnDisable
// call Unregister through registeredWith whenever that is not null.
RenderSystem::~RenderSystem() {
  for (Renderer* r : renderers) r->registeredWith = nullptr;
}

RenderSystem& RenderSystem::Get() { return Runtime::Current().Module<RenderSystem>(); }

int RenderSystem::OutputWidth() const {
  if (fixedWidth > 0) return fixedWidth;
  if (backend && backend->Width() > 0) return backend->Width();
  return 1080;
}

int RenderSystem::OutputHeight() const {
  if (fixedHeight > 0) return fixedHeight;
  if (backend && backend->Height() > 0) return backend->Height();
  return 1920;
}

// One non-positive side clears both, so SetOutputSize(800, 0) returns to the backend's size rather
// than mixing a fixed width with the backend's height.
void RenderSystem::SetOutputSize(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  fixedWidth = width;
  fixedHeight = height;
}

// Zero stands for "whole output"; negative values, NaN (which fails a > 0) and infinity all end
// there, so PlayArea never divides by them.
void RenderSystem::SetPlayAreaAspect(float a) { playAreaAspect = a > 0.0f && std::isfinite(a) ? a : 0.0f; }

// Shrinks one side of the output and centres the result. For 1920 x 1080 and aspect 0.5625, 1920
// exceeds 607.5, so the width becomes 608 and x is (1920 - 608) / 2 = 656. An odd remainder leaves
// its extra pixel on the right or at the top, and the clamp keeps at least one pixel for extreme
// aspects.
Rect RenderSystem::PlayArea() const {
  int w = OutputWidth(), h = OutputHeight();
  if (playAreaAspect <= 0.0f || w <= 0 || h <= 0) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
  int pw = w, ph = h;
  if (static_cast<float>(w) > static_cast<float>(h) * playAreaAspect)
    pw = std::clamp(static_cast<int>(std::lround(static_cast<float>(h) * playAreaAspect)), 1, w);
  else
    ph = std::clamp(static_cast<int>(std::lround(static_cast<float>(w) / playAreaAspect)), 1, h);
  return {static_cast<float>((w - pw) / 2), static_cast<float>((h - ph) / 2), static_cast<float>(pw),
          static_cast<float>(ph)};
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> b) { backend = std::move(b); }

std::unique_ptr<RenderBackend> RenderSystem::ReleaseBackend() { return std::move(backend); }

int RenderSystem::AddOverlayPass(int priority, std::function<void(RenderBackend&)> pass) {
  assert(pass && "RenderSystem::AddOverlayPass: empty pass");
  int token = nextToken++;
  // Inserting into `passes` now could reallocate the vector RenderFrame is iterating. The token is
  // already valid, so a waiting pass can be removed before it ever runs.
  if (inPasses) {
    addedWhileRunning.push_back(Pass{priority, token, std::move(pass)});
    return token;
  }
  InsertPass(Pass{priority, token, std::move(pass)});
  return token;
}

void RenderSystem::InsertPass(Pass pass) {
  // upper_bound lands behind equal priorities, which keeps the order of adding: with 0, 100, 100
  // in the list, another 100 goes to index 3 and a 50 to index 1.
  auto at = std::upper_bound(passes.begin(), passes.end(), pass.priority,
                             [](int p, const Pass& other) { return p < other.priority; });
  passes.insert(at, std::move(pass));
}

void RenderSystem::RemoveOverlayPass(int token) {
  for (Pass& p : passes)
    if (p.token == token) p.removed = true;
  std::erase_if(addedWhileRunning, [token](const Pass& p) { return p.token == token; });
  // While passes run, erasing would shift the list under the loop and could destroy the function
  // being executed, so the mark stays until RenderFrame erases it.
  if (!inPasses) std::erase_if(passes, [](const Pass& p) { return p.removed; });
}

// Holds a single path: a second request before the next frame replaces the first.
void RenderSystem::RequestScreenshot(std::filesystem::path file) { pendingScreenshot = std::move(file); }

void RenderSystem::Register(Renderer* r) {
  if (r->registeredWith == this) return;
  assert(!r->registeredWith && "RenderSystem::Register: the renderer belongs to another runtime");
  r->registeredWith = this;
  // The slot is the renderer's index in `renderers`, which lets Unregister remove it without a
  // search.
  r->slot = static_cast<int>(renderers.size());
  renderers.push_back(r);
}

void RenderSystem::Unregister(Renderer* r) {
  if (r->registeredWith != this) return;
  auto slot = static_cast<std::size_t>(r->slot);
  assert(slot < renderers.size() && renderers[slot] == r);
  // Fills the gap with the last renderer: removing slot 1 of four moves slot 3 to 1 and updates
  // its index. This shuffles the list, which is harmless because drawing sorts it. When r is
  // itself the last, these lines assign it to itself, so its slot must be reset to -1 after them.
  renderers[slot] = renderers.back();
  renderers[slot]->slot = static_cast<int>(slot);
  renderers.pop_back();
  r->registeredWith = nullptr;
  r->slot = -1;
}

void RenderSystem::RegisterCamera(Camera* c) {
  if (std::find(cameras.begin(), cameras.end(), c) == cameras.end()) cameras.push_back(c);
}

void RenderSystem::UnregisterCamera(Camera* c) { std::erase(cameras, c); }

void RenderSystem::AddFittedPicture(const std::shared_ptr<Texture>& texture) {
  std::erase_if(fittedPictures, [](const std::weak_ptr<Texture>& t) { return t.expired(); });
  fittedPictures.push_back(texture);
  // The first picture records the window size as the baseline; left at 0, the next frame would
  // look like growth and recheck the pictures for nothing.
  if (backend && backend->GetKind() == RenderBackend::Kind::Window && fittedWidth == 0) {
    fittedWidth = backend->Width();
    fittedHeight = backend->Height();
  }
}

void RenderSystem::RefitPictures() {
  const int w = backend->Width(), h = backend->Height();
  if (w == fittedWidth && h == fittedHeight) return;
  // One longer side is enough: 800 x 600 to 700 x 900 counts as growth. The baseline also follows
  // a shrinking window, so growing back counts again, but the scale test below skips pictures that
  // are already large enough.
  const bool grew = w > fittedWidth || h > fittedHeight;
  fittedWidth = w;
  fittedHeight = h;
  if (!grew) return;  // smaller pictures would only save memory; new loads fit the new size
  // Dropping expired entries first is what lets the loop use the result of lock() without a null
  // check.
  std::erase_if(fittedPictures, [](const std::weak_ptr<Texture>& t) { return t.expired(); });
  for (const auto& weak : fittedPictures) {
    auto tex = weak.lock();
    RasterSize raster = tex->SourceRaster();
    raster.fitWidth = w;
    raster.fitHeight = h;
    if (raster.ScaleFor(tex->ArtWidth(), tex->ArtHeight()) > tex->SourceScale()) tex->Rerasterise(raster);
  }
}

bool RenderSystem::RenderFrame() {
  // Comes before the backend check, so the prefetcher hears of frames even when nothing can be
  // drawn.
  if (auto* prefetch = PicturePrefetch::TryGet()) prefetch->FrameDrawn();
  if (!backend) return false;
  if (!fittedPictures.empty() && backend->GetKind() == RenderBackend::Kind::Window) RefitPictures();
  // A window draws through the frame cache: a frame equal to the one on screen is not
  // drawn again (an idle menu then costs next to nothing). Screenshots always draw.
  const bool cached = backend->GetKind() == RenderBackend::Kind::Window && pendingScreenshot.empty();
  backend->ResetStats();
  RenderBackend& b = cached ? frameCache->Begin(*backend) : *backend;
  Camera* cam = Camera::Main();
  // Frames that skip the world report 0 renderers instead of the previous count.
  lastDrawn = 0;
  auto drawWorld = [&](const CameraView& view) {
    entries.clear();
    for (Renderer* r : renderers) {
      Affine2D w = r->GetTransform()->WorldMatrix();
      entries.push_back(Entry{r->sortingLayer, r->sortingOrder, w.z, r->InstanceId(), r, w});
    }
    // Layer outranks order: layer 0, order 9 draws before layer 1, order 0. The id settles full
    // ties; without it, std::sort, which is not stable, could swap overlapping renderers between
    // frames.
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
      if (x.layer != y.layer) return x.layer < y.layer;
      if (x.order != y.order) return x.order < y.order;
      if (x.z != y.z) return x.z > y.z;  // farther first
      return x.id < y.id;
    });
    // The scratch buffers are lent to the context and taken back after the loop, so their capacity
    // carries over to later frames.
    RenderContext ctx(b, view, std::move(vertexScratch), std::move(indexScratch));
    // Walks the copied entries, so a renderer registered during a Draw first appears in the next
    // frame. The entries are raw pointers: a Draw must not destroy a renderer still waiting in the
    // list.
    for (const Entry& e : entries) e.renderer->Draw(ctx, e.world);
    lastDrawn = static_cast<int>(entries.size());
    vertexScratch = std::move(ctx.vertices);
    indexScratch = std::move(ctx.indices);
  };
  if (!backend->WantsDraws()) {
    // Nobody reads the calls (the headless game): the world is not drawn; overlay passes
    // still run (the UI lays out, a debug overlay keeps its state).
  } else if (!cam) {
    b.Clear(Color::Black());
  } else {
    CameraView view = cam->View();
    // Backend pixels: the viewport, carried out to the output's edges where it touches the
    // play area's.
    Rect viewport{view.origin.x, view.origin.y, static_cast<float>(view.width), static_cast<float>(view.height)};
    if (viewport == Rect{0.0f, 0.0f, static_cast<float>(OutputWidth()), static_cast<float>(OutputHeight())}) {
      b.Clear(cam->BackgroundColor());
      drawWorld(view);
    } else {
      // Outside its viewport the output stays black, as with no camera at all.
      b.Clear(Color::Black());
      if (viewport.width > 0.0f && viewport.height > 0.0f) {
        // The background is a filled rectangle here because Clear ignores clip rectangles and
        // would cover the black border.
        b.FillRect(viewport, cam->BackgroundColor());
        b.PushClipRect(viewport);
        drawWorld(view);
        // Popped before the overlay passes, which would otherwise be cut to the camera's viewport.
        b.PopClipRect();
      }
    }
  }
  inPasses = true;
  // The list holds still while passes run: additions wait, removals are only marked.
  for (Pass& p : passes)
    if (!p.removed) p.fn(b);
  inPasses = false;
  std::erase_if(passes, [](const Pass& p) { return p.removed; });
  // Merged only after the loop, so these passes first run in the next frame, placed by priority.
  for (Pass& p : addedWhileRunning) InsertPass(std::move(p));
  addedWhileRunning.clear();
  if (!pendingScreenshot.empty()) {
    std::filesystem::path file = std::move(pendingScreenshot);
    // A moved-from path has no guaranteed value; clearing it keeps the next frame from taking the
    // screenshot again.
    pendingScreenshot.clear();
    if (auto img = b.ReadPixels())
      SavePng(*img, file);
    else
      Log::Error("Render: this backend has no pixels for the screenshot '" + file.string() + "'");
  }
  // End pairs with Begin, so it is called for cached frames only and decides whether they are
  // presented; uncached frames always are.
  if (!cached || frameCache->End()) backend->Present();
  lastStats = backend->Stats();
  return true;
}

// ---- registration and helpers --------------------------------------------------------------

namespace {

std::shared_ptr<Asset> LoadSpriteFile(const std::filesystem::path& file) {
  const auto& settings = Runtime::Current().Module<SpriteImportSettings>();
  bool svg = file.extension() == ".svg" || file.extension() == ".SVG";
  const RasterSize raster = svg ? SvgRaster() : RasterSize{};
  // Decoded ahead by the prefetcher when the game asked for it; otherwise here and now.
  std::optional<DecodedPicture> picture;
  if (auto* prefetch = PicturePrefetch::TryGet()) picture = prefetch->Take(file, raster);
  if (!picture) picture = LoadPictureFile(file, raster);
  if (!picture) return nullptr;
  const int ownWidth = picture->ownWidth, ownHeight = picture->ownHeight;
  auto tex = Texture::FromImage(std::move(picture->image));
  // Raster size may round; sprites map art pixels through the texture's real size.
  const float scale = svg ? raster.ScaleFor(ownWidth, ownHeight) : 1.0f;
  tex->SetSourceScale(scale);
  tex->SetSourceFile(file, raster, ownWidth, ownHeight);
  // Remembers SVGs that the window fit held below the wanted scale: wanted 2, got 1.2. The clamp
  // mirrors the usable range, so a setting of 10 counts as 8 and a picture at 8 is not listed.
  if (svg && scale < mathf::Clamp(raster.scale, 0.1f, 8.0f)) RenderSystem::Get().AddFittedPicture(tex);
  return Sprite::FromArt(tex, Rect{}, Vector2{0.5f, 0.5f}, settings.pixelsPerUnit);
}

// {"type": "Sprite", "image": "<svg or png>", "rect": [x, y, w, h], "pivot": [x, y], "pixelsPerUnit": n};
// rect and pixels per unit count pixels of the picture at its own size.
std::shared_ptr<Asset> LoadSpriteJson(const Json& j, const std::string& file) {
  struct Desc {
    std::string image;
    Rect rect{};
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 0.0f;
    void Fields(FieldVisitor& v) {
      v("image", image);
      v("rect", rect);
      v("pivot", pivot);
      v("pixelsPerUnit", pixelsPerUnit);
    }
  } d;
  Json copy = j;
  FieldVisitor v(FieldVisitor::Mode::Read, copy, nullptr, file + ": Sprite");
  d.Fields(v);
  if (d.image.empty()) throw LoadError(file + ": Sprite, field 'image': missing");
  auto base = AssetDatabase::Load<Sprite>(d.image);
  if (!base || !base->GetTexture()) throw LoadError(file + ": Sprite, field 'image': no picture at '" + d.image + "'");
  const auto& tex = base->GetTexture();
  const Rect& r = d.rect;  // art pixels, as the sprite keeps them
  // Width 0, the default, skips the check. Half a pixel of overhang is tolerated: in a picture 100
  // wide, x 60 with width 40.4 passes and width 41 throws.
  if (r.width > 0.0f && (r.x < 0.0f || r.y < 0.0f || r.x + r.width > tex->ArtWidth() + 0.5f ||
                         r.y + r.height > tex->ArtHeight() + 0.5f))
    throw LoadError(file + ": Sprite, field 'rect': outside the picture '" + d.image + "'");
  // A missing or non-positive value falls back to the density of the sprite loaded from the image.
  float ppu = d.pixelsPerUnit > 0.0f ? d.pixelsPerUnit : base->ArtPixelsPerUnit();
  return Sprite::FromArt(tex, r, d.pivot, ppu);
}

}  // namespace

void RegisterRenderTypes() {
  ComponentRegistry::Register<SpriteRenderer>();
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<TrailRenderer>();
  ComponentRegistry::Register<ParticleSystem>();
  AssetDatabase::RegisterFileLoader(".svg", LoadSpriteFile);
  AssetDatabase::RegisterFileLoader(".png", LoadSpriteFile);
  AssetDatabase::RegisterJsonLoader("Sprite", LoadSpriteJson);
}

RasterSize SvgRaster() {
  Runtime& rt = Runtime::Current();
  RasterSize raster{rt.Module<SpriteImportSettings>().svgScale};
  auto* rs = rt.TryModule<RenderSystem>();
  // Uses the backend's own size rather than OutputWidth(), so a size fixed with SetOutputSize does
  // not change the raster.
  if (rs && rs->Backend() && rs->Backend()->GetKind() == RenderBackend::Kind::Window) {
    raster.fitWidth = rs->Backend()->Width();
    raster.fitHeight = rs->Backend()->Height();
  }
  return raster;
}

bool UseOffscreenRendering(Runtime& rt, int width, int height) {
  auto b = CreateOffscreenBackend(width, height);
  // Returns before SetBackend, so a failure leaves the current backend in place.
  if (!b) return false;
  rt.Module<RenderSystem>().SetBackend(std::move(b));
  return true;
}

NullRenderBackend& UseNullRendering(Runtime& rt, int width, int height) {
  auto b = std::make_unique<NullRenderBackend>(width, height);
  // Taken before the move; the reference holds only as long as this backend exists, so replacing
  // it with SetBackend ends it.
  NullRenderBackend& ref = *b;
  rt.Module<RenderSystem>().SetBackend(std::move(b));
  return ref;
}

bool SaveScreenshot(const std::filesystem::path& file) {
  auto* rs = Runtime::Current().TryModule<RenderSystem>();
  if (!rs || !rs->Backend()) {
    Log::Error("Render: no backend to take the screenshot '" + file.string() + "' from");
    return false;
  }
  auto img = rs->Backend()->ReadPixels();
  if (!img) {
    Log::Error("Render: this backend has no pixels for the screenshot '" + file.string() + "'");
    return false;
  }
  return SavePng(*img, file);
}

}  // namespace engine
