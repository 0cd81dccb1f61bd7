// Sprites land on the right pixels of the off-screen software backend (no display, no
// SDL_Init), and image files load as sprites.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/off_thread_free.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using namespace render_testing;

// Probes are compared through Near, not for equality, and sit well inside an area of one colour,
// so blending or rounding at an edge does not decide a case.
struct Probe {
  int x, y;  // backend pixels, top-left origin
  Color32 colour;
};

// One row of the table: settings applied to the same quad, and the pixels that prove the result. A
// new case needs at least one probe that a wrong mirror, turn or offset would colour differently.
struct PlacementCase {
  const char* name;
  Vector3 position;
  float rotation;  // degrees, counter-clockwise in the world
  Vector3 scale;
  bool flipX, flipY;
  Color tint;
  std::vector<Probe> probes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure. Without it the parameter would be shown as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// 200 x 200 output, half height 1 unit: 100 px per unit, so the 1-unit fixture covers
// pixels 50..150 when centred.
const Color32 kBackground{10, 20, 30, 255};

// WithParamInterface is mixed in because RenderTest is already a fixture. TestWithParam would
// bring in a second ::testing::Test base.
class SpritePlacementTest : public RenderTest, public ::testing::WithParamInterface<PlacementCase> {};

// Draws the quad once with the case's settings and reads the frame back. The asset has to be on
// disk before Load, and every setting has to be made before Step, since the pixels read are those
// of the frame that Step draws.
TEST_P(SpritePlacementTest, DrawsTheQuartersWhereExpected) {
  const PlacementCase& c = GetParam();
  WriteAsset("sprites/quad.svg", kQuadSvg);
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 200, 200));
  // Half height 1 makes the view 2 units high, so 200 rows give 100 px per unit. The background is
  // neither black nor a colour of the quad, which tells a cleared pixel from one that was never
  // drawn.
  MakeCamera(1.0f, kBackground.ToColor());
  auto sprite = AssetDatabase::Load<Sprite>("sprites/quad.svg");
  ASSERT_TRUE(sprite);
  auto* r = MakeSprite(sprite, c.position);
  r->GetTransform()->SetLocalEulerAngles({0, 0, c.rotation});
  r->GetTransform()->SetLocalScale(c.scale);
  r->SetFlipX(c.flipX);
  r->SetFlipY(c.flipY);
  r->SetColor(c.tint);
  Step();
  auto img = RenderSystem::Get().Backend()->ReadPixels();
  ASSERT_TRUE(img);
  // No case reaches this corner: the quad stays within rows 50..150 even when moved or turned. It
  // therefore shows that the camera cleared the frame.
  EXPECT_TRUE(Near(img->At(5, 5), kBackground));
  for (const Probe& p : c.probes) EXPECT_TRUE(Near(img->At(p.x, p.y), p.colour)) << "at " << p.x << "," << p.y;
}

const Vector3 kOne{1, 1, 1};
const Color kWhite = Color::White();

// Screen y runs down while world y runs up. The quarter turn takes blue from the top right
// (125,75) to the top left (75,75), red from there to (75,125), and the green bottom half to the
// right. Half a unit right is 50 px, so red moves from x 75 to 125 and leaves background behind.
// At half scale the quad covers 75..125, so (70,70) is outside it. The tint multiplies channels:
// 255 x 0.5 = 127.5 rounds to 128 in red, while green has no red to lose.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePlacementTest,
    ::testing::Values(
        PlacementCase{"Plain",
                      {},
                      0,
                      kOne,
                      false,
                      false,
                      kWhite,
                      {{75, 75, kRed}, {125, 75, kBlue}, {100, 125, kGreen}, {40, 100, kBackground}}},
        PlacementCase{
            "FlipX", {}, 0, kOne, true, false, kWhite, {{75, 75, kBlue}, {125, 75, kRed}, {100, 125, kGreen}}},
        PlacementCase{
            "FlipY", {}, 0, kOne, false, true, kWhite, {{100, 75, kGreen}, {75, 125, kRed}, {125, 125, kBlue}}},
        PlacementCase{
            "NegativeScaleMirrors", {}, 0, {-1, 1, 1}, false, false, kWhite, {{75, 75, kBlue}, {125, 75, kRed}}},
        PlacementCase{"QuarterTurnCounterClockwise",
                      {},
                      90,
                      kOne,
                      false,
                      false,
                      kWhite,
                      {{75, 75, kBlue}, {75, 125, kRed}, {125, 100, kGreen}}},
        PlacementCase{"MovedRightHalfAUnit",
                      {0.5f, 0, 0},
                      0,
                      kOne,
                      false,
                      false,
                      kWhite,
                      {{125, 75, kRed}, {175, 75, kBlue}, {75, 75, kBackground}}},
        PlacementCase{"ScaledHalf",
                      {},
                      0,
                      {0.5f, 0.5f, 1},
                      false,
                      false,
                      kWhite,
                      {{87, 87, kRed}, {112, 87, kBlue}, {100, 112, kGreen}, {70, 70, kBackground}}},
        PlacementCase{"Tinted",
                      {},
                      0,
                      kOne,
                      false,
                      false,
                      Color{0.5f, 1, 1, 1},
                      {{75, 75, Color32{128, 0, 0, 255}}, {100, 125, kGreen}}}),
    [](const auto& info) { return std::string(info.param.name); });

