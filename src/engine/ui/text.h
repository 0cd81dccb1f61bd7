// A text label on the canvas, drawn with SDL2_ttf. The default font is the CJK font that
// fontconfig finds for Simplified Chinese (WenQuanYi Micro Hei on Debian), so Chinese
// captions need no setting.
//   auto* t = go->AddComponent<ui::Text>();
//   t->SetText("收集 X2");  t->SetFontSize(64);  t->SetAlignment(ui::TextAnchor::MiddleCenter);
// The rendered lines are cached as one texture and composed again only when the text,
// font, size, wrapping width, alignment or line spacing change (or the canvas scale does);
// colour changes only tint. SDL2_ttf measures and rasterises each glyph once per font and
// size; lines are laid out and composed from those, so a counter that changes every frame
// allocates nothing. Wrapping breaks at spaces and between CJK characters; explicit
// line feeds always break. Text that does not fit vertically overflows (it is not cut),
// unless best fit is on: then a text too big for its rectangle is drawn at the largest
// size that fits (wrapped lines by height, single lines by width), never below the minimum
// size (half the font size when unset), and never above the font size.
// `font`: empty for the default, a fontconfig family name, or a .ttf/.ttc/.otf file under
// assets/. A font that cannot be found logs one line and falls back to the default.
// Does not do: rich text, right-to-left scripts, growing a text past its font size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };

class Text final : public Graphic {
  PINATA_TYPE(Text)
 public:
  Text();
  ~Text() override;

  [[nodiscard]] const std::string& GetText() const { return text; }
  void SetText(std::string value);
  [[nodiscard]] const std::string& Font() const { return font; }
  void SetFont(std::string f);
  // Canvas units (the line height is about this).
  [[nodiscard]] int FontSize() const { return fontSize; }
  void SetFontSize(int size);
  [[nodiscard]] bool Bold() const { return bold; }
  void SetBold(bool on);
  [[nodiscard]] TextAnchor Alignment() const { return alignment; }
  void SetAlignment(TextAnchor a) { alignment = a; }
  [[nodiscard]] HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode m) { horizontalOverflow = m; }
  [[nodiscard]] float LineSpacing() const { return lineSpacing; }
  void SetLineSpacing(float s) { lineSpacing = s; }
  // Best fit: shrink to the rectangle, down to MinFontSize (canvas units; 0: half the size).
  [[nodiscard]] bool BestFit() const { return bestFit; }
  void SetBestFit(bool on) { bestFit = on; }
  [[nodiscard]] int MinFontSize() const {
    return minFontSize > 0 ? std::min(minFontSize, fontSize) : std::max(1, fontSize / 2);
  }
  void SetMinFontSize(int size) { minFontSize = std::max(0, size); }

  // The size the text is drawn at in a rectangle of `size` canvas units (unscaled): the
  // font size, or with best fit the largest size from MinFontSize up that fits.
  [[nodiscard]] int FittedFontSize(Vector2 size) const;
  // Whether the text at `fontSizeUsed` fits a rectangle of `size` canvas units.
  [[nodiscard]] bool FitsAt(int fontSizeUsed, Vector2 size) const;

  // Size the text needs without wrapping (canvas units).
  [[nodiscard]] Vector2 PreferredSize() const;
  // Lines the text takes in a rectangle of `width` canvas units, as laid out for drawing.
  [[nodiscard]] int LineCount(float width) const;

  // The characters the text may come to show (a counter: "0123456789"): they are measured
  // at every size it can be fitted to and rasterised at every pixel size that gives, with
  // kerning pairs, and the picture buffers get room for the text's rectangle. The work is
  // spread over the frames it is drawn in, a few sizes a frame, largest first (again when
  // the canvas scale changes); once done, a text changing among them allocates nothing.
  void PrepareGlyphs(std::string characters);
  // Every size of the prepared characters made, for the canvas scale of the last draw.
  [[nodiscard]] bool GlyphsPrepared() const;
  [[nodiscard]] const std::string& PreparedGlyphs() const { return preparedGlyphs; }
  // Glyphs measured or rasterised and kerning pairs asked of SDL_ttf so far (each allocates
  // there): the cache's misses, for tests.
  [[nodiscard]] static long GlyphLoads();

  // Rasterisations so far (tests and benchmarks check the cache with it).
  [[nodiscard]] int RenderCount() const { return renderCount; }
  // The cached picture (white glyphs on transparent), null before the first draw.
  [[nodiscard]] const std::shared_ptr<Texture>& CachedTexture() const { return cached; }

  // Finds the font file when the text is made (a fontconfig look-up costs tens of ms the
  // first time), not in the frame that first draws it.
  void Awake() override;
  void Draw(const UiDrawContext& ctx, const Rect& canvasRect) override;
  void Fields(FieldVisitor& v) override;

 private:
  struct CacheKey {
    std::string text;
    std::string font;
    int pixelSize = 0;
    int wrapWidth = 0;  // pixels; 0: no wrapping
    int align = 0;      // horizontal alignment only
    float lineSpacing = 1.0f;
    bool bold = false;
    bool operator==(const CacheKey&) const = default;
  };
  void EnsureRendered(int pixelSize, int wrapWidth);
  // The next part of PrepareGlyphs' work, for `pixelsPerUnit` and a rectangle of `box` pixels.
  void PrepareSome(float pixelsPerUnit, Vector2 box);

  std::string text;
  std::string font;
  int fontSize = 40;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  float lineSpacing = 1.0f;
  bool bestFit = false;
  int minFontSize = 0;

  // The last best-fit answer: measuring takes several font sizes, a frame needs one.
  struct FitKey {
    std::string text;
    Vector2 size{};
    int fontSize = 0, minSize = 0;
    bool bold = false, wrap = false;
    float lineSpacing = 1.0f;
    std::string font;
    bool operator==(const FitKey&) const = default;
  };
  mutable FitKey fitKey;
  mutable int fitSize = -1;

  CacheKey cachedKey;
  std::shared_ptr<Texture> cached;
  engine::Image spare;  // the other picture buffer, swapped with the texture's on each change
  std::vector<std::pair<std::uint32_t, std::uint32_t>> lineSpans;  // byte ranges of the drawn lines
  float cachedPixelSize = 0;  // pixel size the texture was made at
  int renderCount = 0;
  std::string preparedGlyphs;
  float preparedScale = 0;  // pixels per canvas unit of the preparation; 0: none yet
  int nextPrepared = 0;     // the font size it prepares next (down to the smallest)
  float lastScale = 0;      // and of the last draw, with its rectangle in pixels
  Vector2 lastBox{};
  std::size_t pictureBytes = 0;  // room each picture buffer keeps
};

}  // namespace engine::ui
