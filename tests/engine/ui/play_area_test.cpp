// The portrait play area: where it lies in every window shape, and that root canvases,
// pointer hits and cameras all use it.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing::ExpectRectNear;
using testing::UiTest;

struct AreaCase {
  const char* name;
  int width, height;
  float aspect;
  Rect area;
};

class PlayAreaTest : public UiTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(PlayAreaTest, LargestRectangleOfTheAspectCentredInTheScreen) {
  const AreaCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  RenderSystem::Get().SetPlayAreaAspect(c.aspect);
  ExpectRectNear(Screen::PlayArea(), c.area);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayAreaTest,
                         ::testing::Values(AreaCase{"Reference", 540, 960, 0.5625f, {0, 0, 540, 960}},
                                           AreaCase{"Wide", 1200, 500, 0.5625f, {459, 0, 281, 500}},
                                           AreaCase{"Tall", 400, 1000, 0.5625f, {0, 144, 400, 711}},
                                           AreaCase{"NoAspectIsTheWholeScreen", 1200, 500, 0.0f, {0, 0, 1200, 500}},
                                           AreaCase{
                                               "NonsenseAspectIsTheWholeScreen", 1200, 500, -3.0f, {0, 0, 1200, 500}}),
                         [](const auto& info) { return std::string(info.param.name); });

class WidePlayAreaTest : public UiTest {
 protected:
  WidePlayAreaTest() {
    Screen::SetSize(1200, 500);
    RenderSystem::Get().SetPlayAreaAspect(0.5625f);
  }
};

TEST_F(WidePlayAreaTest, RootCanvasKeepsItsReferenceShapeAndPressesMapIntoIt) {
  EXPECT_NEAR(canvas->Size().x, 1080.0f, 4.0f);
  EXPECT_NEAR(canvas->Size().y, 1920.0f, 4.0f);  // whole pixels of the play area
  auto* full = AddRect("Full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  ExpectRectNear(full->ScreenRect(), {459, 0, 281, 500}, 0.5f);
  // A button along the top edge, like a HUD bar or a close button.
  auto* bar = AddRect("Bar", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 192});
  auto* button = bar->GetGameObject()->AddComponent<Button>();
  bar->GetGameObject()->AddComponent<Image>();
  ExpectRectNear(bar->ScreenRect(), {459, 450, 281, 50}, 0.5f);
  int clicks = 0;
  button->OnClick().Subscribe([&] { ++clicks; });
  UiSystem::Get().UpdateLayout();
  auto click = [&](Vector2 p) {
    UiSystem::Get().PointerDown(p);
    UiSystem::Get().PointerUp(p);
  };
  click({600, 480});
  EXPECT_EQ(clicks, 1);
  click({100, 480});  // beside the play area, at the bar's height
  click({600, 400});  // in the play area, below the bar
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(canvas->ScreenToCanvas({459, 0}).x, 0.0f, 0.01f);
}

TEST_F(WidePlayAreaTest, CameraFitsThePlayAreaAndDrawsTheWorldOnAcrossTheWindow) {
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->SetOrthographicSize(8.0f);
  cam->GetTransform()->SetPosition({1, 2, -10});
  EXPECT_NEAR(cam->Aspect(), 281.0f / 500.0f, 1e-4f);
  Vector3 s = cam->WorldToScreenPoint({1, 2, 0});
  EXPECT_NEAR(s.x, 459 + 140.5f, 1e-3f);
  EXPECT_NEAR(s.y, 250, 1e-3f);
  Vector3 top = cam->WorldToScreenPoint({1, 10, 0});
  EXPECT_NEAR(top.y, 500, 1e-3f) << "the orthographic size fits the play area's height";
  CameraView v = cam->View();
  EXPECT_EQ(v.width, 1200);
  EXPECT_EQ(v.height, 500);
  Vector3 back = cam->ScreenToWorldPoint({50, 250, 0});
  EXPECT_NEAR(back.x, 1 + (50 - 599.5f) / (500 / 16.0f), 1e-3f) << "beside the play area the world goes on";

  // A vertically centred band still reaches the window's sides, and only its own height.
  cam->SetRect({0, 0.25f, 1, 0.5f});
  v = cam->View();
  EXPECT_EQ(v.width, 1200);
  EXPECT_EQ(v.height, 250);
  EXPECT_NEAR(cam->WorldToScreenPoint({1, 2, 0}).y, 250, 1e-3f);
}

}  // namespace
}  // namespace engine::ui