class ViewportRenderTest : public RenderTest {};

// The rectangle is in fractions of the output: it starts at 0.25 x 200 = row 50 and is 0.5 x 200 =
// 100 rows high. The camera still shows 2 units of height, now in 100 rows, so everything is drawn
// at half the size it has in a full viewport.
TEST_F(ViewportRenderTest, HalfHeightViewportDrawsTheWorldOnlyInTheCentredBand) {
  WriteAsset("sprites/quad.svg", kQuadSvg);
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 200, 200));
  Camera* cam = MakeCamera(1.0f, kBackground.ToColor());
  cam->SetRect({0, 0.25f, 1, 0.5f});  // rows 50..149; 50 px per unit
  auto quad = AssetDatabase::Load<Sprite>("sprites/quad.svg");
  ASSERT_TRUE(quad);
  MakeSprite(quad);  // one unit: pixels 75..125 both ways
  // Four units tall: without the clip it would cover the column from top to bottom.
  MakeSprite(SolidSprite(kGreen), {1.5f, 0, 0})->GetTransform()->SetLocalScale({1, 4, 1});
  Step();
  auto img = RenderSystem::Get().Backend()->ReadPixels();
  ASSERT_TRUE(img);
  // Misses are counted over all 20000 pixels above and below the band, so a broken clip gives one
  // failure instead of thousands. The tolerance is 0: the bars have to be exactly opaque black,
  // not the camera's background.
  int outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if ((y < 50 || y >= 150) && !Near(img->At(x, y), Color32{0, 0, 0, 255}, 0)) ++outside;
  EXPECT_EQ(outside, 0);
  // The quad is 50 px wide here, so its quarters are centred about 12 px from the middle, at 87
  // and 112. (60,100) and (100,52) are inside the band but beside the quad, hence background. The
  // two probes at x 175 lie close to the band's first and last rows and show that the tall sprite
  // is cut at the edges, not shrunk to fit.
  for (const Probe& p : std::vector<Probe>{{87, 87, kRed},
                                           {112, 87, kBlue},
                                           {100, 112, kGreen},
                                           {60, 100, kBackground},
                                           {100, 52, kBackground},
                                           {175, 52, kGreen},
                                           {175, 147, kGreen}})
    EXPECT_TRUE(Near(img->At(p.x, p.y), p.colour)) << "at " << p.x << "," << p.y;
}

class SpriteAssetTest : public RenderTest {};

// 100 picture units make one world unit, and a sprite loaded straight from a picture gets its
// pivot in the centre.
TEST_F(SpriteAssetTest, SvgSizeAndPivotGiveTheWorldSize) {
  WriteAsset("sprites/quad.svg", kQuadSvg);
  auto s = AssetDatabase::Load<Sprite>("sprites/quad.svg");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetTexture()->Width(), 100);
  EXPECT_EQ(s->WorldSize(), (Vector2{1.0f, 1.0f}));
  EXPECT_EQ(s->Pivot(), (Vector2{0.5f, 0.5f}));
}

TEST_F(SpriteAssetTest, RasterScaleKeepsTheWorldSize) {
  // Set before Load, because the scale applies when the SVG is turned into pixels.
  Rt().Module<SpriteImportSettings>().svgScale = 2.0f;
  WriteAsset("sprites/quad.svg", kQuadSvg);
  auto s = AssetDatabase::Load<Sprite>("sprites/quad.svg");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetTexture()->Width(), 200);
  EXPECT_FLOAT_EQ(s->WorldSize().x, 1.0f);
  // In the doubled texture (150,50) is the middle of the top right quarter. In a 100 px one it
  // would lie outside the picture.
  EXPECT_TRUE(Near(s->GetTexture()->Pixels().At(150, 50), kBlue));
}

