// Contact messages: order, exactly once, triggers against solids, switching colliders off
// and on, layers, and destroying or pooling objects from inside the handlers.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Scenes are built with the helpers of PhysicsTest, advanced with Frames and judged by the shared
// log, whose lines name the receiver first. An object leaves lines there only if Record was called
// on it, so an expectation that nothing arrived means something only for a recorded object.
class Contacts : public PhysicsTest {};

// The floor's top is at 0.5 and the ball's lowest point starts at 1.25, so it drops 0.75 and lands
// at nearly 4 units per second, well over the 1.0 asked of the relative velocity.
TEST_F(Contacts, BallOnFloorEntersOnceFloorFirstWithTheContactSeenFromEachSide) {
  GameObject* floor = Wall("Floor", {0, 0}, {10, 1});
  GameObject* ball = Ball("Ball", {0, 1.5f});
  Recorder* floorRec = Record(floor);
  Recorder* ballRec = Record(ball);

  Frames(120);  // falls, lands, rests

  // Comparing the whole log also rules out a second enter or an exit while the ball settles.
  ASSERT_EQ(contacts.lines, (std::vector<std::string>{"Floor<-Ball:CollisionEnter", "Ball<-Floor:CollisionEnter"}));
  const Collision2D& seenByBall = ballRec->lastCollision;
  // Collider and Rigidbody describe the other side, OtherCollider and OtherRigidbody the
  // receiver's own. The floor has no Rigidbody2D, so that field is null here.
  EXPECT_EQ(seenByBall.Collider, floor->GetComponent<Collider2D>());
  EXPECT_EQ(seenByBall.OtherCollider, ball->GetComponent<Collider2D>());
  EXPECT_EQ(seenByBall.Rigidbody, nullptr);
  EXPECT_EQ(seenByBall.OtherRigidbody, ball->GetComponent<Rigidbody2D>());
  EXPECT_EQ(seenByBall.GetGameObject(), floor);
  ASSERT_GE(seenByBall.ContactCount, 1);
  EXPECT_NEAR(seenByBall.GetContact(0).Normal.y, 1.0f, 1e-4f);  // pushed up, away from the floor
  EXPECT_GT(seenByBall.RelativeVelocity.y, 1.0f);                // the floor comes up at the ball
  EXPECT_NEAR(floorRec->lastCollision.GetContact(0).Normal.y, -1.0f, 1e-4f);
  EXPECT_LT(floorRec->lastCollision.RelativeVelocity.y, -1.0f);
  EXPECT_NEAR(Pos(ball).y, 0.5f + 0.25f, 0.02f);  // resting on top
}

// The zone fills y -0.25 to 0.25 and the ball starts clear above it, at 0.75 and up. The lower
// floor's top is at -2.5, so a ball that got through rests near -2.25.
TEST_F(Contacts, TriggerIsCrossedWithoutResponseAndReportsEnterAndExitOnce) {
  Wall("Floor", {0, -3}, {10, 1});
  GameObject* zone = Wall("Zone", {0, 0}, {2, 0.5f}, true);
  GameObject* ball = Ball("Ball", {0, 1.0f});
  Record(zone);
  Record(ball);

  Frames(120);

  EXPECT_EQ(contacts.Count("Zone<-Ball:TriggerEnter"), 1);
  EXPECT_EQ(contacts.Count("Ball<-Zone:TriggerEnter"), 1);
  EXPECT_EQ(contacts.Count("Zone<-Ball:TriggerExit"), 1);
  EXPECT_EQ(contacts.Count("Ball<-Zone:TriggerExit"), 1);
  EXPECT_EQ(contacts.Count("Ball<-Zone:CollisionEnter"), 0);
  EXPECT_EQ(contacts.Count("Ball<-Floor:CollisionEnter"), 1);
  EXPECT_LT(Pos(ball).y, -2.0f);  // fell through the zone onto the floor
  // Zone made before the ball: it hears first, and exits come after enters.
  EXPECT_EQ(contacts.lines[0], "Zone<-Ball:TriggerEnter");
  EXPECT_EQ(contacts.lines[1], "Ball<-Zone:TriggerEnter");
}

// A moving trigger without a dynamic body still meets static and kinematic colliders:
// shells that carry only a collider must land on the arena's walls.
struct MoverCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters,
  // digits or underscores.
  const char* name;
  bool withBody;  // a kinematic Rigidbody2D moved by velocity; else a bare collider moved by its transform
};

class MovingTrigger : public PhysicsTest, public ::testing::WithParamInterface<MoverCase> {};

