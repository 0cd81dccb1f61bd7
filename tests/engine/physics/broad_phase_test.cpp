// The broad phase of a new world is grown once (so play never grows it): a pile simulated
// in a grown world comes out bit for bit as in a world made plainly.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_internal.h"

namespace {

// Thirty circles made overlapping, pushed apart as they fall into a box: the order Box2D
// meets their pairs in (by proxy id) decides every bit of where they end.
std::vector<b2Vec2> Pile(b2World& world) {
  std::vector<b2Body*> balls;
  b2CircleShape circle;
  circle.m_radius = 0.3f;
  for (int i = 0; i < 30; ++i) {
    b2BodyDef d;
    d.type = b2_dynamicBody;
    d.position.Set(-1.0f + 0.2f * static_cast<float>(i % 10), 1.0f + 0.25f * static_cast<float>(i / 10));
    b2Body* b = world.CreateBody(&d);
    b->CreateFixture(&circle, 1.0f);
    balls.push_back(b);
  }
  b2BodyDef ground;
  b2Body* box = world.CreateBody(&ground);
  b2PolygonShape wall;
  wall.SetAsBox(5.0f, 0.5f, {0.0f, -0.5f}, 0.0f);
  box->CreateFixture(&wall, 0.0f);
  wall.SetAsBox(0.5f, 10.0f, {-2.5f, 10.0f}, 0.0f);
  box->CreateFixture(&wall, 0.0f);
  wall.SetAsBox(0.5f, 10.0f, {2.5f, 10.0f}, 0.0f);
  box->CreateFixture(&wall, 0.0f);
  for (int step = 0; step < 240; ++step) world.Step(1.0f / 60.0f, 8, 3);
  std::vector<b2Vec2> at;
  for (b2Body* b : balls) at.push_back(b->GetPosition());
  return at;
}

TEST(BroadPhaseTest, AGrownWorldSimulatesAsAPlainOne) {
  b2World plain(b2Vec2(0.0f, -9.81f));
  b2World grown(b2Vec2(0.0f, -9.81f));
  engine::GrowBroadPhaseBuffers(grown);
  const std::vector<b2Vec2> expected = Pile(plain);
  const std::vector<b2Vec2> got = Pile(grown);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].x, expected[i].x) << i;
    EXPECT_EQ(got[i].y, expected[i].y) << i;
  }
}

}  // namespace