// The JSON rectangle is written in the picture's own units, not in texture pixels. At scale 2,
// [50, 0, 50, 50] becomes {100, 0, 100, 100} in the texture, while the world size stays 50 / 100 =
// 0.5 units.
TEST_F(SpriteAssetTest, JsonSpritePicksARectangleAndPivotAtAnyRasterScale) {
  Rt().Module<SpriteImportSettings>().svgScale = 2.0f;
  WriteAsset("sprites/quad.svg", kQuadSvg);
  WriteAsset("sprites/blue.json",
             R"({"type": "Sprite", "image": "sprites/quad.svg", "rect": [50, 0, 50, 50], "pivot": [0, 0]})");
  auto s = AssetDatabase::Load<Sprite>("sprites/blue.json");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetRect(), (Rect{100, 0, 100, 100}));
  EXPECT_FLOAT_EQ(s->WorldSize().x, 0.5f);

  // Pivot at the bottom-left corner: the quarter sits up and to the right of the origin.
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 200, 200));
  MakeCamera(1.0f);
  MakeSprite(s);
  Step();
  auto img = RenderSystem::Get().Backend()->ReadPixels();
  ASSERT_TRUE(img);
  // The origin is at pixel (100,100), so the half-unit sprite covers x 100..150 and y 50..100. The
  // next two probes are left of it and below it, where a centred pivot would have put part of the
  // sprite.
  EXPECT_TRUE(Near(img->At(125, 75), kBlue));
  EXPECT_TRUE(Near(img->At(75, 75), Color32{0, 0, 0, 255}));
  EXPECT_TRUE(Near(img->At(125, 125), Color32{0, 0, 0, 255}));
}

// A picture from a file is kept once: its CPU pixels go when a backend holds its copy (or,
// the null backend, needs none) and come back from the file, at the same raster scale,
// when another backend or a caller asks for them.
TEST_F(SpriteAssetTest, APictureFromAFileLetsItsPixelsGoOnceABackendHoldsIt) {
  Rt().Module<SpriteImportSettings>().svgScale = 2.0f;
  WriteAsset("sprites/quad.svg", kQuadSvg);
  auto s = AssetDatabase::Load<Sprite>("sprites/quad.svg");
  ASSERT_TRUE(s);
  // The sprite keeps this texture, so the checks below follow one object through three backends.
  const auto& tex = s->GetTexture();
  EXPECT_TRUE(tex->HoldsPixels());
  MakeCamera(1.0f);
  MakeSprite(s);
  // Draws one more frame and checks it. A failed ASSERT_TRUE in here leaves the lambda only, and
  // the test goes on after the call.
  auto frameShowsTheQuad = [&] {
    Step();
    auto img = RenderSystem::Get().Backend()->ReadPixels();
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->At(75, 75), kRed));
    EXPECT_TRUE(Near(img->At(125, 75), kBlue));
    EXPECT_TRUE(Near(img->At(100, 125), kGreen));
  };
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 200, 200));
  frameShowsTheQuad();
  EXPECT_FALSE(tex->HoldsPixels());
  frameShowsTheQuad();  // drawn from the backend's copy
  // The size outlives the pixels, and it is the rasterised size: 100 x 2.
  EXPECT_EQ(tex->Width(), 200);

  ASSERT_TRUE(UseOffscreenRendering(Rt(), 200, 200));  // a new backend decodes it again
  frameShowsTheQuad();
  EXPECT_FALSE(tex->HoldsPixels());

  UseNullRendering(Rt(), 200, 200);
  Step();
  EXPECT_FALSE(tex->HoldsPixels());  // recorded without decoding
  // Asking for the pixels decodes the file again. (150,50) exists only if scale 2 was used once
  // more, as the picture at scale 1 is 100 px wide.
  EXPECT_TRUE(Near(tex->Pixels().At(150, 50), kBlue));
  EXPECT_TRUE(tex->HoldsPixels());
  // Dropping and decoding again are normal work and log nothing.
  EXPECT_EQ(log.Count("Render: "), 0);

  // Made in code: nothing to decode them from, so they stay.
  auto solid = SolidSprite(kRed);
  MakeSprite(solid, {5, 5, 0});
  Step();
  EXPECT_TRUE(solid->GetTexture()->HoldsPixels());
}

