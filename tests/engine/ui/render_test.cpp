#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiTest;

// Off-screen at half the reference size: one canvas unit is half a pixel.
class UiRenderTest : public UiTest {
 protected:
  UiRenderTest() {
    Screen::ClearSize();
    EXPECT_TRUE(UseOffscreenRendering(Rt(), 540, 960));
  }
  engine::Image Frame() {
    Step();
    auto img = RenderSystem::Get().Backend()->ReadPixels();
    EXPECT_TRUE(img.has_value());
    return img ? *img : engine::Image{};
  }
  // Pixel at (x, y) with y measured from the top.
  static Color32 At(const engine::Image& img, int x, int y) { return img.At(x, y); }

  static std::shared_ptr<Sprite> SolidSprite(int w, int h, Color32 c) {
    return std::make_shared<Sprite>(Texture::FromImage(engine::Image::Filled(w, h, c)), Rect{0, 0, 0, 0});
  }
};

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

bool IsRed(Color32 c) { return c.r > 200 && c.g < 60 && c.b < 60; }

TEST_F(UiRenderTest, HorizontalFillShowsOnlyItsShareFromTheOrigin) {
  auto* rt = AddRect("Bar", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {0, 100});
  auto* bar = rt->GetGameObject()->AddComponent<Image>();
  bar->SetColor(Color(1, 0, 0, 1));
  bar->SetType(ImageType::Filled);
  bar->SetFillAmount(0.25f);
  auto img = Frame();
  EXPECT_TRUE(IsRed(At(img, 60, 480)));
  EXPECT_FALSE(IsRed(At(img, 200, 480)));
  bar->SetFillOrigin(1);  // from the right
  img = Frame();
  EXPECT_FALSE(IsRed(At(img, 60, 480)));
  EXPECT_TRUE(IsRed(At(img, 500, 480)));
}