// Both movers cover the same path: 6 units per second is 0.1 per frame, which is also the step of
// the bare collider. Sixty frames lead from x 0 to about 6, through a wall that fills 2.5 to 3.5.
// A step is far shorter than the wall is thick, so some step must find the two overlapping.
TEST_P(MovingTrigger, EntersAStaticWall) {
  GameObject* wall = Wall("Wall", {3, 0}, {1, 4});
  GameObject* shell = Make("Shell", {0, 0});
  auto* c = shell->AddComponent<CircleCollider2D>();
  c->SetRadius(0.1f);
  c->SetIsTrigger(true);
  Rigidbody2D* rb = nullptr;
  if (GetParam().withBody) {
    rb = shell->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({6, 0});
  }
  Record(wall);
  Record(shell);

  for (int i = 0; i < 60; ++i) {
    // The transform moves before the frame runs, so that frame's physics step already sees the new
    // place.
    if (!rb) shell->GetTransform()->SetPosition(shell->GetTransform()->Position() + Vector3{0.1f, 0, 0});
    Frames(1);
  }

  EXPECT_EQ(contacts.Count("Shell<-Wall:TriggerEnter"), 1);
  EXPECT_EQ(contacts.Count("Wall<-Shell:TriggerEnter"), 1);
  EXPECT_GT(Pos(shell).x, 3.5f);  // passed through (a trigger pushes nothing)
}

INSTANTIATE_TEST_SUITE_P(Movers, MovingTrigger,
                         ::testing::Values(MoverCase{"KinematicBody", true}, MoverCase{"BareCollider", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, SwitchingAColliderOffAndOnExitsAndEntersAgain) {
  GameObject* zone = Wall("Zone", {0, 0}, {4, 4}, true);
  GameObject* ball = Ball("Ball", {0, 0});
  ball->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
  Record(ball);
  auto* zoneCollider = zone->GetComponent<Collider2D>();

  Frames(2);
  ASSERT_EQ(contacts.Count("Ball<-Zone:TriggerEnter"), 1);

  zoneCollider->SetEnabled(false);
  // Checked before any frame runs: the shape goes at once, while the exit message is looked for
  // after the next frames.
  EXPECT_FALSE(zoneCollider->IsBuilt());
  Frames(2);
  EXPECT_EQ(contacts.Count("Ball<-Zone:TriggerExit"), 1);
  // The point lies inside the zone (-2 to 2) but outside the ball's radius of 0.25, so the ball
  // can't answer for the zone.
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);

  zoneCollider->SetEnabled(true);
  Frames(2);
  // Counts run over the whole test: the first enter plus the one after switching on again make 2.
  EXPECT_EQ(contacts.Count("Ball<-Zone:TriggerEnter"), 2);
  EXPECT_EQ(contacts.Count("Ball<-Zone:TriggerExit"), 1);
}

// The exit of a collider switched off waits for the next step; destroying the collider
// before then must leave nothing behind that still names it.
struct SwitchOffCase {
  const char* name;
  bool deactivateObject;  // else the collider component is switched off
};

class SwitchedOffThenDestroyed : public Contacts, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchedOffThenDestroyed, BeforeTheNextStepSendsNoExit) {
  GameObject* zone = Wall("Zone", {0, 0}, {4, 4}, true);
  GameObject* ball = Ball("Ball", {0, 0});
  ball->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
  Record(ball);
  Frames(2);
  ASSERT_EQ(contacts.Count("Ball<-Zone:TriggerEnter"), 1);

  if (GetParam().deactivateObject)
    zone->SetActive(false);
  else
    zone->GetComponent<Collider2D>()->SetEnabled(false);
  // No frame may run between switching off and this call, or the exit would be sent while the zone
  // still exists and the case would not be tested.
  DestroyImmediate(zone);
  Frames(2);

