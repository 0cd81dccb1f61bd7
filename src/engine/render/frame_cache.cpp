/*
 * Records a frame's draw calls as flat structs, with geometry copied into shared vertex and index
 * arrays, and decides at the end whether to send them to the target. Begin binds the target and
 * resets the recording, the drawing methods append through Add, and End compares the list with the
 * last one replayed. Flush does the sending and remembers its place, so ReadPixels and
 * NativeRenderer can push out a partial frame midway without any call being drawn twice. Each
 * Begin needs its End, which also pops a clip left on the target and keeps the list for the next
 * comparison.
 */
#include "engine/render/frame_cache.h"

#include <cstring>

#include "engine/render/texture.h"

namespace engine {

RenderBackend& FrameCache::Begin(RenderBackend& t) {
  target = &t;
  calls.clear();
  vertices.clear();
  indices.clear();
  replayed = 0;
  direct = false;
  clipped = false;
  return *this;
}

// Zeroes the whole struct, padding and unused fields included, because SameFrom compares raw bytes
// and a leftover one would make equal calls look different. The reference holds only until the
// next Add, which may move the vector's storage.
FrameCache::Call& FrameCache::Add(Op op) {
  Call& c = calls.emplace_back();
  std::memset(static_cast<void*>(&c), 0, sizeof(Call));
  c.op = op;
  return c;
}

void FrameCache::Clear(Color colour) { Add(Op::Clear).colour = colour; }

void FrameCache::DrawTexture(const Texture& texture, const TextureDraw& draw) {
  Call& c = Add(Op::Texture);
  // Only the pointer is kept, so the texture must stay alive until Flush has replayed this call.
  c.texture = &texture;
  c.version = texture.Version();  // a redrawn text or picture is a different frame
  // Field by field: a whole-struct copy may bring the caller's padding bytes along.
  c.draw.source = draw.source;
  c.draw.position = draw.position;
  c.draw.size = draw.size;
  c.draw.pivot = draw.pivot;
  c.draw.rotation = draw.rotation;
  c.draw.flip = draw.flip;
  c.draw.tint = draw.tint;
}

void FrameCache::FillRect(const Rect& rect, Color colour) {
  Call& c = Add(Op::FillRect);
  c.rect = rect;
  c.colour = colour;
}

void FrameCache::DrawRect(const Rect& rect, Color colour) {
  Call& c = Add(Op::DrawRect);
  c.rect = rect;
  c.colour = colour;
}

void FrameCache::DrawLine(Vector2 from, Vector2 to, Color colour, float width) {
  Call& c = Add(Op::Line);
  c.from = from;
  c.to = to;
  c.colour = colour;
  c.width = width;
}

void FrameCache::DrawGeometry(const Texture* texture, std::span<const Vertex> v, std::span<const int> i) {
  Call& c = Add(Op::Geometry);
  c.texture = texture;
  c.version = texture ? texture->Version() : 0;
  // Offsets, not pointers, since both arrays may move as later calls append. With 4 vertices
  // already stored this call starts at 4, while its indices stay relative to its own first vertex,
  // because Flush passes on just that slice.
  c.firstVertex = static_cast<std::uint32_t>(vertices.size());
  c.vertexCount = static_cast<std::uint32_t>(v.size());
  c.firstIndex = static_cast<std::uint32_t>(indices.size());
  c.indexCount = static_cast<std::uint32_t>(i.size());
  vertices.insert(vertices.end(), v.begin(), v.end());
  indices.insert(indices.end(), i.begin(), i.end());
}

void FrameCache::ApplyClip(const std::optional<Rect>& rect) {
  if (rect)
    Add(Op::Clip).rect = *rect;
  else
    Add(Op::NoClip);
}

void FrameCache::Flush() {
  RenderBackend& t = *target;
  for (; replayed < calls.size(); ++replayed) {
    const Call& c = calls[replayed];
    switch (c.op) {
      case Op::Clear: t.Clear(c.colour); break;
      case Op::Texture: t.DrawTexture(*c.texture, c.draw); break;
      case Op::FillRect: t.FillRect(c.rect, c.colour); break;
      case Op::DrawRect: t.DrawRect(c.rect, c.colour); break;
      case Op::Line: t.DrawLine(c.from, c.to, c.colour, c.width); break;
      case Op::Geometry:
        t.DrawGeometry(c.texture, std::span<const Vertex>(vertices.data() + c.firstVertex, c.vertexCount),
                       std::span<const int>(indices.data() + c.firstIndex, c.indexCount));
        break;
      case Op::Clip:
      case Op::NoClip:
        // A recorded clip replaces the one before it, so the old one is popped first and at most
        // one is on the target. `clipped` outlives the call, so a later Flush in the same frame
        // carries on correctly.
        if (clipped) t.PopClipRect();
        clipped = c.op == Op::Clip;
        if (clipped) t.PushClipRect(c.rect);
        break;
    }
  }
}

std::optional<Image> FrameCache::ReadPixels() {
  Flush();
  direct = true;
  return target->ReadPixels();
}

void* FrameCache::NativeRenderer() {
  // The caller draws around us: what came before must be on the target first, and this
  // frame cannot be compared.
  Flush();
  direct = true;
  return target->NativeRenderer();
}

// Returns 0 both for no cover and for a cover that is the first call; either way the comparison
// starts at the first call. As clipped fills do not count, the calls from a cover onwards start
// with no clip in force, and clips set before it cannot matter.
std::size_t FrameCache::Cover(const std::vector<Call>& list) const {
  const auto w = static_cast<float>(target->Width()), h = static_cast<float>(target->Height());
  std::size_t cover = 0;
  bool clip = false;  // a clipped fill covers only its clip
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Call& c = list[i];
    if (c.op == Op::Clip || c.op == Op::NoClip) clip = c.op == Op::Clip;
    if (!clip && c.op == Op::FillRect && c.colour.a >= kCoverAlpha && c.rect.x <= 0 && c.rect.y <= 0 &&
        c.rect.x + c.rect.width >= w && c.rect.y + c.rect.height >= h)
      cover = i;
  }
  return cover;
}

