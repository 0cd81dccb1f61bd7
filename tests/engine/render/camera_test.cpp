/*
 * Checks how a camera maps points between world, screen and viewport space, how its rect is cut to
 * the output, how its aspect is found and which camera counts as the main one. The conversion
 * tests are tables of hand-computed cases: each sets the output size, places a point, compares the
 * result with the table and then converts it back to the start. The size set on the render system
 * is shared state that the conversions read, so a test sets it before converting.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/fields.h"
#include "engine/render/render_system.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using namespace render_testing;

struct CameraCase {
  float orthographicSize;
  int width, height;
  Vector2 cameraAt;
  Vector3 world;
  Vector2 screen;  // expected, pixels from the bottom-left
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type to be used in failure messages.
void PrintTo(const CameraCase& c, std::ostream* os) {
  *os << "size " << c.orthographicSize << " on " << c.width << "x" << c.height << ", point (" << c.world.x << ", "
      << c.world.y << ")";
}

class CameraConversionTest : public RenderTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraConversionTest, WorldToScreenAndBack) {
  const CameraCase& c = GetParam();
  RenderSystem::Get().SetOutputSize(c.width, c.height);
  Camera* cam = MakeCamera(c.orthographicSize);
  cam->GetTransform()->SetPosition({c.cameraAt.x, c.cameraAt.y, -10.0f});
  Vector3 s = cam->WorldToScreenPoint(c.world);
  EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
  EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
  // Screen z carries the distance in front of the camera, which stands at z = -10: a point at z =
  // 2 gives 12. The way back is handed the same z.
  EXPECT_NEAR(s.z, c.world.z + 10.0f, 1e-4f);
  Vector3 back = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(back.x, c.world.x, 1e-4f);
  EXPECT_NEAR(back.y, c.world.y, 1e-4f);
  Vector3 vp = cam->WorldToViewportPoint(c.world);
  EXPECT_NEAR(vp.x, c.screen.x / c.width, 1e-5f);
  Vector3 fromVp = cam->ViewportToWorldPoint(vp);
  EXPECT_NEAR(fromVp.y, c.world.y, 1e-4f);
}

// Pixels per unit are height / (2 * orthographicSize), on both axes. In the landscape case that is
// 100 / 4 = 25, and the point lies 1 unit right of the camera, so x = 100 + 25 = 125 and y stays
// at the middle, 50. Points off the screen are not clamped, hence x = -50 in the last case.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraConversionTest,
    ::testing::Values(CameraCase{5.0f, 540, 960, {0, 0}, {0, 0, 0}, {270, 480}},             // centre
                      CameraCase{5.0f, 540, 960, {0, 0}, {0, 5, 0}, {270, 960}},             // top edge
                      CameraCase{8.89f, 1080, 1920, {0, 0}, {-5, -8.89f, 0}, {0.0675f, 0}},  // about the bottom-left
                      CameraCase{2.0f, 200, 100, {3, -1}, {4, -1, 2}, {125, 50}},            // landscape, moved camera
                      CameraCase{1.0f, 100, 100, {0, 0}, {-2, 0.5f, 0}, {-50, 75}}));        // off the screen

// 200 x 200 output, half height 1 unit, camera at the origin.
struct ViewportCase {
  const char* name;
  Rect viewport;
  // Width over height of the viewport in pixels, not of the output: the band is 200 x 100, so 2,
  // while the output itself is square.
  float aspect;
  Vector3 world;
  Vector2 screen;      // expected, pixels from the bottom-left of the output
  // Differs from screen / output size once the viewport is smaller than the output: QuarterCorner
  // is at pixel (200, 0), which is (1, 0) of its own 100 x 100 area.
  Vector2 viewport01;  // expected, 0..1 over the viewport
};

void PrintTo(const ViewportCase& c, std::ostream* os) { *os << c.name; }

class ViewportConversionTest : public RenderTest, public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(ViewportConversionTest, ConversionsMapTheViewIntoTheViewport) {
  const ViewportCase& c = GetParam();
  RenderSystem::Get().SetOutputSize(200, 200);
  Camera* cam = MakeCamera(1.0f);
  cam->SetRect(c.viewport);
  EXPECT_FLOAT_EQ(cam->Aspect(), c.aspect);
  Vector3 s = cam->WorldToScreenPoint(c.world);
  EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
  EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
  Vector3 back = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(back.x, c.world.x, 1e-4f);
  EXPECT_NEAR(back.y, c.world.y, 1e-4f);
  Vector3 vp = cam->WorldToViewportPoint(c.world);
  EXPECT_NEAR(vp.x, c.viewport01.x, 1e-5f);
  EXPECT_NEAR(vp.y, c.viewport01.y, 1e-5f);
  Vector3 fromVp = cam->ViewportToWorldPoint(vp);
  EXPECT_NEAR(fromVp.x, c.world.x, 1e-4f);
  EXPECT_NEAR(fromVp.y, c.world.y, 1e-4f);
}

// The band is 200 x 100 pixels from screen y 50: 50 px per unit, two units each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportConversionTest,
    ::testing::Values(ViewportCase{"BandCentre", {0, 0.25f, 1, 0.5f}, 2.0f, {0, 0, 0}, {100, 100}, {0.5f, 0.5f}},
                      ViewportCase{"BandTopLeft", {0, 0.25f, 1, 0.5f}, 2.0f, {-2, 1, 0}, {0, 150}, {0, 1}},
                      ViewportCase{"QuarterCentre", {0.5f, 0, 0.5f, 0.5f}, 1.0f, {0, 0, 0}, {150, 50}, {0.5f, 0.5f}},
                      ViewportCase{"QuarterCorner", {0.5f, 0, 0.5f, 0.5f}, 1.0f, {1, -1, 0}, {200, 0}, {1, 0}}),
    [](const ::testing::TestParamInfo<ViewportCase>& i) { return std::string(i.param.name); });

struct RectCase {
  const char* name;
  Rect in, out;
};

class CameraRectTest : public RenderTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(CameraRectTest, RectIsClampedToTheUnitSquare) {
  Camera* cam = MakeCamera(1.0f);
  cam->SetRect(GetParam().in);
  EXPECT_EQ(cam->Rect(), GetParam().out);
}

// Clamping cuts the edges and does not shift the rect: x from -0.5 to 0.5 becomes 0 to 0.5, so the
// width shrinks to 0.5. A negative height ends as 0 with y kept.
INSTANTIATE_TEST_SUITE_P(Cases, CameraRectTest,
                         ::testing::Values(RectCase{"Inside", {0, 0.25f, 1, 0.5f}, {0, 0.25f, 1, 0.5f}},
                                           RectCase{"LeftOfTheOutput", {-0.5f, 0, 1, 1}, {0, 0, 0.5f, 1}},
                                           RectCase{"PastTheTopRight", {0.5f, 0.5f, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
                                           RectCase{"TallerThanTheOutput", {0, -0.1f, 1, 1.2f}, {0, 0, 1, 1}},
                                           RectCase{"NegativeHeight", {0, 0.75f, 1, -0.5f}, {0, 0.75f, 1, 0}}),
                         [](const ::testing::TestParamInfo<RectCase>& i) { return std::string(i.param.name); });

// A plain TEST_F on the parameterised fixture has no parameter, so GetParam() must not be called
// here. Loading has to clamp as SetRect does: y 0.5 with height 2 would reach 2.5, so the height
// is cut to 0.5.
TEST_F(CameraConversionTest, RectDefaultsToTheWholeOutputAndLoadsClamped) {
  Camera* cam = MakeCamera(1.0f);
  EXPECT_EQ(cam->Rect(), (Rect{0, 0, 1, 1}));
  Json j = Json::parse(R"({"rect": [0, 0.5, 1, 2]})");
  FieldVisitor reader(FieldVisitor::Mode::Read, j, nullptr, "camera.json");
  cam->Fields(reader);
  EXPECT_EQ(cam->Rect(), (Rect{0, 0.5f, 1, 0.5f}));
}

TEST_F(CameraConversionTest, AspectFollowsTheBackendUnlessASizeIsSet) {
  Camera* cam = MakeCamera(5.0f);
  UseNullRendering(Rt(), 540, 960);
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5625f);
  // The cast relies on UseNullRendering having installed a NullRenderBackend just before. The
  // resize must show in the aspect without touching the camera.
  static_cast<NullRenderBackend*>(RenderSystem::Get().Backend())->SetSize(960, 540);
  EXPECT_FLOAT_EQ(cam->Aspect(), 960.0f / 540.0f);
  // From here the explicit size wins over the backend's 960 x 540: 100 / 200 = 0.5.
  RenderSystem::Get().SetOutputSize(100, 200);
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5f);
}

TEST_F(CameraConversionTest, MainPrefersTheTaggedEnabledCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* other = GameObject::Create("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), other);
  // Created second yet preferred at once, so creation order does not decide. Disabling the
  // component or deactivating its object each takes a camera out of the choice.
  Camera* main = MakeCamera(5.0f);
  EXPECT_EQ(Camera::Main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), other);
  other->GetGameObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
