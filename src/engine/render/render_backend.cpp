/*
 * Keeps the state that backends share, the clip stack and the native copies of textures, and
 * supplies a backend that counts and records calls instead of drawing. Resident decides from the
 * serial and version stored on a texture whether its copy is current, and uploads or releases as
 * needed. The null backend's texture and geometry draws go through it too, so residency runs there
 * without a graphics device.
 */
#include "engine/render/render_backend.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/render/texture.h"

namespace engine {
namespace {
// Identifies a backend across its lifetime so a texture knows where its native copy lives.
std::atomic<std::uint64_t> gNextSerial{1};

// (0, 0, 100, 50) and (80, 40, 50, 50) give (80, 40, 20, 10). Rectangles that do not overlap give
// zero width or height, not a negative one.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

// A serial tells backends apart where an address could not, since a new backend may be allocated
// where an old one was.
RenderBackend::RenderBackend() : serial(gNextSerial.fetch_add(1)) {}
RenderBackend::~RenderBackend() = default;

void RenderBackend::PushClipRect(const Rect& rect) {
  // Each level stores the intersection with those below it, so a nested clip can only shrink, and
  // popping restores the outer one without recomputing.
  clipStack.push_back(clipStack.empty() ? rect : Intersect(clipStack.back(), rect));
  ApplyClip(clipStack.back());
}

void RenderBackend::PopClipRect() {
  assert(!clipStack.empty() && "RenderBackend::PopClipRect: no clip rectangle was pushed");
  if (clipStack.empty()) return;
  clipStack.pop_back();
  // After the last pop this passes nullopt, meaning no clip.
  ApplyClip(CurrentClipRect());
}

std::optional<Rect> RenderBackend::CurrentClipRect() const {
  if (clipStack.empty()) return std::nullopt;
  return clipStack.back();
}

std::uint32_t RenderBackend::Resident(const Texture& texture) {
  Texture::Residency& r = texture.GetResidency();
  // A failed upload is remembered for this version too, so a bad texture logs once.
  if (r.serial == serial && r.version == texture.Version()) return r.id;
  std::uint32_t previous = 0;
  if (r.serial == serial) {
    previous = r.id;
  } else if (r.id != 0 && !r.backendLife.expired()) {
    // The id belongs to another backend and only that one can release it. The expired check comes
    // first because r.backend dangles once its owner is gone.
    r.backend->ReleaseTexture(r.id);
  }
  std::uint32_t id = 0;
  if (texture.Width() > 0 && texture.Height() > 0) {
    static const Image kNoPixels;
    id = UploadTexture(ReadsPixels() ? texture.Pixels() : kNoPixels, previous);
    // Counts attempts, including those that return id 0.
    ++stats.uploads;
    // The backend holds its own copy now (or needs none): a picture from a file lets its
    // CPU pixels go, to be decoded again only if they are asked for.
    if (id != 0) texture.ReleasePixels();
  } else if (previous != 0) {
    ReleaseTexture(previous);
  }
  r.backendLife = life;
  r.backend = this;
  r.serial = serial;
  r.id = id;
  r.version = texture.Version();
  return id;
}

// ---- null backend ----------------------------------------------------------------------

void NullRenderBackend::Record(RecordedDraw d) {
  if (!recording) return;
  recorded.push_back(d);
  clips.push_back(clip);
}

void NullRenderBackend::Clear(Color colour) {
  ++stats.clears;
  // Drops earlier draws, so the record holds what came since the latest Clear, beginning with the
  // Clear itself.
  recorded.clear();
  clips.clear();
  RecordedDraw d{RecordedDraw::Kind::Clear};
  d.colour = colour;
  Record(d);
}

void NullRenderBackend::DrawTexture(const Texture& texture, const TextureDraw& draw) {
  ++stats.textures;
  Resident(texture);
  RecordedDraw d{RecordedDraw::Kind::Texture};
  // Only the address is kept, so it is valid no longer than the texture.
  d.texture = &texture;
  d.draw = draw;
  Record(d);
}

void NullRenderBackend::RecordRect(RecordedDraw::Kind kind, const Rect& rect, Color colour) {
  ++stats.rects;
  RecordedDraw d{kind};
  d.rect = rect;
  d.colour = colour;
  Record(d);
}

void NullRenderBackend::FillRect(const Rect& rect, Color colour) { RecordRect(RecordedDraw::Kind::FillRect, rect, colour); }

void NullRenderBackend::DrawRect(const Rect& rect, Color colour) { RecordRect(RecordedDraw::Kind::DrawRect, rect, colour); }

void NullRenderBackend::DrawLine(Vector2 from, Vector2 to, Color colour, float /*width*/) {
  ++stats.lines;
  RecordedDraw d{RecordedDraw::Kind::Line};
  d.from = from;
  d.to = to;
  d.colour = colour;
  Record(d);
}

void NullRenderBackend::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
  ++stats.geometry;
  // Without indices, vertices are taken three at a time: 6 of either make 2 triangles.
  stats.triangles += static_cast<int>((indices.empty() ? vertices.size() : indices.size()) / 3);
  if (texture) Resident(*texture);
  RecordedDraw d{RecordedDraw::Kind::Geometry};
  d.texture = texture;
  d.vertices = static_cast<int>(vertices.size());
  Record(d);
}

void NullRenderBackend::Present() {
  ++stats.presents;
  ++presents;
}

std::uint32_t NullRenderBackend::UploadTexture(const Image& /*image*/, std::uint32_t previous) {
  // Replacing an existing copy keeps its id and leaves the live count alone.
  if (previous != 0) return previous;
  ++live;
  return nextId++;
}

void NullRenderBackend::ReleaseTexture(std::uint32_t id) {
  if (id != 0 && live > 0) --live;
}

}  // namespace engine
