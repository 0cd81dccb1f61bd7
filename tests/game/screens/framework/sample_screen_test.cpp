// A sample result screen drawn off-screen: a rounded panel that slides in, a Chinese
// caption from the phrase table, a partly filled bar and a button. Checks pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "foundation/localisation/lang.h"
#include "framework_fixture.h"
#include "testing/pixels.h"

namespace game {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;
namespace ui = engine::ui;

// Opens the inherited durations to the fixture, with one value for both directions.
class SampleScreen final : public UITweensUnit<UnitResult> {
  PINATA_TYPE(SampleScreen)
 public:
  void SetDuration(float s) { durationShow = durationHide = s; }
};

// A 48 x 48 rounded panel: a 6 px dark outline around the UI white, radius 16.
std::shared_ptr<engine::Sprite> RoundedPanelSprite() {
  const int n = 48;
  const float r = 16, outline = 6;
  engine::Image img = engine::Image::Filled(n, n, Color32{0, 0, 0, 0});
  Color32 edge = Color32::From(Color::FromHex("#2b1b3d"));
  Color32 fill = Color32::From(Color::FromHex("#fff7ec"));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Signed distance to the rounded square (negative inside).
      float px = std::fabs(x + 0.5f - n / 2.0f) - (n / 2.0f - r);
      float py = std::fabs(y + 0.5f - n / 2.0f) - (n / 2.0f - r);
      // Where px and py are both negative the larger one counts; past a corner the hypot rounds it
      // off. Pixel (0, 24) gives px 15.5 and d -0.5, so it is edge; (6, 24) gives 9.5 and -6.5, so
      // it is fill; corner (0, 0) gives hypot 21.9 and d 5.9, so it stays transparent.
      float d = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) + std::min(std::max(px, py), 0.0f) - r;
      if (d <= 0) img.Set(x, y, d > -outline ? edge : fill);
    }
  return std::make_shared<engine::Sprite>(engine::Texture::FromImage(img), engine::Rect{});
}

class SampleScreenTest : public testing::FrameworkTest {
 protected:
  SampleScreenTest() {
    // Drops the 1080 x 1920 size set by the base constructor before the 540 x 960 target is made.
    // The pixel checks rest on two canvas units to one pixel: the 900 unit panel is 450 pixels
    // wide, from x 45 to 495.
    engine::Screen::ClearSize();
    EXPECT_TRUE(engine::UseOffscreenRendering(Rt(), 540, 960));
    auto* background = AddRect("Background", nullptr);
    background->StretchToParent();
    background->GetGameObject()->AddComponent<ui::Image>()->SetColor(Color::FromHex("#6c4bd8"));

    screen = engine::GameObject::Create("Result");
    // The object stays inactive until Show, so the duration and the Tweens entry are in place
    // before activation hands the durations to the slides.
    screen->SetActive(false);
    screen->GetTransform()->SetParent(canvasObject->GetTransform(), false);
    screen->AddComponent<ui::RectTransform>()->StretchToParent();
    screen->AddComponent<ui::Canvas>();
    screen->AddComponent<ui::GraphicRaycaster>();
    unit = screen->AddComponent<SampleScreen>();
    unit->SetDuration(0.5f);

    auto* panel = AddRect("Panel", screen, {0, 0}, {900, 700});
    auto* panelImage = panel->GetGameObject()->AddComponent<ui::Image>();
    panelImage->SetSprite(RoundedPanelSprite());
    panelImage->SetType(ui::ImageType::Sliced);
    // A border of 20 takes in the whole corner radius of 16, so the corners keep their shape and
    // the middle 8 of the 48 pixels stretch.
    panelImage->SetBorder({20, 20, 20, 20});
    auto* show = panel->GetGameObject()->AddComponent<TweenAnchorPosition>();
    // An offset from the resting place at the centre: 1500 units, or 750 pixels, lower. That puts
    // the top of the 350 pixel high panel at 480 + 750 - 175 = 1055, past the last row, 959.
    show->SetBegin({0, -1500});
    auto* hide = panel->GetGameObject()->AddComponent<TweenAnchorPosition>();
    hide->SetEnd({0, -1500});
    auto* entry = panel->GetGameObject()->AddComponent<ShowHideTweens>();
    entry->Show = show;
    entry->Hide = hide;
    unit->Tweens().push_back(entry);

    auto* caption = AddRect("Caption", panel->GetGameObject(), {0, -60}, {800, 120});
    caption->SetAnchors({0.5f, 1}, {0.5f, 1});
    // Anchor and pivot both at the top centre make -60 the gap below the panel's top edge: 305 +
    // 30 = 335, the row where the glyph count begins.
    caption->SetPivot({0.5f, 1});
    auto* captionText = caption->GetGameObject()->AddComponent<ui::Text>();
    captionText->SetText(foundation::Lang::Instance().getWord("YOU EARNED"));
    captionText->SetFontSize(90);
    captionText->SetColor(Color::FromHex("#2b1b3d"));

    auto* track = AddRect("Track", panel->GetGameObject(), {0, 0}, {700, 80});
    track->GetGameObject()->AddComponent<ui::Image>()->SetColor(Color::FromHex("#8e8aa3"));
    auto* bar = AddRect("Bar", track->GetGameObject(), {}, {});
    // Replaces the empty size passed to AddRect, so the fill amount is a share of the whole track.
    bar->StretchToParent();
    auto* barImage = bar->GetGameObject()->AddComponent<ui::Image>();
    barImage->SetColor(Color::FromHex("#ffd23f"));
    barImage->SetType(ui::ImageType::Filled);
    barImage->SetFillAmount(0.6f);

    auto* button = AddRect("Collect", panel->GetGameObject(), {0, -220}, {500, 160});
    button->GetGameObject()->AddComponent<ui::Image>()->SetColor(Color::FromHex("#2ec4b6"));
    button->GetGameObject()->AddComponent<ui::Button>();
    auto* label = AddRect("Label", button->GetGameObject(), {}, {});
    label->StretchToParent();
    auto* labelText = label->GetGameObject()->AddComponent<ui::Text>();
    labelText->SetText(foundation::Lang::Instance().getWord("COLLECT"));
    labelText->SetFontSize(80);
    labelText->SetColor(Color::FromHex("#fff7ec"));
    Step();
  }

