// SVG pictures rasterised at the size a window shows them: the raster rule, the own size
// read from the document, sprites that keep art pixels whatever the raster, and pictures
// rasterised again when the window grows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace render_testing {
namespace {

using namespace engine;

struct RasterCase {
  const char* name;
  RasterSize raster;
  int width, height;  // the picture's own size
  float scale;
};

void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

class RasterScaleTest : public ::testing::TestWithParam<RasterCase> {};

TEST_P(RasterScaleTest, CoversTheFitAndNeverExceedsTheScale) {
  const RasterCase& c = GetParam();
  EXPECT_FLOAT_EQ(c.raster.ScaleFor(c.width, c.height), c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RasterScaleTest,
    ::testing::Values(RasterCase{"NoFit", {1.0f}, 1000, 1780, 1.0f}, RasterCase{"NoFitScaled", {2.0f}, 100, 100, 2.0f},
                      RasterCase{"ClampedScale", {20.0f}, 100, 100, 8.0f},
                      // A portrait background in a portrait window: its width decides.
                      RasterCase{"Background", {1.0f, 540, 960}, 1000, 1780, 0.54f},
                      // Wider than the window's shape: its height decides, so it still covers.
                      RasterCase{"WidePicture", {1.0f, 540, 960}, 4000, 1920, 0.5f},
                      RasterCase{"SmallerThanTheWindow", {1.0f, 540, 960}, 300, 300, 1.0f},
                      RasterCase{"TallerOnly", {1.0f, 540, 960}, 300, 2000, 1.0f},
                      RasterCase{"ScaledAboveTheFit", {2.0f, 540, 960}, 540, 960, 1.0f},
                      RasterCase{"HalfFitOnly", {1.0f, 540, 0}, 1000, 1780, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeclaredCase {
  const char* name;
  const char* document;
  int width, height;  // 0: the document does not say it plainly
};

void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.name; }

class SvgDeclaredSizeTest : public ::testing::TestWithParam<DeclaredCase> {};

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// What the document says is what rasterising it at its own size gives, or nothing is said.
TEST_P(SvgDeclaredSizeTest, AgreesWithTheRasteriser) {
  const DeclaredCase& c = GetParam();
  const std::string doc = c.document;
  auto declared = SvgDeclaredSize(Bytes(doc));
  if (c.width == 0) {
    EXPECT_FALSE(declared);
  } else {
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->first, c.width);
    EXPECT_EQ(declared->second, c.height);
  }
  // Either way a decode at scale 0.5 has half the own size the rasteriser sees.
  auto full = DecodePicture(Bytes(doc), c.name, RasterSize{});
  auto half = DecodePicture(Bytes(doc), c.name, RasterSize{0.5f});
  ASSERT_TRUE(full && half);
  EXPECT_EQ(half->ownWidth, full->image.width);
  EXPECT_EQ(half->ownHeight, full->image.height);
  EXPECT_EQ(half->image.width, (full->image.width + 1) / 2);
  EXPECT_EQ(half->image.height, (full->image.height + 1) / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgDeclaredSizeTest,
    ::testing::Values(
        DeclaredCase{"Plain", R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="40"><rect width="9" height="9"/></svg>)", 96, 40},
        DeclaredCase{"Pixels", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64px" height='30px'/>)", 64, 30},
        DeclaredCase{"ViewBoxDiffers",
                     R"(<?xml version="1.0"?><!-- art --><svg xmlns="http://www.w3.org/2000/svg" stroke-width="3" viewBox="0 0 32 10" height="20" width="64"/>)",
                     64, 20},
        DeclaredCase{"Fraction", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.5" height="20"/>)", 0, 0},
        DeclaredCase{"Units", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2cm" height="20"/>)", 0, 0},
        DeclaredCase{"OnlyAViewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 20"/>)", 0, 0},
        DeclaredCase{"OnlyStrokeWidth", R"(<svg xmlns="http://www.w3.org/2000/svg" stroke-width="4" height="20" viewBox="0 0 8 20"/>)", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// 400 x 400: the quad of the fixture, four times its size.
constexpr const char* kBigQuadSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" viewBox="0 0 100 100">
<rect x="0" y="0" width="50" height="50" fill="#ff0000"/>
<rect x="50" y="0" width="50" height="50" fill="#0000ff"/>
<rect x="0" y="50" width="100" height="50" fill="#00ff00"/>
</svg>)";

class WindowRasterTest : public RenderTest {
 protected:
  ~WindowRasterTest() override {
    UseNullRendering(Rt(), 10, 10);  // the window's renderer goes before the window
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool OpenWindow(int w, int h) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
      video = true;
    }
    window = SDL_CreateWindow("raster", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) return false;
    auto backend = CreateWindowBackend(window, false);
    if (!backend) return false;
    RenderSystem::Get().SetBackend(std::move(backend));
    return true;
  }
  // The next frame as drawn, read back before it is shown.
  Image Frame() {
    auto file = AssetsDir() / "frame.png";
    RenderSystem::Get().RequestScreenshot(file);
    Step();
    auto img = LoadImageFile(file);
    return img ? *img : Image{};
  }
  SDL_Window* window = nullptr;
  bool video = false;
};

TEST_F(WindowRasterTest, ABigPictureIsRasterisedForTheWindowAndAgainWhenTheWindowGrows) {
  if (!OpenWindow(100, 100)) GTEST_SKIP() << "no video driver can open a window here";
  WriteAsset("sprites/big.svg", kBigQuadSvg);
  WriteAsset("sprites/small.svg", kQuadSvg);
  WriteAsset("sprites/big_blue.json",
             R"({"type": "Sprite", "image": "sprites/big.svg", "rect": [200, 0, 200, 200], "pivot": [0, 0]})");
  auto big = AssetDatabase::Load<Sprite>("sprites/big.svg");
  auto blue = AssetDatabase::Load<Sprite>("sprites/big_blue.json");
  auto small = AssetDatabase::Load<Sprite>("sprites/small.svg");
  ASSERT_TRUE(big && blue && small);
  const auto& tex = big->GetTexture();
  EXPECT_EQ(tex->Width(), 100);  // the window's size, not the picture's 400
  EXPECT_EQ(tex->ArtWidth(), 400);
  EXPECT_EQ(small->GetTexture()->Width(), 100);  // no bigger than the window: as it is
  // Sizes count art pixels whatever the raster.
  EXPECT_EQ(big->WorldSize(), (Vector2{4.0f, 4.0f}));
  EXPECT_EQ(blue->WorldSize(), (Vector2{2.0f, 2.0f}));
  EXPECT_EQ(blue->ArtRect(), (Rect{200, 0, 200, 200}));
  EXPECT_EQ(blue->GetRect(), (Rect{50, 0, 50, 50}));

  // Half height 2 units: the big picture covers the window, the blue quarter sits in the
  // top-right quarter above the origin.
  MakeCamera(2.0f);
  MakeSprite(big);
  auto checkQuad = [&](int size) {
    Image img = Frame();
    ASSERT_EQ(img.width, size);
    EXPECT_TRUE(Near(img.At(size / 4, size / 4), kRed));
    EXPECT_TRUE(Near(img.At(size * 3 / 4, size / 4), kBlue));
    EXPECT_TRUE(Near(img.At(size / 2, size * 3 / 4), kGreen));
  };
  checkQuad(100);

  // A renderer made for the grown window (the off-screen video driver's software renderer
  // follows a resize neither by itself nor with a new renderer, so the pixels are checked
  // off-screen below); the pictures are refitted to it in its first frame.
  SDL_SetWindowSize(window, 200, 200);
  RenderSystem::Get().SetBackend(nullptr);
  RenderSystem::Get().SetBackend(CreateWindowBackend(window, false));
  ASSERT_NE(RenderSystem::Get().Backend(), nullptr);
  if (RenderSystem::Get().Backend()->Width() != 200) GTEST_SKIP() << "this video driver does not resize windows";
  Step();
  EXPECT_EQ(tex->Width(), 200);
  EXPECT_EQ(tex->ArtWidth(), 400);
  EXPECT_EQ(blue->GetRect(), (Rect{100, 0, 100, 100}));
  EXPECT_EQ(blue->WorldSize(), (Vector2{2.0f, 2.0f}));
  EXPECT_EQ(small->GetTexture()->Width(), 100);  // was never made smaller
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 200, 200));
  checkQuad(200);
  EXPECT_FALSE(tex->HoldsPixels());     // uploaded, then let go
  EXPECT_EQ(tex->Pixels().width, 200);  // and decoded again at the new raster when asked
  EXPECT_EQ(log.Count("Render: "), 0);
}

TEST_F(WindowRasterTest, OffscreenAndNullBackendsTakeTheFullScale) {
  Rt().Module<SpriteImportSettings>().svgScale = 2.0f;
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 100, 100));
  EXPECT_EQ(SvgRaster(), (RasterSize{2.0f}));
  UseNullRendering(Rt(), 100, 100);
  EXPECT_EQ(SvgRaster(), (RasterSize{2.0f}));
  if (!OpenWindow(100, 80)) GTEST_SKIP() << "no video driver can open a window here";
  EXPECT_EQ(SvgRaster(), (RasterSize{2.0f, 100, 80}));
}

}  // namespace
}  // namespace render_testing