// A large picture's pixels are freed on the runtime's worker whether the texture goes or
// only lets its pixels go; a small one's where it is.
TEST_F(SpriteAssetTest, LargePicturesGiveTheirPixelsBackOffTheFrameThread) {
  Rt().Module<SpriteImportSettings>().svgScale = 3.0f;  // 300 x 300: 360 KB of pixels
  WriteAsset("sprites/quad.svg", kQuadSvg);
  auto s = AssetDatabase::Load<Sprite>("sprites/quad.svg");
  ASSERT_TRUE(s);
  // The first buffer for the worker: the texture lives on and gives up only its pixels.
  s->GetTexture()->ReleasePixels();
  EXPECT_FALSE(s->GetTexture()->HoldsPixels());
  auto big = Texture::FromImage(Image::Filled(300, 300, Color32{1, 2, 3, 4}));
  // The second buffer: the last reference goes, and the texture with it.
  big.reset();
  // 100 x 100 x 4 bytes is 40 KB, small enough to be freed on the spot, so it must not show in the
  // worker's count.
  auto small = Texture::FromImage(Image::Filled(100, 100, Color32{1, 2, 3, 4}));
  small.reset();
  auto* worker = Rt().TryModule<OffThreadFree>();
  ASSERT_NE(worker, nullptr);
  // Freeing runs on another thread, so the count is final only once the worker is idle.
  worker->WaitIdle();
  EXPECT_EQ(worker->Freed(), 2u);
}

// The texture's size was fixed at first load, and sprites and rectangles are built on it. When the
// file no longer gives a picture of that size, the texture answers with a blank one of the old
// size and logs it.
TEST_F(SpriteAssetTest, APictureWhoseFileChangedSinceItsPixelsWentDrawsTransparentAtItsSize) {
  WriteAsset("sprites/quad.svg", kQuadSvg);
  auto s = AssetDatabase::Load<Sprite>("sprites/quad.svg");
  ASSERT_TRUE(s);
  UseNullRendering(Rt(), 200, 200);
  MakeCamera(1.0f);
  MakeSprite(s);
  Step();
  // A precondition: if the pixels were still held, Pixels() would have no reason to read the
  // changed file.
  ASSERT_FALSE(s->GetTexture()->HoldsPixels());
  // This is a well-formed SVG, but 10 x 10 instead of 100 x 100, so the differing size is what is
  // refused.
  WriteAsset("sprites/quad.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
  const Image& px = s->GetTexture()->Pixels();
  EXPECT_EQ(px.width, 100);
  EXPECT_EQ(px.height, 100);
  EXPECT_EQ(px.At(50, 50), (Color32{}));
  EXPECT_TRUE(log.Contains("no longer decodes"));
}

// The rectangle ends at 60 + 50 = 110, past the picture's width of 100. This throws, unlike a
// broken picture, which gives null.
TEST_F(SpriteAssetTest, JsonSpriteOutsideItsPictureIsALoadError) {
  WriteAsset("sprites/quad.svg", kQuadSvg);
  WriteAsset("sprites/bad.json", R"({"type": "Sprite", "image": "sprites/quad.svg", "rect": [60, 0, 50, 50]})");
  EXPECT_THROW((void)AssetDatabase::Load<Sprite>("sprites/bad.json"), LoadError);
}

// Each broken picture adds one line starting with the quoted file name. The missing file also
// gives null but adds no such line, so the count stays at 2.
TEST_F(SpriteAssetTest, BrokenPictureLogsAndGivesNull) {
  WriteAsset("sprites/broken.svg", "<svg width=");
  WriteAsset("sprites/broken.png", "not a png at all");
  EXPECT_EQ(AssetDatabase::Load<Sprite>("sprites/broken.svg"), nullptr);
  EXPECT_EQ(AssetDatabase::Load<Sprite>("sprites/broken.png"), nullptr);
  EXPECT_EQ(log.Count("Render: '"), 2);
  EXPECT_EQ(AssetDatabase::Load<Sprite>("sprites/missing.svg"), nullptr);
  EXPECT_EQ(log.Count("Render: '"), 2);
}

TEST_F(SpriteAssetTest, PngWithAHugeHeaderIsRefusedBeforeDecoding) {
  // A valid signature and IHDR claiming 100000 x 100000 pixels.
  std::vector<std::uint8_t> png = {0x89, 'P',  'N',  'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                   1,    0x86, 0xA0, 0,   1,    0x86, 0xA0, 8,    6, 0, 0, 0,  0,   0,   0,   0};
  // At 4 bytes a pixel the claimed size would need 40 GB, so the refusal has to come from the
  // header alone.
  EXPECT_EQ(LoadTextureFromMemory(png, "download"), nullptr);
  EXPECT_TRUE(log.Contains("too large"));
}

// Pictures are PNG, JPEG or SVG; a PNG's or JPEG's declared size is checked before it is
// decoded, and other formats (whose loaders allocate whatever their header claims) are not read at all.
TEST_F(SpriteAssetTest, OnlyPngJpegAndSvgDecodeAndTheirDeclaredSizeIsCheckedFirst) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_TRUE(surface);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 40, 40));
  const std::string file = (AssetsDir() / "small.jpg").string();
  // A real JPEG is written first: it proves that the format loads, and its bytes are then patched
  // to make the oversized one.
  ASSERT_EQ(IMG_SaveJPG(surface, file.c_str(), 90), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto small = LoadTextureFromMemory(jpeg, "small.jpg");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width(), 16);
  EXPECT_EQ(small->Height(), 8);

  std::vector<std::uint8_t> huge = jpeg;
  // The JPEG baseline frame header. After the two marker bytes come a two-byte length and one byte
  // of precision, then height and width as big-endian pairs at offsets 5 and 7.
  const std::uint8_t sof[] = {0xFF, 0xC0};
  auto at = std::search(huge.begin(), huge.end(), std::begin(sof), std::end(sof)) - huge.begin();
  // Also catches a marker that was not found: the search then gives the end, and at equals the
  // size.
  ASSERT_LT(at + 9, static_cast<long>(huge.size()));
  // 0x1388 is 5000. Only the declared size changes; the compressed data is still that of the 16 x
  // 8 picture.
  huge[at + 5] = 0x13, huge[at + 6] = 0x88;  // height 5000
  huge[at + 7] = 0x13, huge[at + 8] = 0x88;  // width 5000
  // 2 x 1 pixels, 24 bits
  const std::vector<std::uint8_t> bmp = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0,
                                         0,   1,   0,  0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0,  0, 0, 0x13, 0x0B,
                                         0,   0,   0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 0,
                                         0,   0,   0, 0, 0};
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 0,
                                         '!', 0xF9, 4, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1,
                                         0,   ';'};
  // The largest size a PNG header can say (its product is beyond 64 bits).
  const std::vector<std::uint8_t> widest = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  // Holds the bytes by reference, so the vectors above have to outlive the loop.
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& bytes;
    const char* why;
  };
  for (const Case& c : {Case{"huge.jpg", huge, "is too large (declares 5000x5000)"},
                        Case{"widest.png", widest, "is too large (declares 4294967295x4294967295)"},
                        Case{"small.bmp", bmp, "is not a PNG, JPEG or SVG picture"},
                        Case{"small.gif", gif, "is not a PNG, JPEG or SVG picture"}}) {
    // Cleared so that each case is judged by its own log lines.
    log.Clear();
    EXPECT_EQ(LoadTextureFromMemory(c.bytes, c.name), nullptr) << c.name;
    EXPECT_TRUE(log.Contains(std::string("Render: '") + c.name + "' " + c.why)) << c.name;
  }
}