bool FrameCache::SameFrom(std::size_t from, std::size_t shownFrom) const {
  // Only the lengths of the tails must agree: 50 calls from 40 can match 48 calls from 38.
  if (calls.size() - from != shown.size() - shownFrom) return false;
  for (std::size_t i = from, j = shownFrom; i < calls.size(); ++i, ++j) {
    const Call& a = calls[i];
    const Call& b = shown[j];
    if (a.op != Op::Geometry) {
      if (std::memcmp(&a, &b, sizeof(Call)) != 0) return false;
      continue;
    }
    // Geometry by content: what was drawn before it may have used more or fewer vertices.
    if (a.texture != b.texture || a.version != b.version || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount ||
        std::memcmp(vertices.data() + a.firstVertex, shownVertices.data() + b.firstVertex,
                    a.vertexCount * sizeof(Vertex)) != 0 ||
        std::memcmp(indices.data() + a.firstIndex, shownIndices.data() + b.firstIndex, a.indexCount * sizeof(int)) != 0)
      return false;
  }
  return true;
}

bool FrameCache::End() {
  const bool sized = shownWidth == target->Width() && shownHeight == target->Height();
  // Once part of the frame has reached the target the rest must follow, hence `replayed == 0`. An
  // empty `shown` means there is nothing to compare with.
  if (!direct && sized && replayed == 0 && !shown.empty()) {
    const std::size_t cover = Cover(calls), shownCover = Cover(shown);
    if (SameFrom(cover, shownCover)) {
      // What shows is unchanged. Behind a near-opaque cover (a menu over the running
      // arena) changes are seen faintly, so they are caught up a few times a second.
      const bool hiddenSame = cover == shownCover && SameFrom(0, 0);
      // After a drawn frame, 29 identical ones are skipped and the 30th is drawn; with changes
      // under the cover, 14 are skipped and the 15th is drawn. If 20 were already skipped when
      // such a change comes, it is drawn at once.
      const int limit = hiddenSame ? kRefreshFrames : kCoveredRefreshFrames;
      if (sinceShown + 1 < limit) {
        ++sinceShown;
        ++skipped;
        return false;
      }
    }
  }
  Flush();
  if (clipped) target->PopClipRect();
  clipped = false;
  // `shown` changes only when a frame is replayed, so skipped frames are compared with what is on
  // screen, not with each other. The swap also hands the old storage back for Begin to clear and
  // reuse.
  shown.swap(calls);
  shownVertices.swap(vertices);
  shownIndices.swap(indices);
  // A frame with direct drawing never matches: the next one is drawn again.
  if (direct) shown.clear(), shownVertices.clear(), shownIndices.clear();
  shownWidth = target->Width();
  shownHeight = target->Height();
  sinceShown = 0;
  return true;
}

}  // namespace engine
