// The spring rope: settling under its anchor, switching it off and on, rigid rods, and
// bodies that go away under it.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

class Spring : public PhysicsTest {
 protected:
  // A fixed anchor and a pinata hanging from it, the joint still off (as in the template).
  void Build(Vector2 pinataAt, float frequency, float damping) {
    anchor = Make("Anchor", {0, 5});
    anchorBody = anchor->AddComponent<Rigidbody2D>();
    anchorBody->SetBodyType(RigidbodyType2D::Static);
    pinata = Make("Pinata", pinataAt);
    body = pinata->AddComponent<Rigidbody2D>();
    body->SetMass(2.0f);
    pinata->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    joint = pinata->AddComponent<SpringJoint2D>();
    joint->SetEnabled(false);
    joint->SetFrequency(frequency);
    joint->SetDampingRatio(damping);
    joint->SetConnectedBody(anchorBody);
  }

  GameObject* anchor = nullptr;
  Rigidbody2D* anchorBody = nullptr;
  GameObject* pinata = nullptr;
  Rigidbody2D* body = nullptr;
  SpringJoint2D* joint = nullptr;
};

TEST_F(Spring, SettlesUnderItsAnchorWithTheSagOfItsStiffness) {
  Build({1.5f, 3}, 2.0f, 0.7f);
  body->SetDrag(1.0f);  // the spring damps along the rope only; drag calms the swing
  joint->SetDistance(2.0f);
  joint->SetEnabled(true);
  ASSERT_TRUE(joint->IsBuilt());

  Frames(600);

  float omega = 2.0f * mathf::Pi * 2.0f;
  float sag = 9.81f / (omega * omega);  // k = m w^2, so m g / k
  EXPECT_NEAR(Pos(pinata).x, 0.0f, 0.02f);
  EXPECT_NEAR(Pos(pinata).y, 5.0f - 2.0f - sag, 0.02f);
  EXPECT_LT(body->Velocity().Magnitude(), 0.02f);
  EXPECT_NEAR(joint->CurrentLength(), 2.0f + sag, 0.02f);
}

TEST_F(Spring, SwitchedOffTheBodyFallsAndSwitchedOnItHangsAgain) {
  Build({0, 3}, 3.0f, 1.0f);
  joint->SetDistance(2.0f);
  joint->SetEnabled(true);
  Frames(240);
  float hanging = Pos(pinata).y;

  joint->SetEnabled(false);
  EXPECT_FALSE(joint->IsBuilt());
  Frames(30);
  EXPECT_LT(Pos(pinata).y, hanging - 1.0f);

  joint->SetEnabled(true);  // builds again with the distance set before
  EXPECT_FLOAT_EQ(joint->Distance(), 2.0f);
  Frames(600);
  EXPECT_NEAR(Pos(pinata).y, hanging, 0.02f);
}

TEST_F(Spring, AutoConfiguredDistanceIsMeasuredWhenTheJointIsBuilt) {
  Build({0, 2}, 0.0f, 0.0f);  // frequency 0: a rigid rod
  joint->SetAutoConfigureDistance(true);
  pinata->GetTransform()->SetPosition({0, 1, 0});  // moved by code in the same frame
  joint->SetEnabled(true);
  EXPECT_NEAR(joint->Distance(), 4.0f, 1e-4f);
  body->SetVelocity({3, 0});
  Frames(120);
  EXPECT_NEAR(Vector2::Distance(Pos(pinata), {0, 5}), 4.0f, 0.01f);  // swings, never stretches
}

TEST_F(Spring, StiffnessFollowsTheMassSoTheSagDoesNot) {
  Build({0, 3}, 2.0f, 1.0f);
  joint->SetDistance(2.0f);
  joint->SetEnabled(true);
  body->SetMass(20.0f);
  Frames(600);
  float omega = 2.0f * mathf::Pi * 2.0f;
  EXPECT_NEAR(Pos(pinata).y, 3.0f - 9.81f / (omega * omega), 0.02f);
}

TEST_F(Spring, WithoutAConnectedBodyItHoldsOnToAWorldPoint) {
  Build({0, 3}, 4.0f, 1.0f);
  body->SetDrag(1.0f);
  joint->SetConnectedBody(nullptr);
  joint->SetConnectedAnchor({2, 4});
  joint->SetDistance(1.0f);
  joint->SetEnabled(true);
  Frames(600);
  EXPECT_NEAR(Pos(pinata).x, 2.0f, 0.02f);
  EXPECT_LT(Pos(pinata).y, 3.0f);
}

TEST_F(Spring, DestroyingTheAnchorOrThePinataLeavesNoDanglingJoint) {
  Build({0, 3}, 2.0f, 0.5f);
  joint->SetEnabled(true);
  Frames(10);
  Destroy(anchor);
  Frames(1);
  EXPECT_FALSE(joint->ConnectedBody());
  Frames(30);  // the spring now holds on to the world point of its connected anchor
  Destroy(pinata);
  Frames(2);
  EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 1);  // only the world's own fixed body is left
}

}  // namespace
}  // namespace physics_test
