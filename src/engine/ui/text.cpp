#include "engine/ui/text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <vector>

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

// Ideographs, kana and full-width forms: a line may break before or after each.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

int Measure(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Greedy wrapping at spaces and around CJK characters; a word wider than the line stays whole.
std::vector<std::string> WrapLines(TTF_Font* font, std::string_view text, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (width <= 0) {
      lines.emplace_back(para);
    } else {
      std::string line;
      std::size_t i = 0;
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
        std::string candidate = line;
        candidate.append(para.substr(i, j - i));
        std::string trimmed = candidate;
        TrimRight(trimmed);
        if (!line.empty() && Measure(font, trimmed) > width && para[i] != ' ') {
          TrimRight(line);
          lines.push_back(std::move(line));
          line.assign(para.substr(i, j - i));
        } else {
          line = std::move(candidate);
        }
        i = j;
      }
      TrimRight(line);
      lines.push_back(std::move(line));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

int HorizontalIndex(TextAnchor a) { return static_cast<int>(a) % 3; }
int VerticalIndex(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::SetText(std::string value) { text = std::move(value); }
void Text::SetFont(std::string f) { font = std::move(f); }
void Text::SetFontSize(int size) { fontSize = std::max(1, size); }
void Text::SetBold(bool on) { bold = on; }

Vector2 Text::PreferredSize() const {
  TTF_Font* f = FontLibrary::Get().Open(font, fontSize, bold);
  if (!f || text.empty()) return {};
  auto lines = WrapLines(f, text, 0);
  int w = 0;
  for (auto& l : lines) w = std::max(w, Measure(f, l));
  float lineHeight = static_cast<float>(TTF_FontLineSkip(f)) * lineSpacing;
  float h = lineHeight * static_cast<float>(lines.size() - 1) + static_cast<float>(TTF_FontHeight(f));
  return {static_cast<float>(w), h};
}

int Text::LineCount(float width) const {
  TTF_Font* f = FontLibrary::Get().Open(font, fontSize, bold);
  if (!f || text.empty()) return 0;
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  return static_cast<int>(WrapLines(f, text, wrap ? static_cast<int>(width) : 0).size());
}

bool Text::FitsAt(int size, Vector2 box) const {
  TTF_Font* f = FontLibrary::Get().Open(font, std::max(1, size), bold);
  if (!f || text.empty()) return true;
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  // Half a unit of slack: the box and the glyph metrics are both rounded.
  int width = static_cast<int>(std::floor(box.x + 0.5f));
  auto lines = WrapLines(f, text, wrap ? width : 0);
  for (auto& l : lines)
    if (static_cast<float>(Measure(f, l)) > box.x + 0.5f) return false;
  float lineHeight = static_cast<float>(TTF_FontLineSkip(f)) * lineSpacing;
  float h = lineHeight * static_cast<float>(lines.size() - 1) + static_cast<float>(TTF_FontHeight(f));
  return h <= box.y + 0.5f;
}

int Text::FittedFontSize(Vector2 box) const {
  if (!bestFit || text.empty()) return fontSize;
  FitKey key{text,        box, fontSize, MinFontSize(), bold, horizontalOverflow == HorizontalWrapMode::Wrap,
             lineSpacing, font};
  if (fitSize > 0 && key == fitKey) return fitSize;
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
  fitKey = std::move(key);
  fitSize = lo;
  return lo;
}

void Text::EnsureRendered(int pixelSize, int wrapWidth) {
  int align = HorizontalIndex(alignment);
  if (cached && cachedKey.pixelSize == pixelSize && cachedKey.wrapWidth == wrapWidth && cachedKey.align == align &&
      cachedKey.lineSpacing == lineSpacing && cachedKey.bold == bold && cachedKey.text == text &&
      cachedKey.font == font)
    return;
  cachedKey = CacheKey{text, font, pixelSize, wrapWidth, align, lineSpacing, bold};
  TTF_Font* f = FontLibrary::Get().Open(font, pixelSize, bold);
  if (!f || text.empty()) {
    cached.reset();
    cachedKey.pixelSize = -1;  // try again when something changes
    return;
  }
  ++renderCount;
  auto lines = WrapLines(f, text, wrapWidth);
  std::vector<SDL_Surface*> surfaces;
  int width = 1;
  for (auto& l : lines) {
    SDL_Surface* s = l.empty() ? nullptr : TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      s = conv;
    }
    surfaces.push_back(s);
    if (s) width = std::max(width, s->w);
  }
  int lineSkip = static_cast<int>(std::lround(TTF_FontLineSkip(f) * lineSpacing));
  int height = std::max(1, lineSkip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(f));
  engine::Image img = engine::Image::Filled(width, height, Color32{255, 255, 255, 0});
  for (std::size_t li = 0; li < surfaces.size(); ++li) {
    SDL_Surface* s = surfaces[li];
    if (!s) continue;
    int x0 = align == 0 ? 0 : (align == 1 ? (width - s->w) / 2 : width - s->w);
    int y0 = static_cast<int>(li) * lineSkip;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h && y0 + y < height; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        std::uint8_t a = static_cast<std::uint8_t>(row[x] >> 24);
        if (a) img.rgba[(static_cast<std::size_t>(y0 + y) * width + x0 + x) * 4 + 3] = a;
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  if (cached) {
    cached->SetPixels(std::move(img));
  } else {
    cached = Texture::FromImage(std::move(img));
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