  // Each capture also moves the tweens on by one frame. A failed read marks the test as failed and
  // returns an empty image.
  engine::Image Frame() {
    Step();
    auto img = engine::RenderSystem::Get().Backend()->ReadPixels();
    EXPECT_TRUE(img.has_value());
    return img ? *img : engine::Image{};
  }
  static bool Near(Color32 a, const char* hex, int tolerance = 12) { return pixels::Near(a, hex, tolerance); }
  static int Count(const engine::Image& img, int x0, int y0, int x1, int y1, const char* hex, int tolerance = 40) {
    return pixels::Count(img, x0, y0, x1, y1, hex, tolerance);
  }

  engine::GameObject* screen = nullptr;
  SampleScreen* unit = nullptr;
};

TEST_F(SampleScreenTest, PanelSlidesInWithChineseCaptionAndAPartlyFilledBar) {
  ASSERT_EQ(foundation::Lang::Instance().getWord("YOU EARNED"), "你获得了！");
  unit->Show(nullptr);
  auto first = Frame();
  EXPECT_TRUE(Near(first.At(270, 480), "#6c4bd8")) << "the panel starts below the screen";

  for (int i = 0; i < 15; ++i) Step();  // a quarter second: about half way
  auto mid = Frame();
  int panelRows = 0;
  for (int y = 0; y < 960; ++y) panelRows += Near(mid.At(270, y), "#fff7ec") ? 1 : 0;
  EXPECT_GT(panelRows, 10);
  EXPECT_TRUE(Near(mid.At(270, 330), "#6c4bd8")) << "not yet at its place";

  // With the earlier steps and captures this comes to 48 frames, well past the half second slide.
  for (int i = 0; i < 30; ++i) Step();
  auto done = Frame();
  engine::SavePng(done, ::testing::TempDir() + "sample_screen.png");
  EXPECT_TRUE(unit->InputEnabled());
  EXPECT_TRUE(Near(done.At(270, 420), "#fff7ec")) << "panel body in place";
  EXPECT_TRUE(Near(done.At(47, 480), "#2b1b3d", 30)) << "panel outline";
  // The track runs from x 95 to 445 and 0.6 of its 350 pixels ends at 305, so 150 is inside the
  // fill and 400 outside it.
  EXPECT_TRUE(Near(done.At(150, 480), "#ffd23f")) << "filled part of the bar";
  EXPECT_TRUE(Near(done.At(400, 480), "#8e8aa3")) << "unfilled part of the bar";
  EXPECT_GT(Count(done, 70, 335, 470, 395, "#2b1b3d"), 300) << "caption glyphs";
  EXPECT_TRUE(Near(done.At(150, 560), "#2ec4b6")) << "button";
  EXPECT_GT(Count(done, 145, 550, 395, 630, "#fff7ec"), 100) << "button caption glyphs";
}

}  // namespace
}  // namespace game