  EXPECT_EQ(contacts.Count("Ball<-Zone:TriggerExit"), 0);
  // The ball meets a new zone as a new contact.
  Wall("Zone", {0, 0}, {4, 4}, true);
  // The new zone has the old one's name, so its enter adds to the same log line and the total
  // becomes 2.
  Frames(2);
  EXPECT_EQ(contacts.Count("Ball<-Zone:TriggerEnter"), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchedOffThenDestroyed,
                         ::testing::Values(SwitchOffCase{"ObjectDeactivated", true},
                                           SwitchOffCase{"ColliderSwitchedOff", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The box fills x -0.5 to 1.5, and -1.5 to 0.5 once mirrored. The coin, from -0.05 to 0.45, is
// inside both, so a turn that rebuilt the shape as a new contact would show up as an exit and a
// second enter.
TEST_F(Contacts, TurningAroundKeepsTheTriggerContactsOfTheShape) {
  GameObject* shooter = Make("Shooter", {0, 0});
  shooter->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  auto* zone = shooter->AddComponent<BoxCollider2D>();
  zone->SetIsTrigger(true);
  zone->SetSize({2, 2});
  zone->SetOffset({0.5f, 0});
  GameObject* coin = Ball("Coin", {0.2f, 0});
  coin->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
  Record(coin);
  Frames(2);
  ASSERT_EQ(contacts.Count("Coin<-Shooter:TriggerEnter"), 1);

  shooter->GetTransform()->SetLocalScale({-1, 1, 1});  // faces left: the box moves to x -0.5
  Frames(2);
  EXPECT_EQ(contacts.Count("Coin<-Shooter:TriggerExit"), 0);
  // Each point lies in just one of the two placements: -1.4 in the mirrored box, 1.4 in the former
  // one.
  EXPECT_TRUE(zone->OverlapPoint({-1.4f, 0}));
  EXPECT_FALSE(zone->OverlapPoint({1.4f, 0}));

  shooter->GetTransform()->SetLocalScale({1, 1, 1});
  // The box now fills -2.5 to -0.5, which leaves a gap of 0.45 to the coin's left edge.
  shooter->GetTransform()->SetPosition({-2.0f, 0, 0});  // the coin is left outside
  Frames(2);
  EXPECT_EQ(contacts.Count("Coin<-Shooter:TriggerExit"), 1);
  EXPECT_EQ(contacts.Count("Coin<-Shooter:TriggerEnter"), 1);
}

TEST_F(Contacts, SolidColliderSwitchedOffLetsTheBallFallThrough) {
  GameObject* floor = Wall("Floor", {0, 0}, {10, 1});
  GameObject* ball = Ball("Ball", {0, 0.8f});
  Frames(30);
  ASSERT_NEAR(Pos(ball).y, 0.75f, 0.02f);

  // Nothing is done to the resting ball itself, so it has to start falling merely because its
  // support is gone. Half a second of free fall takes it about 1.2 down, past y 0.
  floor->GetComponent<Collider2D>()->SetEnabled(false);
  Frames(30);
  EXPECT_LT(Pos(ball).y, 0.0f);
}

TEST_F(Contacts, IgnoredLayerPairsDoNotTouchUntilTheMatrixAllowsThemAgain) {
  GameObject* floor = Wall("Floor", {0, 0}, {10, 1});
  floor->SetLayer(3);
  GameObject* ball = Ball("Ball", {0, 1});
  ball->SetLayer(5);
  Record(ball);

  // The pair is set as (5, 3) and read as (3, 5), then the other way round below, since the order
  // of the layers must not matter.
  Physics2D::IgnoreLayerCollision(5, 3);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 5));
  Frames(40);
  EXPECT_LT(Pos(ball).y, 0.0f);
  EXPECT_TRUE(contacts.lines.empty());

  Physics2D::IgnoreLayerCollision(3, 5, false);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(5, 3));
  // By now the ball is below the floor and falling fast. It needs both a new place above and a
  // velocity of zero to land as if freshly dropped.
  ball->GetTransform()->SetPosition({0, 1.5f, 0});
  ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  Frames(40);
  EXPECT_NEAR(Pos(ball).y, 0.75f, 0.02f);
  EXPECT_EQ(contacts.Count("Ball<-Floor:CollisionEnter"), 1);
}

TEST_F(Contacts, ChangingAnObjectsLayerAtRunTimeFiltersItsContacts) {
  GameObject* floor = Wall("Floor", {0, 0}, {10, 1});
  floor->SetLayer(2);
  Physics2D::IgnoreLayerCollision(2, 7);
  GameObject* ball = Ball("Ball", {0, 1});
  ball->SetLayer(7);
  // One frame runs with the ignored layer first, so the change to layer 0 has to reach a collider
  // that has already been simulated.
  Frames(1);
  ball->SetLayer(0);
  Frames(40);
  EXPECT_NEAR(Pos(ball).y, 0.75f, 0.02f);
}

TEST_F(Contacts, AShellReturnedToItsPoolStillReachesTheOtherSideButStartsNoFurtherContacts) {
  // Two targets overlap the shell's path; the shell lands on the first message it gets.
  GameObject* pinata = Ball("Pinata", {0, 0}, 0.5f);
  pinata->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
  GameObject* obstacle = Wall("Obstacle", {0.3f, 0}, {0.4f, 0.4f});
  GameObject* shell = Make("Shell", {-5, 0});
  auto* c = shell->AddComponent<CircleCollider2D>();
  c->SetRadius(0.1f);
  c->SetIsTrigger(true);
  Record(pinata);
  Record(obstacle);
  Recorder* shellRec = Record(shell);
  // The hook runs inside the dispatch of the first contact, so the shell's collider is gone before
  // the second target's turn.
  shellRec->onTrigger = [shell](Collider2D&) { shell->SetActive(false); };
  Frames(1);

  shell->GetTransform()->SetPosition({0.2f, 0, 0});  // overlaps both at once
  Frames(1);

  // The sums leave open which target comes first. Naming the shell in each line also keeps out
  // contacts between the pinata and the obstacle, which overlap as well.
  int shellEnters = contacts.Count("Shell<-Pinata:TriggerEnter") + contacts.Count("Shell<-Obstacle:TriggerEnter");
  int targetEnters = contacts.Count("Pinata<-Shell:TriggerEnter") + contacts.Count("Obstacle<-Shell:TriggerEnter");
  EXPECT_EQ(shellEnters, 1);
  EXPECT_EQ(targetEnters, 1);  // the side of the same contact, not the second target
  EXPECT_FALSE(c->IsBuilt());
  Frames(2);
  // The exit goes to the one target that heard the enter, although the shell was already inactive
  // by then.
  EXPECT_EQ(contacts.Count("Pinata<-Shell:TriggerExit") + contacts.Count("Obstacle<-Shell:TriggerExit"), 1);
}

// All three balls start 0.05 above their resting height and land in the same step, so their
// contacts wait together. For a ball, GetGameObject is the floor: the first ball's handler
// destroys it, and the messages of the other two contacts must be dropped for both sides.
TEST_F(Contacts, DestroyingTheOtherObjectAtOnceInsideAHandlerDropsItsRemainingMessages) {
  GameObject* floor = Wall("Floor", {0, 0}, {10, 1});
  std::vector<GameObject*> balls;
  for (int i = 0; i < 3; ++i) balls.push_back(Ball("Ball" + std::to_string(i), {-2.0f + 2.0f * i, 0.8f}));
  Record(floor);
  for (GameObject* b : balls) {
    Recorder* r = Record(b);
    r->onCollision = [](const Collision2D& c) { DestroyImmediate(c.GetGameObject()); };
  }
  int bodiesBefore = PhysicsWorld::Get().BodyCount();

  Frames(30);

  int ballEnters = 0;
  // True for lines that begin with "Ball", which are those a ball received; the floor's own lines
  // begin with "Floor".
  for (auto& l : contacts.lines) ballEnters += l.rfind("Ball", 0) == 0 ? 1 : 0;
  EXPECT_EQ(ballEnters, 1);
  EXPECT_EQ(contacts.Count("Floor<-Ball0:CollisionEnter") + contacts.Count("Floor<-Ball1:CollisionEnter") +
                contacts.Count("Floor<-Ball2:CollisionEnter"),
            1);
  EXPECT_EQ(PhysicsWorld::Get().BodyCount(), bodiesBefore - 1);
  for (GameObject* b : balls) EXPECT_LT(Pos(b).y, 0.0f);  // nothing holds them up any more
}

TEST_F(Contacts, DestroyingSelfInAHandlerIsDeferredAndBothSidesStillHearTheContact) {
  GameObject* floor = Wall("Floor", {0, 0}, {10, 1});
  GameObject* ball = Ball("Ball", {0, 0.8f});
  Record(ball)->onCollision = [ball](const Collision2D&) { Destroy(ball); };
  Record(floor);
  // A Ref turns false once its object is destroyed, so it can be tested at the end, when the raw
  // pointer may no longer be used.
  Ref<GameObject> ref(ball);

  Frames(20);

  EXPECT_EQ(contacts.Count("Ball<-Floor:CollisionEnter"), 1);
  EXPECT_EQ(contacts.Count("Floor<-Ball:CollisionEnter"), 1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0.75f}), nullptr);
}

