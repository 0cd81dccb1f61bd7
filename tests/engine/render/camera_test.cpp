#include "engine/render/camera.h"

#include <gtest/gtest.h>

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
  EXPECT_NEAR(s.z, c.world.z + 10.0f, 1e-4f);
  Vector3 back = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(back.x, c.world.x, 1e-4f);
  EXPECT_NEAR(back.y, c.world.y, 1e-4f);
  Vector3 vp = cam->WorldToViewportPoint(c.world);
  EXPECT_NEAR(vp.x, c.screen.x / c.width, 1e-5f);
  Vector3 fromVp = cam->ViewportToWorldPoint(vp);
  EXPECT_NEAR(fromVp.y, c.world.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraConversionTest,
    ::testing::Values(CameraCase{5.0f, 540, 960, {0, 0}, {0, 0, 0}, {270, 480}},             // centre
                      CameraCase{5.0f, 540, 960, {0, 0}, {0, 5, 0}, {270, 960}},             // top edge
                      CameraCase{8.89f, 1080, 1920, {0, 0}, {-5, -8.89f, 0}, {0.0675f, 0}},  // about the bottom-left
                      CameraCase{2.0f, 200, 100, {3, -1}, {4, -1, 2}, {125, 50}},            // landscape, moved camera
                      CameraCase{1.0f, 100, 100, {0, 0}, {-2, 0.5f, 0}, {-50, 75}}));        // off the screen

TEST_F(CameraConversionTest, AspectFollowsTheBackendUnlessASizeIsSet) {
  Camera* cam = MakeCamera(5.0f);
  UseNullRendering(Rt(), 540, 960);
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5625f);
  static_cast<NullRenderBackend*>(RenderSystem::Get().Backend())->SetSize(960, 540);
  EXPECT_FLOAT_EQ(cam->Aspect(), 960.0f / 540.0f);
  RenderSystem::Get().SetOutputSize(100, 200);
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5f);
}

TEST_F(CameraConversionTest, MainPrefersTheTaggedEnabledCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* other = GameObject::Create("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), other);
  Camera* main = MakeCamera(5.0f);
  EXPECT_EQ(Camera::Main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), other);
  other->GetGameObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