TEST_F(UiRenderTest, VerticalFillGrowsFromTheBottom) {
  auto* rt = AddRect("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 400});  // 100 x 200 px, rows 380..580
  auto* bar = rt->GetGameObject()->AddComponent<Image>();
  bar->SetSprite(SolidSprite(4, 4, kRed));
  bar->SetType(ImageType::Filled);
  bar->SetFillMethod(FillMethod::Vertical);
  bar->SetFillAmount(0.5f);
  auto img = Frame();
  EXPECT_TRUE(IsRed(At(img, 270, 520)));
  EXPECT_FALSE(IsRed(At(img, 270, 440)));
}

TEST_F(UiRenderTest, RadialFillCoversTheSweptQuarterClockwiseFromTheTop) {
  auto* rt = AddRect("Timer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});  // 200 px square at the centre
  auto* timer = rt->GetGameObject()->AddComponent<Image>();
  timer->SetSprite(SolidSprite(8, 8, kRed));
  timer->SetType(ImageType::Filled);
  timer->SetFillMethod(FillMethod::Radial360);
  timer->SetFillOrigin(2);
  timer->SetFillAmount(0.25f);
  auto img = Frame();
  EXPECT_TRUE(IsRed(At(img, 320, 430)));   // upper right quarter
  EXPECT_FALSE(IsRed(At(img, 220, 430)));  // upper left
  EXPECT_FALSE(IsRed(At(img, 320, 530)));  // lower right
}

TEST_F(UiRenderTest, SlicedImageKeepsItsCornersAtNativeSize) {
  // A 30 x 30 sprite: a black 10 px frame around red.
  engine::Image pic = engine::Image::Filled(30, 30, kBlack);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) pic.Set(x, y, kRed);
  auto sprite = std::make_shared<Sprite>(Texture::FromImage(pic), Rect{}, Vector2{0.5f, 0.5f}, 100.0f);
  auto* rt = AddRect("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 400});  // 300 x 200 px
  auto* panel = rt->GetGameObject()->AddComponent<Image>();
  panel->SetSprite(sprite);
  panel->SetType(ImageType::Sliced);
  panel->SetBorder({10, 10, 10, 10});
  auto img = Frame();
  // The border is 10 canvas units = 5 px wide at this scale; the middle stretches.
  int left = 270 - 150, top = 480 - 100;
  EXPECT_EQ(At(img, left + 2, 480).r, 0);
  EXPECT_TRUE(IsRed(At(img, left + 8, 480)));
  EXPECT_EQ(At(img, 270, top + 2).r, 0);
  EXPECT_TRUE(IsRed(At(img, 270, top + 8)));
}

TEST_F(UiRenderTest, NativeSizeIsTheArtSizeWhateverTheImportScale) {
  auto* rt = AddRect("Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1, 1});
  auto* icon = rt->GetGameObject()->AddComponent<Image>();
  // Imported at twice the art size: 240 x 120 pixels at 200 pixels per unit.
  icon->SetSprite(std::make_shared<Sprite>(Texture::FromImage(engine::Image::Filled(240, 120, kRed)), Rect{},
                                           Vector2{0.5f, 0.5f}, 200.0f));
  icon->SetNativeSize();
  EXPECT_EQ(rt->Size(), Vector2(120, 60));
}

TEST_F(UiRenderTest, ChineseTextIsDrawnAndRasterisedOnlyWhenItChanges) {
  auto* rt = AddRect("Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {800, 200});
  auto* text = rt->GetGameObject()->AddComponent<Text>();
  text->SetText("你获得了！");
  text->SetFontSize(100);
  text->SetColor(Color(1, 0, 0, 1));
  auto img = Frame();
  int red = 0;
  for (int y = 430; y < 530; ++y)
    for (int x = 70; x < 470; ++x) red += IsRed(At(img, x, y)) ? 1 : 0;
  EXPECT_GT(red, 500) << "glyphs should cover part of the caption's box";
  for (int i = 0; i < 5; ++i) Step();
  text->SetColor(Color(0, 0, 1, 1));  // only a tint
  Step();
  EXPECT_EQ(text->RenderCount(), 1);
  text->SetText("收集 X2");
  Step();
  EXPECT_EQ(text->RenderCount(), 2);
}

// A counter prepared for its digits meets no glyph for the first time however its value
// changes, also when best fit shrinks it to sizes not drawn before; one not prepared does.
TEST_F(UiRenderTest, APreparedCounterLoadsNoGlyphWhenItsValueChanges) {
  auto makeCounter = [&](const char* name, float y, int size) {
    auto* rt = AddRect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {300, 100});
    auto* t = rt->GetGameObject()->AddComponent<Text>();
    t->SetBestFit(true);
    t->SetFontSize(size);
    t->SetBold(true);
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    t->SetText("0");
    return t;
  };
  Text* prepared = makeCounter("Prepared", 300, 72);
  prepared->PrepareGlyphs("0123456789");
  Text* plain = makeCounter("Plain", -300, 100);  // sizes of its own (glyphs are cached per font size)
  for (int i = 0; i < 60 && !prepared->GlyphsPrepared(); ++i) Step();  // a few sizes a frame
  ASSERT_TRUE(prepared->GlyphsPrepared());
  const long loads = Text::GlyphLoads();
  int renders = prepared->RenderCount();
  for (const char* value : {"7", "42", "1234567", "98765432109876"}) {
    prepared->SetText(value);
    Step();
    EXPECT_EQ(prepared->RenderCount(), ++renders) << value;
    EXPECT_EQ(Text::GlyphLoads(), loads) << value;
  }
  EXPECT_LT(prepared->FittedFontSize({300, 100}), 72) << "the long value is fitted smaller";
  plain->SetText("5");
  Step();
  EXPECT_GT(Text::GlyphLoads(), loads);
}

TEST_F(UiRenderTest, TextWrapsBetweenChineseCharactersAndAtSpaces) {
  auto* rt = AddRect("T", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 600});
  auto* text = rt->GetGameObject()->AddComponent<Text>();
  text->SetFontSize(100);
  text->SetText("无网络链接");  // five ideographs, about 100 units each
  EXPECT_EQ(text->LineCount(350), 2);
  // Lines just wider than "INTERNET": one word each, the longer "CONNECTION" kept whole.
  float widest = 0;
  for (const char* word : {"NO", "INTERNET"}) {
    text->SetText(word);
    widest = std::max(widest, text->PreferredSize().x);
  }
  text->SetText("NO INTERNET CONNECTION");
  EXPECT_EQ(text->LineCount(2000), 1);
  EXPECT_EQ(text->LineCount(widest + 1), 3);
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->LineCount(widest + 1), 1);
}

TEST_F(UiRenderTest, ClipsChildrenToARectMask) {
  auto* view = AddRect("View", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400});
  view->GetGameObject()->AddComponent<RectMask2D>();
  auto* inner = AddRect("Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1000, 100}, view->GetGameObject());
  inner->GetGameObject()->AddComponent<Image>()->SetColor(Color(1, 0, 0, 1));
  auto img = Frame();
  EXPECT_TRUE(IsRed(At(img, 270, 480)));
  EXPECT_FALSE(IsRed(At(img, 50, 480)));  // beyond the mask's 100 px half width
}

TEST_F(UiRenderTest, HigherSortingOrderDrawsOnTop) {
  auto* a = AddRect("A", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  a->GetGameObject()->AddComponent<Image>()->SetColor(Color(1, 0, 0, 1));
  canvas->SetSortingOrder(5);
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<Canvas>();
  auto* b = AddRect("B", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, other);
  b->GetGameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 1, 1));
  EXPECT_TRUE(IsRed(At(Frame(), 10, 10)));
  canvas->SetSortingOrder(-1);
  EXPECT_EQ(At(Frame(), 10, 10).b, 255);
}

}  // namespace
}  // namespace engine::ui
