#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using namespace render_testing;

class TrailRendererTest : public RenderTest {
 protected:
  void SetUp() override {
    auto* go = GameObject::Create("Shell");
    trail = go->AddComponent<TrailRenderer>();
    trail->Lifetime = 0.5f;
    trail->MinVertexDistance = 0.1f;
  }
  void MoveTo(float x) { trail->GetTransform()->SetPosition({x, 0, 0}); }
  TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, RecordsMovementAndForgetsOldPoints) {
  for (int i = 0; i < 5; ++i) {
    MoveTo(static_cast<float>(i));
    Step(0.1f);
  }
  EXPECT_EQ(trail->PointCount(), 5);
  EXPECT_EQ(trail->PointPosition(0), (Vector2{0, 0}));
  MoveTo(4.05f);  // closer than the minimum distance: no new point
  Step(0.1f);
  EXPECT_EQ(trail->PointCount(), 4);  // and the first is now 0.5 s old
  for (int i = 0; i < 5; ++i) Step(0.1f);
  EXPECT_EQ(trail->PointCount(), 1);  // the last recorded point is re-stamped only when it moves
}

TEST_F(TrailRendererTest, ClearAndDisablingForgetEverything) {
  for (int i = 0; i < 3; ++i) {
    MoveTo(static_cast<float>(i));
    Step(0.05f);
  }
  trail->Clear();
  EXPECT_EQ(trail->PointCount(), 0);
  MoveTo(10);
  Step(0.05f);
  EXPECT_EQ(trail->PointCount(), 1);
  EXPECT_EQ(trail->PointPosition(0), (Vector2{10, 0}));
  trail->GetGameObject()->SetActive(false);
  EXPECT_EQ(trail->PointCount(), 0);
}

TEST_F(TrailRendererTest, NotEmittingAddsNoPoints) {
  trail->Emitting = false;
  for (int i = 0; i < 3; ++i) {
    MoveTo(static_cast<float>(i));
    Step(0.05f);
  }
  EXPECT_EQ(trail->PointCount(), 0);
}

TEST_F(TrailRendererTest, DrawsOneRibbonFromTailToObject) {
  auto& null = UseNullRendering(Rt(), 540, 960);
  MakeCamera(5.0f);
  MoveTo(0);
  Step();
  EXPECT_EQ(null.Stats().geometry, 0);  // one point is not a line yet
  MoveTo(1);
  Step();
  MoveTo(1.05f);  // the head follows the object between points
  Step();
  EXPECT_EQ(null.Stats().geometry, 1);
  EXPECT_EQ(null.Stats().triangles, 4);
}

}  // namespace
