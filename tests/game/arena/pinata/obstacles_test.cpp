/*
 * Checks the two ways an obstacle moves, circling a centre and sliding between two marks, by
 * stepping frames and reading local positions back. The circling one is built from inline JSON
 * around a centre at (1, 2), while the sliding one comes from its prefab. Frame counts take 60
 * steps as one second, so both tests depend on the fixture's step length.
 */
#include "game/arena/pinata/obstacles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/arena/pinata/actor_fixture.h"

namespace actors_test {
namespace {

class ObstacleTest : public ActorTest {
 protected:
  engine::GameObject* MakeCircling(float startAngle, float radius, float speed) {
    engine::Json j = {{"name", "Ball"},
                      {"position", {1.0, 2.0, 0.0}},
                      {"components",
                       {{{"type", "PinataObstacle"},
                         {"startPosAngle", startAngle},
                         {"circleRadius", radius},
                         {"rotateSpeed", speed}}}}};
    return Spawn(j);
  }
};

TEST_F(ObstacleTest, CirclingObstacleStartsAtItsAngleFromUpAndTurnsClockwise) {
  // 90 degrees from up is to the right of the centre.
  engine::GameObject* ball = MakeCircling(90.0f, 1.5f, 1.0f);
  engine::Vector3 p = ball->GetTransform()->LocalPosition();
  EXPECT_NEAR(p.x, 1.0f + 1.5f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);

  // A quarter turn at 1 rad/s later it is below the centre.
  int frames = static_cast<int>(std::lround(1.5707963f * 60.0f));
  // The rounded count is 94 frames, or 1.567 rad, so the ball stops about 0.006 units short of the
  // exact quarter turn.
  StepFrames(frames);
  p = ball->GetTransform()->LocalPosition();
  EXPECT_NEAR(p.x, 1.0f, 0.02f);
  EXPECT_NEAR(p.y, 2.0f - 1.5f, 0.02f);
}

TEST_F(ObstacleTest, SlidingObstacleRunsBetweenItsMarksAndBack) {
  auto prefab = engine::AssetDatabase::Load<engine::Prefab>("prefabs/obstacles/sliding_bar.json");
  ASSERT_TRUE(prefab);
  engine::GameObject* root = engine::Instantiate(*prefab->Root());
  engine::Transform* bar = root->GetTransform()->Find("Bar");
  float begin = root->GetTransform()->Find("Begin")->LocalPosition().x;
  float end = root->GetTransform()->Find("End")->LocalPosition().x;
  // The loop below tracks a maximum, so it can find the far end just when End lies to the right of
  // Begin.
  ASSERT_LT(begin, end);

  Step();
  EXPECT_NEAR(bar->LocalPosition().x, begin, 0.02f);
  float farthest = begin;
  for (int i = 0; i < 2 * 60; ++i) {
    Step();
    farthest = std::fmax(farthest, bar->LocalPosition().x);
  }
  EXPECT_NEAR(farthest, end, 0.02f);
  StepFrames(2 * 60);
  EXPECT_NEAR(bar->LocalPosition().x, begin, 0.05f) << "ping-pong: back at the start";
}

}  // namespace
}  // namespace actors_test