TEST_F(Contacts, MessagesReachTheBodysObjectForAColliderOnAChild) {
  GameObject* floor = Wall("Floor", {0, 0}, {10, 1});
  (void)floor;
  GameObject* body = Make("Body", {0, 2});
  body->AddComponent<Rigidbody2D>();
  GameObject* foot = Make("Foot", {0, 1.5f});
  // The foot is placed first and keeps its world position when parented, 0.5 below the body. That
  // offset gives the final heights: foot 0.75, body 1.25.
  foot->GetTransform()->SetParent(body->GetTransform());
  foot->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  Record(foot);
  Record(body);

  Frames(90);

  // The collider's own object hears first, then the object that carries the body.
  EXPECT_EQ(contacts.lines, (std::vector<std::string>{"Foot<-Floor:CollisionEnter", "Body<-Floor:CollisionEnter"}));
  EXPECT_NEAR(Pos(foot).y, 0.75f, 0.03f);
  EXPECT_NEAR(Pos(body).y, 1.25f, 0.03f);
}

TEST_F(Contacts, DisabledBehavioursHearNothing) {
  Wall("Floor", {0, 0}, {10, 1});
  GameObject* ball = Ball("Ball", {0, 0.8f});
  // The recorder still has its log, so an empty log is due to the switched-off behaviour alone.
  Record(ball)->SetEnabled(false);
  Frames(30);
  EXPECT_TRUE(contacts.lines.empty());
}

}  // namespace
}  // namespace physics_test