// Covers both ways to a file: a request made before Step and served by that frame, and a direct
// save of the frame already drawn. Nothing but the background is in view, so one probe is enough;
// its green is 0.5 x 255 = 127.5, rounded to 128.
TEST_F(SpriteAssetTest, ScreenshotRoundTripsThroughPng) {
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 64, 48));
  MakeCamera(1.0f, Color{1.0f, 0.5f, 0.0f, 1.0f});
  auto file = AssetsDir() / "shot.png";
  RenderSystem::Get().RequestScreenshot(AssetsDir() / "requested.png");
  Step();
  ASSERT_TRUE(SaveScreenshot(file));
  for (auto& f : {file, AssetsDir() / "requested.png"}) {
    auto img = LoadImageFile(f);
    ASSERT_TRUE(img) << f;
    EXPECT_EQ(img->width, 64);
    EXPECT_EQ(img->height, 48);
    EXPECT_TRUE(Near(img->At(10, 10), Color32{255, 128, 0, 255}));
  }
}

// Tried before the test chooses a backend and again with the null one, which has no pixels to
// give. Each try logs one line, and neither leaves a file behind.
TEST_F(SpriteAssetTest, ScreenshotWithoutPixelsFailsWithALogLine) {
  EXPECT_FALSE(SaveScreenshot(AssetsDir() / "none.png"));
  UseNullRendering(Rt(), 10, 10);
  EXPECT_FALSE(SaveScreenshot(AssetsDir() / "none.png"));
  EXPECT_EQ(log.Count("Render: "), 2);
  EXPECT_FALSE(std::filesystem::exists(AssetsDir() / "none.png"));
}

}  // namespace
