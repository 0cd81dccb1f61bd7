#include "engine/ui/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/font_library.h"

namespace engine {

template <>
struct EnumNames<ui::TextAnchor> {
  static std::vector<std::pair<ui::TextAnchor, const char*>> Get() {
    using A = ui::TextAnchor;
    return {{A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
            {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
            {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"}};
  }
};
template <>
struct EnumNames<ui::HorizontalWrapMode> {
  static std::vector<std::pair<ui::HorizontalWrapMode, const char*>> Get() {
    return {{ui::HorizontalWrapMode::Wrap, "Wrap"}, {ui::HorizontalWrapMode::Overflow, "Overflow"}};
  }
};

namespace ui {
namespace {

// Length of the UTF-8 sequence starting with `lead` (1 for stray bytes).
std::size_t SeqLen(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

char32_t Decode(std::string_view s, std::size_t i, std::size_t len) {
  auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
  switch (len) {
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0);
  }
}

// Calls `fn` with each character of UTF-8 `s` (a cut sequence at the end as far as it goes).
template <class Fn>
void ForEachCharacter(std::string_view s, Fn&& fn) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = std::min(SeqLen(static_cast<unsigned char>(s[i])), s.size() - i);
    fn(Decode(s, i, len));
    i += len;
  }
}

// Ideographs, kana and full-width forms: a line may break before or after each.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

// What one glyph needs for layout (from its metrics, no rasterising) and, once drawn, its
// picture as SDL_ttf draws a one-character line: white, alpha only, the font's full
// height, the pen `originX` pixels from the left edge.
struct Glyph {
  int minX = 0, maxX = 0, advance = 0;
  bool drawn = false;
  int width = 0, height = 0, originX = 0;
  std::vector<std::uint8_t> alpha;
};

// Every glyph measured and rasterised once per font and size, with the size's line
// metrics and kerning pairs: texts that change (the HUD's counters, best-fit searches)
// lay out and compose their lines from here instead of asking SDL_ttf, which allocates on
// every call (and reloads both glyphs of a pair once the shared font changed size). A
// face without kerning pairs (the default CJK font) is never asked, so a new pair costs
// nothing either.
struct GlyphCache {
  struct PerFont {
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<std::uint64_t, int> kerns;  // (previous << 32 | next) -> pixels
    bool kerning = false;
    int height = 0, lineSkip = 0;
  };
  std::unordered_map<const void*, PerFont> fonts;  // by SizedFont::Key
  std::vector<std::pair<std::uint32_t, std::uint32_t>> scratchLines;  // for the const queries
  long loads = 0;  // glyphs and pairs asked of SDL_ttf

  static long& Loads();
  PerFont& Of(const SizedFont& font) {
    auto [it, made] = fonts.try_emplace(font.Key());
    if (made) {
      TTF_Font* f = font.Get();
      it->second.kerning = font.HasKerning() && TTF_GetFontKerning(f) != 0;
      it->second.height = TTF_FontHeight(f);
      it->second.lineSkip = TTF_FontLineSkip(f);
    }
    return it->second;
  }
  static int Kerning(const SizedFont& font, PerFont& f, char32_t previous, char32_t next) {
    auto [it, made] = f.kerns.try_emplace((static_cast<std::uint64_t>(previous) << 32) | next, 0);
    if (made) {
      ++Loads();
      it->second = TTF_GetFontKerningSizeGlyphs32(font.Get(), static_cast<Uint32>(previous), static_cast<Uint32>(next));
    }
    return it->second;
  }
  static Glyph& Measured(const SizedFont& font, PerFont& f, char32_t c) {
    auto [it, made] = f.glyphs.try_emplace(c);
    if (made) {
      ++Loads();
      int miny = 0, maxy = 0;
      Glyph& g = it->second;
      if (TTF_GlyphMetrics32(font.Get(), static_cast<Uint32>(c), &g.minX, &g.maxX, &miny, &maxy, &g.advance) != 0)
        g.minX = g.maxX = g.advance = 0;
    }
    return it->second;
  }
  static const Glyph& Drawn(const SizedFont& font, Glyph& g, char32_t c) {
    if (g.drawn) return g;
    g.drawn = true;
    ++Loads();
    g.originX = std::max(0, -g.minX);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font.Get(), static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      s = conv;
    }
    if (!s) return g;  // a space or a missing glyph: advance only
    g.width = s->w;
    g.height = s->h;
    g.alpha.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x)
        g.alpha[static_cast<std::size_t>(y) * g.width + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
  }
};

GlyphCache& Glyphs() { return Runtime::Current().Module<GlyphCache>(); }
long& GlyphCache::Loads() { return Glyphs().loads; }

// Walks the glyphs of `s` with their pen positions, as SDL_ttf places them: `fn(c, glyph,
// pen)` for each. Returns the line's extent [minX, maxX) relative to the pen start.
template <class Fn>
std::pair<int, int> LayoutLine(const SizedFont& font, std::string_view s, Fn&& fn) {
  GlyphCache::PerFont& f = Glyphs().Of(font);
  int pen = 0, minX = 0, maxX = 0;
  char32_t previous = 0;
  ForEachCharacter(s, [&](char32_t c) {
    if (previous && f.kerning) pen += GlyphCache::Kerning(font, f, previous, c);
    Glyph& g = GlyphCache::Measured(font, f, c);
    fn(c, g, pen);
    minX = std::min(minX, pen + std::min(0, g.minX));
    maxX = std::max(maxX, pen + std::max(g.maxX, g.advance));
    pen += g.advance;
    previous = c;
  });
  return {minX, maxX};
}

int Measure(const SizedFont& font, std::string_view s) {
  if (s.empty()) return 0;
  auto [minX, maxX] = LayoutLine(font, s, [](char32_t, Glyph&, int) {});
  return maxX - minX;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

using LineSpans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // byte ranges of the text

// Greedy wrapping at spaces and around CJK characters; a word wider than the line stays
// whole. Lines are byte ranges of `text`, trailing spaces dropped; `lines` keeps its
// capacity, so a text that changes often does not allocate here.
void WrapLines(const SizedFont& font, std::string_view text, int width, LineSpans& lines) {
  lines.clear();
  auto push = [&](std::string_view line) {
    auto at = static_cast<std::uint32_t>(line.data() - text.data());
    lines.emplace_back(at, at + static_cast<std::uint32_t>(line.size()));
  };
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (width <= 0) {
      push(para);
    } else {
      std::size_t lineStart = 0, i = 0;
      while (i < para.size()) {
        // The next unit: a CJK character, a run of spaces, or a word.
        std::size_t len = SeqLen(static_cast<unsigned char>(para[i]));
        len = std::min(len, para.size() - i);
        std::size_t j = i + len;
        char32_t c = Decode(para, i, len);
        if (!IsCjk(c)) {
          bool space = c == U' ';
          while (j < para.size()) {
            std::size_t l2 = std::min(SeqLen(static_cast<unsigned char>(para[j])), para.size() - j);
            char32_t c2 = Decode(para, j, l2);
            if (IsCjk(c2) || (c2 == U' ') != space) break;
            j += l2;
          }
        }
        std::string_view candidate = TrimRight(para.substr(lineStart, j - lineStart));
        if (i > lineStart && Measure(font, candidate) > width && para[i] != ' ') {
          push(TrimRight(para.substr(lineStart, i - lineStart)));
          lineStart = i;
        }
        i = j;
      }
      push(TrimRight(para.substr(lineStart)));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

std::string_view Line(std::string_view text, const std::pair<std::uint32_t, std::uint32_t>& span) {
  return text.substr(span.first, span.second - span.first);
}

int HorizontalIndex(TextAnchor a) { return static_cast<int>(a) % 3; }
int VerticalIndex(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::Awake() { FontLibrary::Get().Prepare(font); }

void Text::SetText(std::string value) { text = std::move(value); }
void Text::SetFont(std::string f) { font = std::move(f); }
void Text::SetFontSize(int size) { fontSize = std::max(1, size); }
void Text::SetBold(bool on) { bold = on; }

Vector2 Text::PreferredSize() const {
  SizedFont f = FontLibrary::Get().Open(font, fontSize, bold);
  if (!f || text.empty()) return {};
  LineSpans& lines = Glyphs().scratchLines;
  WrapLines(f, text, 0, lines);
  int w = 0;
  for (const auto& l : lines) w = std::max(w, Measure(f, Line(text, l)));
  float lineHeight = static_cast<float>(Glyphs().Of(f).lineSkip) * lineSpacing;
  float h = lineHeight * static_cast<float>(lines.size() - 1) + static_cast<float>(Glyphs().Of(f).height);
  return {static_cast<float>(w), h};
}

int Text::LineCount(float width) const {
  SizedFont f = FontLibrary::Get().Open(font, fontSize, bold);
  if (!f || text.empty()) return 0;
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  LineSpans& lines = Glyphs().scratchLines;
  WrapLines(f, text, wrap ? static_cast<int>(width) : 0, lines);
  return static_cast<int>(lines.size());
}

bool Text::FitsAt(int size, Vector2 box) const {
  SizedFont f = FontLibrary::Get().Open(font, std::max(1, size), bold);
  if (!f || text.empty()) return true;
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  // Half a unit of slack: the box and the glyph metrics are both rounded.
  int width = static_cast<int>(std::floor(box.x + 0.5f));
  LineSpans& lines = Glyphs().scratchLines;
  WrapLines(f, text, wrap ? width : 0, lines);
  for (const auto& l : lines)
    if (static_cast<float>(Measure(f, Line(text, l))) > box.x + 0.5f) return false;
  float lineHeight = static_cast<float>(Glyphs().Of(f).lineSkip) * lineSpacing;
  float h = lineHeight * static_cast<float>(lines.size() - 1) + static_cast<float>(Glyphs().Of(f).height);
  return h <= box.y + 0.5f;
}

int Text::FittedFontSize(Vector2 box) const {
  if (!bestFit || text.empty()) return fontSize;
  const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  // Compared in place and stored member by member: this runs every frame of every label.
  if (fitSize > 0 && fitKey.text == text && fitKey.size == box && fitKey.fontSize == fontSize &&
      fitKey.minSize == MinFontSize() && fitKey.bold == bold && fitKey.wrap == wrap &&
      fitKey.lineSpacing == lineSpacing && fitKey.font == font)
    return fitSize;
  int lo = MinFontSize(), hi = fontSize;
  if (FitsAt(hi, box)) {
    lo = hi;
  } else {
    // Largest fitting size in [lo, hi); the minimum is taken even when it does not fit.
    --hi;
    while (lo < hi) {
      int mid = (lo + hi + 1) / 2;
      if (FitsAt(mid, box))
        lo = mid;
      else
        hi = mid - 1;
    }
  }
  fitKey.text = text;
  fitKey.size = box;
  fitKey.fontSize = fontSize;
  fitKey.minSize = MinFontSize();
  fitKey.bold = bold;
  fitKey.wrap = wrap;
  fitKey.lineSpacing = lineSpacing;
  fitKey.font = font;
  fitSize = lo;
  return lo;
}

long Text::GlyphLoads() { return Glyphs().loads; }

void Text::PrepareGlyphs(std::string characters) {
  preparedGlyphs = std::move(characters);
  preparedScale = 0;  // from the next draw on
}

bool Text::GlyphsPrepared() const {
  return !preparedGlyphs.empty() && preparedScale > 0 && nextPrepared < (bestFit ? MinFontSize() : fontSize);
}

void Text::PrepareSome(float pixelsPerUnit, Vector2 box) {
  if (preparedScale != pixelsPerUnit) {
    preparedScale = pixelsPerUnit;
    nextPrepared = fontSize;
    // A text that fits its rectangle is no larger than it (a best fit one always does until
    // its minimum size).
    pictureBytes =
        static_cast<std::size_t>(std::max(0.0f, std::ceil(box.x) + 1.0f) * std::max(0.0f, std::ceil(box.y) + 1.0f)) * 4;
    if (spare.rgba.capacity() < pictureBytes) spare.rgba.reserve(pictureBytes);
  }
  auto prepare = [&](const SizedFont& f, bool draw) {
    GlyphCache::PerFont& per = Glyphs().Of(f);
    ForEachCharacter(preparedGlyphs, [&](char32_t c) {
      Glyph& g = GlyphCache::Measured(f, per, c);
      if (draw) GlyphCache::Drawn(f, g, c);
      if (per.kerning) ForEachCharacter(preparedGlyphs, [&](char32_t next) { (void)GlyphCache::Kerning(f, per, c, next); });
    });
  };
  // A few sizes a draw, the largest (the likeliest) first: all of them at once would make
  // one long frame.
  constexpr int kSizesPerDraw = 2;
  const int lo = bestFit ? MinFontSize() : fontSize;
  for (int n = 0; n < kSizesPerDraw && nextPrepared >= lo; ++n, --nextPrepared) {
    // Best fit measures at canvas sizes; drawing lays out and rasterises at pixel sizes.
    if (SizedFont f = FontLibrary::Get().Open(font, nextPrepared, bold)) prepare(f, false);
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(nextPrepared) * pixelsPerUnit));
    if (pixelSize <= 0) continue;
    if (SizedFont f = FontLibrary::Get().Open(font, pixelSize, bold)) prepare(f, true);
  }
}

void Text::EnsureRendered(int pixelSize, int wrapWidth) {
  int align = HorizontalIndex(alignment);
  if (cached && cachedKey.pixelSize == pixelSize && cachedKey.wrapWidth == wrapWidth && cachedKey.align == align &&
      cachedKey.lineSpacing == lineSpacing && cachedKey.bold == bold && cachedKey.text == text &&
      cachedKey.font == font)
    return;
  // Assigned member by member: the strings keep their buffers.
  cachedKey.text = text;
  cachedKey.font = font;
  cachedKey.pixelSize = pixelSize;
  cachedKey.wrapWidth = wrapWidth;
  cachedKey.align = align;
  cachedKey.lineSpacing = lineSpacing;
  cachedKey.bold = bold;
  SizedFont f = FontLibrary::Get().Open(font, pixelSize, bold);
  if (!f || text.empty()) {
    cached.reset();
    cachedKey.pixelSize = -1;  // try again when something changes
    return;
  }
  ++renderCount;
  const std::string_view all(text);
  WrapLines(f, all, wrapWidth, lineSpans);
  int width = 1;
  for (const auto& l : lineSpans) width = std::max(width, Measure(f, Line(all, l)));
  int lineSkip = static_cast<int>(std::lround(Glyphs().Of(f).lineSkip * lineSpacing));
  int height = std::max(1, lineSkip * static_cast<int>(lineSpans.size() - 1) + Glyphs().Of(f).height);
  // White glyphs on transparent, composed into the spare buffer (no allocation once it is
  // large enough), then swapped with the texture's.
  engine::Image& img = spare;
  img.width = width;
  img.height = height;
  // The buffer last swapped out of the texture gets the prepared room too.
  if (img.rgba.capacity() < pictureBytes) img.rgba.reserve(pictureBytes);
  img.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
    img.rgba[i + 3] = 0;
  }
  for (std::size_t li = 0; li < lineSpans.size(); ++li) {
    std::string_view line = Line(all, lineSpans[li]);
    if (line.empty()) continue;
    // Plain ints: clang before 16 cannot capture structured bindings in the lambda below.
    const std::pair<int, int> span = LayoutLine(f, line, [](char32_t, Glyph&, int) {});
    const int minX = span.first;
    int lineWidth = span.second - minX;
    int x0 = align == 0 ? 0 : (align == 1 ? (width - lineWidth) / 2 : width - lineWidth);
    int y0 = static_cast<int>(li) * lineSkip;
    LayoutLine(f, line, [&](char32_t c, Glyph& measured, int pen) {
      const Glyph& g = GlyphCache::Drawn(f, measured, c);
      int gx = x0 + pen - g.originX - minX;
      for (int y = 0; y < g.height && y0 + y < height; ++y) {
        const std::uint8_t* src = g.alpha.data() + static_cast<std::size_t>(y) * g.width;
        std::uint8_t* row = img.rgba.data() + static_cast<std::size_t>(y0 + y) * width * 4 + 3;
        for (int x = 0; x < g.width; ++x) {
          int px = gx + x;
          if (px < 0 || px >= width || !src[x]) continue;
          std::uint8_t& a = row[static_cast<std::size_t>(px) * 4];
          a = std::max(a, src[x]);
        }
      }
    });
  }
  if (cached) {
    cached->SwapPixels(img);
  } else {
    cached = Texture::FromImage(img);
  }
  cachedPixelSize = static_cast<float>(pixelSize);
}

void Text::Draw(const UiDrawContext& ctx, const Rect& canvasRect) {
  Color c = DrawColor();
  if (text.empty() || c.a <= 0.0f) return;
  Vector2 scale = ctx.Scale();
  float sx = std::fabs(scale.x) > 1e-4f ? std::fabs(scale.x) : 1.0f;
  float sy = std::fabs(scale.y) > 1e-4f ? std::fabs(scale.y) : 1.0f;
  Rect r = ctx.ToPixels(canvasRect);
  lastScale = ctx.PixelsPerCanvasUnit();
  // The rectangle in the pixels the picture is composed in (before the canvas's own scale).
  lastBox = {canvasRect.width / sx * lastScale, canvasRect.height / sy * lastScale};
  if (!preparedGlyphs.empty()) PrepareSome(lastScale, lastBox);
  int size = bestFit ? FittedFontSize({canvasRect.width / sx, canvasRect.height / sy}) : fontSize;
  int pixelSize = static_cast<int>(std::lround(static_cast<float>(size) * ctx.PixelsPerCanvasUnit()));
  if (pixelSize <= 0) return;
  int wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? static_cast<int>(std::floor(r.width / sx + 0.5f)) : 0;
  if (horizontalOverflow == HorizontalWrapMode::Wrap && wrap <= 0) return;
  EnsureRendered(pixelSize, wrap);
  if (!cached) return;
  float w = static_cast<float>(cached->Width()) * sx, h = static_cast<float>(cached->Height()) * sy;
  int hi = HorizontalIndex(alignment), vi = VerticalIndex(alignment);
  float x = hi == 0 ? r.x : (hi == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w);
  float y = vi == 0 ? r.y : (vi == 1 ? r.y + (r.height - h) * 0.5f : r.y + r.height - h);
  TextureDraw d;
  d.position = {std::round(x), std::round(y)};
  d.size = {w, h};
  d.pivot = {0, 0};
  d.tint = c;
  ctx.Backend().DrawTexture(*cached, d);
}

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text);
  v("font", font);
  v("fontSize", fontSize);
  v("bold", bold);
  v("alignment", alignment);
  v("horizontalOverflow", horizontalOverflow);
  v("lineSpacing", lineSpacing);
  v("bestFit", bestFit);
  v("minFontSize", minFontSize);
  if (v.Reading()) {
    fontSize = std::max(1, fontSize);
    minFontSize = std::max(0, minFontSize);
  }
}

}  // namespace ui
}  // namespace engine
