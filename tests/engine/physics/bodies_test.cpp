// Bodies: types, impulses and mass, transforms moved by code, pooled objects, shapes and
// queries, loading from templates.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/prefab.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

class Bodies : public PhysicsTest {};

// One body type and where it should end up; the name becomes the test's suffix.
struct TypeCase {
  const char* name;
  RigidbodyType2D type;
  Vector2 expected;  // after one second from the origin with velocity (1, 0)
};

class BodyTypes : public PhysicsTest, public ::testing::WithParamInterface<TypeCase> {};

// The same start and the same velocity for each type; only the type decides whether gravity and
// velocity take effect.
TEST_P(BodyTypes, MoveAsTheirTypeSays) {
  GameObject* go = Ball("Body", {0, 0}, 0.25f, GetParam().type);
  go->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
  Frames(60);
  Vector2 expected = GetParam().expected;
  EXPECT_NEAR(Pos(go).x, expected.x, 0.02f);
  // Wider than for x because stepping falls a little further than the exact curve: 60 steps of
  // 1/60 s drop about 4.99, against 0.5 x 9.81 = 4.905.
  EXPECT_NEAR(Pos(go).y, expected.y, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Types, BodyTypes,
                         ::testing::Values(TypeCase{"Dynamic", RigidbodyType2D::Dynamic, {1, -4.9f}},
                                           TypeCase{"Kinematic", RigidbodyType2D::Kinematic, {1, 0}},
                                           TypeCase{"Static", RigidbodyType2D::Static, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, AnImpulseChangesVelocityByItOverTheMass) {
  GameObject* go = Ball("Coin", {0, 0});
  auto* rb = go->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(2.0f);
  rb->AddForce({4, 2}, ForceMode2D::Impulse);
  // Read without a step in between: an impulse changes the velocity at once, here (4, 2) / 2 = (2,
  // 1).
  EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-5f);
  EXPECT_NEAR(rb->Velocity().y, 1.0f, 1e-5f);
  // A force acts over the next step only.
  rb->SetVelocity({0, 0});
  rb->AddForce({120, 0});
  // Two steps on purpose: 120 / 2 gives 60 units per second squared, so one step adds 1. Had the
  // force lasted into the second step, the velocity would be 2.
  Frames(2);
  EXPECT_NEAR(rb->Velocity().x, 120.0f / 2.0f / 60.0f, 1e-4f);
}

TEST_F(Bodies, AnImpulseBeforeTheBodyIsBuiltIsKept) {
  // A detached object is in no scene yet, so there is no Box2D body to push; the component has to
  // remember the impulse until there is one.
  auto detached = GameObject::CreateDetached("Coin");
  auto* rb = detached->AddComponent<Rigidbody2D>();
  detached->AddComponent<CircleCollider2D>();
  rb->SetGravityScale(0.0f);
  rb->AddForce({0, 3}, ForceMode2D::Impulse);
  // Ownership passes to the scene while the object stays the same one. At the default mass the
  // impulse of 3 gives 3 units per second, hence y = 3 after a second without gravity.
  GameObject* go = GameObject::AdoptIntoScene(std::move(detached), Rt().GetScene(), nullptr);
  Frames(60);
  EXPECT_NEAR(Pos(go).y, 3.0f, 0.02f);
}

TEST_F(Bodies, CodeMovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  GameObject* go = Ball("Ball", {0, 0});
  auto* rb = go->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetVelocity({1, 0});
  Frames(30);
  // A teleport between steps: the body must take the new place instead of writing its old one back
  // over it.
  go->GetTransform()->SetPosition({10, 5, 0});
  Frames(30);
  // The velocity of 1 survived: half a second later the ball is 0.5 beyond the 10 it was put at.
  EXPECT_NEAR(Pos(go).x, 10.5f, 0.02f);
  EXPECT_NEAR(Pos(go).y, 5.0f, 1e-4f);
  EXPECT_NEAR(rb->Position().x, Pos(go).x, 1e-5f);
}

TEST_F(Bodies, BodyUnderAParentFollowsInWorldSpaceAndWritesBackThroughTheParent) {
  GameObject* anchor = Make("Anchor", {2, 3});
  GameObject* child = Ball("Child", {2, 2});
  // Keeps the world position, so the child stays at (2, 2) while its local position becomes (0,
  // -1).
  child->GetTransform()->SetParent(anchor->GetTransform());
  Frames(30);  // falls for half a second
  float y = Pos(child).y;
  // The distance fallen in half a second is 0.5 x 9.81 x 0.25 = 1.23, so y is about 0.77 in world
  // space although the Transform stores it relative to the anchor.
  EXPECT_NEAR(y, 2.0f - 0.5f * 9.81f * 0.25f, 0.05f);
  anchor->GetTransform()->SetPosition({5, 3, 0});  // the parent moves the child with it
  Frames(1);
  // The anchor went from x = 2 to 5 and took the child along by 3; the body has to follow its
  // Transform and not pull it back.
  EXPECT_NEAR(Pos(child).x, 5.0f, 1e-4f);
}

// Every way code can change where a body or a collider is reaches Box2D by the next step,
// also after steps in which nothing moved (nothing to push then). Under a grandparent and a
// parent: a kinematic body with a circle, a box on a child of the body, and a wall (a
// collider without a body) beside the body.
struct Placed {
  // The Transforms a case may change, handed over together so that each case can pick the one it
  // needs.
  Transform *grand, *parent, *body, *below, *wall, *elsewhere;
};
// The change is a function because the objects it works on exist only once the test body has built
// them.
struct MoveCase {
  const char* name;
  std::function<void(const Placed&)> move;
};
class CodeMoves : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CodeMoves, ReachTheWorld) {
  // Before the change, Parent is at world (1, 0), Body at (2, 0), Below at (2.5, 0.5) and Wall at
  // (1, 2). SetParent with false keeps the local position, so these add up down the chain.
  GameObject* grand = Make("Grand", {0, 0});
  GameObject* parent = Make("Parent", {1, 0});
  parent->GetTransform()->SetParent(grand->GetTransform(), false);
  GameObject* body = Ball("Body", {0, 0}, 0.25f, RigidbodyType2D::Kinematic);
  body->GetTransform()->SetParent(parent->GetTransform(), false);
  body->GetTransform()->SetLocalPosition({1, 0, 0});
  GameObject* below = Make("Below", {0, 0});
  below->GetTransform()->SetParent(body->GetTransform(), false);
  below->GetTransform()->SetLocalPosition({0.5f, 0.5f, 0});
  below->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
  GameObject* wall = Wall("Wall", {0, 0}, {0.4f, 0.4f});
  wall->GetTransform()->SetParent(parent->GetTransform(), false);
  wall->GetTransform()->SetLocalPosition({0, 2, 0});
  GameObject* elsewhere = Make("Elsewhere", {5, 5});
  Frames(3);
  GetParam().move({grand->GetTransform(), parent->GetTransform(), body->GetTransform(), below->GetTransform(),
                   wall->GetTransform(), elsewhere->GetTransform()});
  // A single step: the change has to arrive by the next one, not some frames later.
  Frames(1);

  auto* rb = body->GetComponent<Rigidbody2D>();
  // The body's own idea of its place against the Transform's. This alone would miss a shape left
  // behind, so the bounds are compared as well.
  EXPECT_NEAR(rb->Position().x, Pos(body).x, 1e-4f);
  EXPECT_NEAR(rb->Position().y, Pos(body).y, 1e-4f);
  EXPECT_NEAR(rb->Rotation(), body->GetTransform()->EulerAngles().z, 1e-3f);
  // Each shape's bounding box is where the object's world place, z rotation and scale put it.
  auto expectAround = [&](GameObject* go, Vector2 halfSize, bool circle) {
    Rect r = go->GetComponent<Collider2D>()->Bounds();
    Vector3 scale = go->GetTransform()->LossyScale();
    Vector2 half;
    if (circle) {
      // A circle cannot become an ellipse, so it takes the larger of the two scales, and a
      // negative scale counts by its size.
      float radius = halfSize.x * std::max(std::fabs(scale.x), std::fabs(scale.y));
      half = {radius, radius};
    } else {
      float a = go->GetTransform()->EulerAngles().z * mathf::Deg2Rad;
      float hx = halfSize.x * std::fabs(scale.x), hy = halfSize.y * std::fabs(scale.y);
      const float skin = 0.01f;  // Box2D's polygon radius
      // Half the extent of a turned box on each axis. For the wall turned by 45 degrees, with hx =
      // hy = 0.2, it is 0.707 x 0.2 + 0.707 x 0.2 + 0.01 = 0.293.
      half = {std::fabs(std::cos(a)) * hx + std::fabs(std::sin(a)) * hy + skin,
              std::fabs(std::sin(a)) * hx + std::fabs(std::cos(a)) * hy + skin};
    }
    // Bounds gives the lowest corner and the full size, so the half extent is subtracted from the
    // centre here and doubled for the width.
    EXPECT_NEAR(r.x, Pos(go).x - half.x, 1e-3f) << go->Name();
    EXPECT_NEAR(r.y, Pos(go).y - half.y, 1e-3f) << go->Name();
    EXPECT_NEAR(r.width, 2.0f * half.x, 2e-3f) << go->Name();
    EXPECT_NEAR(r.height, 2.0f * half.y, 2e-3f) << go->Name();
  };
  // Half sizes before scaling: the ball's radius of 0.25, then half of the 0.2 and 0.4 boxes.
  expectAround(body, {0.25f, 0.25f}, true);
  expectAround(below, {0.1f, 0.1f}, false);
  expectAround(wall, {0.2f, 0.2f}, false);
}

// Each case makes one change, at a different level of the hierarchy, and the same checks serve
// them all. Turning the grandparent by 90 degrees, for example, takes the body from (2, 0) to (0,
// 2), and scaling it by 2 puts the body at (4, 0) with a radius of 0.5. "Nothing" checks the
// starting layout itself.
INSTANTIATE_TEST_SUITE_P(
    Ways, CodeMoves,
    ::testing::Values(
        MoveCase{"Nothing", [](const Placed&) {}},
        MoveCase{"BodyMoved", [](const Placed& o) { o.body->SetLocalPosition({1.5f, 0.5f, 0}); }},
        MoveCase{"BodyTurned", [](const Placed& o) { o.body->SetLocalEulerAngles({0, 0, 40}); }},
        MoveCase{"BodyScaled", [](const Placed& o) { o.body->SetLocalScale({2, 2, 1}); }},
        // Foreshortens what is below the body, not the body itself.
        MoveCase{"BodySpunAboutY", [](const Placed& o) { o.body->SetLocalEulerAngles({0, 60, 0}); }},
        MoveCase{"ChildOfTheBodyMoved", [](const Placed& o) { o.below->SetLocalPosition({-0.5f, 0, 0}); }},
        MoveCase{"ChildOfTheBodyTurned", [](const Placed& o) { o.below->SetLocalEulerAngles({0, 0, 30}); }},
        MoveCase{"ChildOfTheBodyScaled", [](const Placed& o) { o.below->SetLocalScale({3, 1, 1}); }},
        MoveCase{"WallMoved", [](const Placed& o) { o.wall->SetLocalPosition({0, 3, 0}); }},
        MoveCase{"WallTurned", [](const Placed& o) { o.wall->SetLocalEulerAngles({0, 0, 45}); }},
        MoveCase{"ParentMoved", [](const Placed& o) { o.parent->SetLocalPosition({3, -1, 0}); }},
        MoveCase{"ParentSpunAboutY", [](const Placed& o) { o.parent->SetLocalEulerAngles({0, 60, 0}); }},
        MoveCase{"GrandparentTurned", [](const Placed& o) { o.grand->SetLocalEulerAngles({0, 0, 90}); }},
        MoveCase{"GrandparentScaled", [](const Placed& o) { o.grand->SetLocalScale({2, 2, 1}); }},
        MoveCase{"ParentReparented", [](const Placed& o) { o.parent->SetParent(o.elsewhere, false); }},
        MoveCase{"BodyReparented", [](const Placed& o) { o.body->SetParent(o.elsewhere, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Moved under another body where it is, a collider's place relative to its old body does
// not change: it still goes over to the new body, and moves with it.
TEST_F(Bodies, AColliderMovedUnderAnotherBodyWhereItIsGoesWithThatBody) {
  GameObject* a = Make("A", {0, 0});
  a->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* b = Make("B", {3, 0});
  auto* rbB = b->AddComponent<Rigidbody2D>();
  rbB->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* part = Make("Part", {1, 0});
  // The part has no body of its own, so its collider belongs to the nearest body above it: first
  // A, later B.
  part->GetTransform()->SetParent(a->GetTransform());
  auto* box = part->AddComponent<BoxCollider2D>();
  box->SetSize({0.2f, 0.2f});
  Frames(2);
  ASSERT_EQ(box->AttachedRigidbody(), a->GetComponent<Rigidbody2D>());
  // Keeping the world position, the part stays at (1, 0), and only its local position changes,
  // from (1, 0) under A to (-2, 0) under B.
  part->GetTransform()->SetParent(b->GetTransform(), true);
  Frames(1);
  EXPECT_EQ(box->AttachedRigidbody(), rbB);
  // B goes up by 2, so the part must be found at (1, 2) and no longer at (1, 0).
  b->GetTransform()->SetPosition({3, 2, 0});
  Frames(1);
  EXPECT_TRUE(box->OverlapPoint({1, 2}));
  EXPECT_FALSE(box->OverlapPoint({1, 0}));
}

// Bodies written back in one pass, one of them the parent of another that comes after it:
// the child is written through where its parent has just been put. (One written before its
// parent moves on with it, as any child of a moved Transform does.)
TEST_F(Bodies, ABodyUnderABodyWrittenBeforeItIsPlacedThroughItsNewPlace) {
  GameObject* crate = Make("Crate", {0, 0});
  crate->GetTransform()->SetEulerAngles({0, 0, 30});
  // This ball has its body before the crate gets one and After gets its body later, so the crate
  // stands between its two children in the order of creation.
  GameObject* before = Ball("Before", {1, 0});
  before->GetTransform()->SetParent(crate->GetTransform());
  auto* rb = crate->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetVelocity({3, 0});
  // Turning as well as moving makes the children's world places depend on the parent's rotation,
  // so one written through an outdated parent would be off visibly.
  rb->SetAngularVelocity(90);
  crate->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
  GameObject* after = Ball("After", {-1, 0});
  after->GetTransform()->SetParent(crate->GetTransform());
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // Before is left out: it is written first and then carried along by the crate, so its
    // Transform and its body need not agree.
    for (GameObject* go : {crate, after}) {
      Vector2 body = go->GetComponent<Rigidbody2D>()->Position();
      EXPECT_NEAR(Pos(go).x, body.x, 1e-4f) << go->Name() << " frame " << i;
      EXPECT_NEAR(Pos(go).y, body.y, 1e-4f) << go->Name() << " frame " << i;
    }
  }
  // Makes sure the crate did travel (3 units per second for half a second is 1.5); the comparisons
  // above would also hold for a scene at rest.
  EXPECT_GT(Pos(crate).x, 1.0f);
}

TEST_F(Bodies, MovePositionReachesTheTargetInOneStepAndPushesWhatIsInTheWay) {
  GameObject* pusher = Make("Pusher", {0, 0});
  auto* rb = pusher->AddComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  pusher->AddComponent<BoxCollider2D>();
  GameObject* box = Ball("Box", {1.2f, 0});
  box->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);

  for (int i = 1; i <= 30; ++i) {
    // The target is an absolute position, 0.05 further each frame, and the body must be there
    // after the one step that follows.
    rb->MovePosition({0.05f * i, 0});
    Frames(1);
    ASSERT_NEAR(Pos(pusher).x, 0.05f * i, 1e-5f);
  }
  EXPECT_NEAR(rb->Velocity().x, 0.0f, 1e-6f);  // the move does not leave a velocity behind
  // The pusher ends at 0.05 x 30 = 1.5 and the ball began at 1.2, so it can only be beyond 1.73 if
  // it was pushed.
  EXPECT_GT(Pos(box).x, 1.5f + 0.25f - 0.02f);  // pushed ahead of the box face
}

TEST_F(Bodies, PooledObjectLeavesTheWorldWhileInactiveAndComesBackAtRestWhereItWasPlaced) {
  Wall("Floor", {0, -5}, {20, 1});
  GameObject* coin = Ball("Coin", {0, 0});
  auto* rb = coin->GetComponent<Rigidbody2D>();
  Frames(20);
  // Makes sure there is a fall to forget: 20 steps of gravity give about -3.3.
  ASSERT_LT(rb->Velocity().y, -2.0f);

  coin->SetActive(false);  // back to the pool while falling
  EXPECT_FALSE(rb->IsSimulated());
  // Where the coin was switched off. It must neither move from here nor be found here while it is
  // inactive.
  Vector2 parked = Pos(coin);
  Frames(20);
  EXPECT_EQ(Pos(coin), parked);
  EXPECT_EQ(Physics2D::OverlapPoint(parked), nullptr);

  coin->GetTransform()->SetPosition({3, 2, 0});  // taken again and placed
  coin->SetActive(true);
  EXPECT_TRUE(rb->IsSimulated());
  // The speed it had when it was switched off is gone, so a reused coin starts from rest.
  EXPECT_EQ(rb->Velocity(), (Vector2{0, 0}));
  // Works straight after the object is switched on, with no step needed first.
  rb->AddForce({0, 1}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->Velocity().y, 1.0f, 1e-5f);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 2}), coin->GetComponent<Collider2D>());
  Frames(180);
  EXPECT_NEAR(Pos(coin).x, 3.0f, 1e-3f);
  // The floor is 1 thick around y = -5, so its top is at -4.5 and the coin's centre rests one
  // radius, 0.25, above that.
  EXPECT_NEAR(Pos(coin).y, -4.5f + 0.25f, 0.02f);  // lands on the floor again
}

// A pooled coin resting off the world, changed while off, then taken again: it must come back
// as it is now, whichever of its collider and body comes first on the object, without making
// its shape again (kept, or reshaped in place when it changed).
enum class WhileOff { Nothing, ColliderOff, Bigger, IgnoredLayer, UnderThePool };
// One reuse of a pooled coin: the order its components were added in, what changes while it is
// off, and the height it comes to rest at afterwards.
struct RestCase {
  bool colliderFirst;
  WhileOff change;
  float restY;  // NAN: falls through the floor
};
class RestingCopies : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingCopies, ComeBackAsTheyAreNow) {
  const RestCase& k = GetParam();
  Wall("Floor", {0, -5}, {20, 1});
  GameObject* coin = Make("Coin", {0, 0});
  CircleCollider2D* c = nullptr;
  // The collider goes on either before or after the body, so that being switched off and on in
  // either order is covered.
  if (k.colliderFirst) c = coin->AddComponent<CircleCollider2D>();
  auto* rb = coin->AddComponent<Rigidbody2D>();
  if (!k.colliderFirst) c = coin->AddComponent<CircleCollider2D>();
  c->SetRadius(0.25f);
  // The fall of 4.25 takes about 0.93 s, so the coin has just landed after 60 frames.
  Frames(60);
  ASSERT_NEAR(Pos(coin).y, -4.25f, 0.02f);

  // Taken before the coin is switched off and compared at the very end: a shape made anew on the
  // way back would raise it.
  const long long shapes = PhysicsWorld::Get().ShapesBuilt();
  coin->SetActive(false);
  // Once off, the collider counts as not built, has no body and contains no point, not even the
  // place where it lies.
  EXPECT_FALSE(c->IsBuilt());
  EXPECT_EQ(c->AttachedRigidbody(), nullptr);
  EXPECT_FALSE(c->OverlapPoint(Pos(coin)));
  Frames(5);
  switch (k.change) {
    case WhileOff::Nothing: break;
    case WhileOff::ColliderOff: c->SetEnabled(false); break;
    // Twice the radius: the coin should now rest at -4.5 + 0.5 = -4.0, and its shape must be
    // changed in place.
    case WhileOff::Bigger: c->SetRadius(0.5f); break;
    case WhileOff::IgnoredLayer:
      // The floor stays on layer 0, so a coin on layer 6 falls through it. Queries ignore this
      // rule and still find the coin.
      Physics2D::IgnoreLayerCollision(0, 6);
      coin->SetLayer(6);
      break;
    // SetParent without a second argument keeps the world position, so only the parent changes.
    case WhileOff::UnderThePool: coin->GetTransform()->SetParent(Make("Pool", {0, 0})->GetTransform()); break;
  }
  coin->GetTransform()->SetPosition({2, 0, 0});
  coin->SetActive(true);
  // Only a collider that was itself disabled stays out of the world; after the other changes it is
  // back as soon as the object is active.
  bool built = k.change != WhileOff::ColliderOff;
  EXPECT_EQ(c->IsBuilt(), built);
  EXPECT_EQ(c->AttachedRigidbody(), built ? rb : nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), built ? c : nullptr);
  Frames(120);
  // NAN is unequal to every number, itself included, so it has to be asked for with isnan and
  // cannot go through EXPECT_NEAR. Two seconds of free fall cover nearly 20 units, far below -6.
  if (std::isnan(k.restY))
    EXPECT_LT(Pos(coin).y, -6.0f);
  else
    EXPECT_NEAR(Pos(coin).y, k.restY, 0.02f);
  EXPECT_EQ(PhysicsWorld::Get().ShapesBuilt(), shapes);
}

// Each change comes twice, once for each order of the components, with the same result expected.
INSTANTIATE_TEST_SUITE_P(Changes, RestingCopies,
                         ::testing::Values(RestCase{true, WhileOff::Nothing, -4.25f},
                                           RestCase{false, WhileOff::Nothing, -4.25f},
                                           RestCase{true, WhileOff::ColliderOff, NAN},
                                           RestCase{false, WhileOff::ColliderOff, NAN},
                                           RestCase{true, WhileOff::Bigger, -4.0f},
                                           RestCase{false, WhileOff::Bigger, -4.0f},
                                           RestCase{true, WhileOff::IgnoredLayer, NAN},
                                           RestCase{false, WhileOff::IgnoredLayer, NAN},
                                           RestCase{true, WhileOff::UnderThePool, -4.25f},
                                           RestCase{false, WhileOff::UnderThePool, -4.25f}));

// A pool switches a copy on where it rested and its preparation places it afterwards: the
// copy enters the world only where it was placed, and one put back before the next step
// leaves no trace.
TEST_F(Bodies, CopyTakenThenPlacedEntersTheWorldWhereItWasPlacedOnly) {
  Wall("Floor", {0, -5}, {20, 1});
  // A trigger around the very spot where the coin is parked: should the coin enter the world there
  // even briefly, the recorder would note it.
  GameObject* rest = Wall("Rest", {0, 8}, {2, 2}, true);
  Record(rest);
  GameObject* coin = Ball("Coin", {0, 8});
  auto* rb = coin->GetComponent<Rigidbody2D>();
  coin->SetActive(false);
  Frames(2);
  // Drops whatever was recorded during the set-up, so that the lines that follow come from the
  // coin being taken.
  contacts.lines.clear();

  coin->SetActive(true);  // taken and given back at once
  // No step lies between on and off, so the world has nothing to report.
  coin->SetActive(false);
  Frames(2);
  EXPECT_TRUE(contacts.lines.empty());

  coin->SetActive(true);
  EXPECT_TRUE(rb->IsSimulated());
  coin->GetTransform()->SetPosition({4, 0, 0});
  // The body already answers with its new place before a step has run; the query below finds the
  // coin there too.
  EXPECT_EQ(rb->Position(), (Vector2{4, 0}));
  rb->AddForce({0, 1}, ForceMode2D::Impulse);
  EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), coin->GetComponent<Collider2D>());
  Frames(180);
  // googletest evaluates the message only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(contacts.lines.empty()) << contacts.lines.front();
  EXPECT_NEAR(Pos(coin).x, 4.0f, 1e-3f);
  EXPECT_NEAR(Pos(coin).y, -4.5f + 0.25f, 0.02f);
}

TEST_F(Bodies, PoolingInsideAContactHandlerIsAppliedAfterTheDispatch) {
  GameObject* zone = Wall("Shooter", {0, 0}, {2, 2}, true);
  GameObject* coin = Ball("Coin", {0, 3});
  Recorder* coinRec = Record(coin);
  Record(zone);
  // Collected: back to the pool, and taken again at once for a new throw.
  coinRec->onTrigger = [coin](Collider2D&) {
    // Runs while contacts are being reported. Off, moved, on and thrown again all happen in this
    // one call, and the world has to take them up afterwards as a fresh start.
    coin->SetActive(false);
    EXPECT_TRUE(PhysicsWorld::Get().IsDispatching());
    // Well to the side of the zone, so the new throw cannot set off the trigger a second time.
    coin->GetTransform()->SetPosition({10, 3, 0});
    coin->SetActive(true);
    coin->GetComponent<Rigidbody2D>()->AddForce({0, 2}, ForceMode2D::Impulse);
  };
  // Stops in the frame of the first trigger; the limit of 120 frames ends the loop if it never
  // comes.
  for (int i = 0; i < 120 && contacts.Count("Coin<-Shooter:TriggerEnter") == 0; ++i) Frames(1);
  ASSERT_EQ(contacts.Count("Coin<-Shooter:TriggerEnter"), 1);
  Frames(1);
  auto* rb = coin->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(Pos(coin).x, 10.0f, 1e-4f);
  // Thrown up from rest, not carrying the fall it had when it was collected.
  EXPECT_NEAR(rb->Velocity().y, 2.0f - 9.81f / 60.0f, 0.05f);
  Frames(30);
  // Still one enter: the contact broken inside the handler is not reported again later.
  EXPECT_EQ(contacts.Count("Coin<-Shooter:TriggerEnter"), 1);
}

TEST_F(Bodies, SwitchingTheBodyTypeMovesItsTriggersSoTheyStillMeetStaticColliders) {
  GameObject* wall = Wall("Wall", {0, 0}, {1, 1});
  GameObject* probe = Ball("Probe", {3, 0}, 0.2f, RigidbodyType2D::Dynamic, true);
  auto* rb = probe->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  Record(wall);
  Frames(1);
  // Box2D makes no contact between a kinematic and a static body, so a trigger on such a body
  // needs other treatment than on a dynamic one, and the switch has to carry over a collider that
  // is already built.
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->SetVelocity({-6, 0});
  // Goes 6 x 40 / 60 = 4 units, from x = 3 to -1. The two stop touching at -0.7, so both the enter
  // and the exit must have happened.
  Frames(40);
  EXPECT_EQ(contacts.Count("Wall<-Probe:TriggerEnter"), 1);
  EXPECT_EQ(contacts.Count("Wall<-Probe:TriggerExit"), 1);
}

TEST_F(Bodies, QueriesFindCollidersNearestFirstAndRespectMasksAndTriggers) {
  GameObject* back = Wall("Back", {0, 0}, {4, 4});
  // Further from the camera than the small box at z = -1; both contain (0.2, 0.2), so depth
  // decides which is found first.
  back->GetTransform()->SetPosition({0, 0, 5});
  GameObject* front = Wall("Front", {0, 0}, {1, 1}, true);
  front->GetTransform()->SetPosition({0, 0, -1});
  front->SetLayer(4);

  std::vector<Collider2D*> hits;
  ASSERT_EQ(Physics2D::OverlapPointAll({0.2f, 0.2f}, hits), 2);
  EXPECT_EQ(hits[0], front->GetComponent<Collider2D>());
  // The mask leaves out layer 4, where the front box is, so the one behind it is found.
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f}, ~(1u << 4)), back->GetComponent<Collider2D>());
  Physics2D::SetQueriesHitTriggers(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.2f}), back->GetComponent<Collider2D>());
  // Put back because this is a setting for all queries, and the front box has to be found again
  // below.
  Physics2D::SetQueriesHitTriggers(true);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 3}), nullptr);

  // A collider moved by code this frame is found where it is now.
  front->GetTransform()->SetPosition({10, 10, -1});
  EXPECT_EQ(Physics2D::OverlapPoint({10.2f, 10.2f}), front->GetComponent<Collider2D>());

  RaycastHit2D hit = Physics2D::Raycast({-10, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.Collider, back->GetComponent<Collider2D>());
  // The wall is 4 wide around 0, so the ray from x = -10 meets its left face at -2 after 8 units,
  // with the normal pointing back at it.
  EXPECT_NEAR(hit.Point.x, -2.0f, 1e-4f);
  EXPECT_NEAR(hit.Distance, 8.0f, 1e-3f);
  EXPECT_NEAR(hit.Normal.x, -1.0f, 1e-4f);
  // Two misses: a limit of 5 ends short of the wall 8 away, and a zero direction leads nowhere.
  EXPECT_FALSE(Physics2D::Raycast({-10, 0}, {1, 0}, 5.0f));
  EXPECT_FALSE(Physics2D::Raycast({-10, 0}, {0, 0}));
}

TEST_F(Bodies, ShapesTakeTheObjectsScaleAndOffsetButNotItsFlipRotations) {
  GameObject* coin = Make("Coin", {0, 0});
  auto* circle = coin->AddComponent<CircleCollider2D>();
  circle->SetRadius(0.5f);
  circle->SetOffset({1, 0});
  coin->GetTransform()->SetLocalScale({2, 1, 1});
  Frames(1);
  // The centre is at 1 x 2 = 2 and the radius 0.5 x 2 = 1, so the circle spans 1 to 3 and holds
  // 2.9.
  EXPECT_TRUE(circle->OverlapPoint({2.0f + 0.9f, 0}));  // centre at offset x scale, radius x max scale
  // Lies inside the unscaled circle, which would span 0.5 to 1.5, so this fails if the scale is
  // not applied.
  EXPECT_FALSE(circle->OverlapPoint({0.9f, 0}));

  coin->GetTransform()->SetLocalEulerAngles({0, 80, 0});  // a spinning coin keeps its circle
  Frames(1);
  EXPECT_TRUE(circle->OverlapPoint({2.0f + 0.9f, 0}));
  coin->GetTransform()->SetLocalScale({-2, 1, 1});  // mirrored
  Frames(1);
  // The negative scale mirrors the offset to -2, while the radius stays 1.
  EXPECT_TRUE(circle->OverlapPoint({-2.0f - 0.9f, 0}));
}

TEST_F(Bodies, ConcavePolygonIsSplitAndItsNotchStaysEmpty) {
  GameObject* go = Make("L", {0, 0});
  auto* poly = go->AddComponent<PolygonCollider2D>();
  // An L: the top-right quarter of a 2 x 2 square is missing. Clockwise on purpose.
  poly->SetPoints({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
  Frames(1);
  // The middles of the four quarters of the square: three are filled and the top right one is the
  // notch, which a convex hull around the points would cover in part.
  EXPECT_TRUE(poly->OverlapPoint({0.5f, 1.5f}));
  EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));
  EXPECT_TRUE(poly->OverlapPoint({0.5f, 0.5f}));
  EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));
  Rect b = poly->Bounds();
  EXPECT_NEAR(b.width, 2.0f, 0.05f);

  // Three points on a line. The shape that was there has to go too, and the log names the object.
  poly->SetPoints({{0, 0}, {1, 0}, {2, 0}});  // no area
  Frames(1);
  EXPECT_FALSE(poly->IsBuilt());
  EXPECT_TRUE(log.Contains("Physics2D: collider on 'L' is too small or degenerate"));
}

TEST_F(Bodies, MassMovesTheCentreButNotTheTotal) {
  GameObject* go = Make("Hammer", {0, 0});
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetMass(3.0f);
  // The collider sits 2 to the right of the body's origin, so the centre of mass goes there while
  // the mass stays the 3 that was set.
  go->AddComponent<BoxCollider2D>()->SetOffset({2, 0});
  Frames(1);
  EXPECT_NEAR(rb->WorldCenterOfMass().x, 2.0f, 1e-3f);
  rb->SetGravityScale(0.0f);
  // Clears the speed gained in the first frame, when gravity was still on.
  rb->SetVelocity({0, 0});
  rb->AddForce({3, 0}, ForceMode2D::Impulse);
  // 3 / 3 = 1: the impulse is divided by the set mass, not by one worked out from the shape.
  EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);
}

TEST_F(Bodies, FreezeRotationKeepsABoxUprightWhenHitOffCentre) {
  GameObject* go = Make("Box", {0, 0});
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetFreezeRotation(true);
  go->AddComponent<BoxCollider2D>();
  Frames(1);
  // An upward push at the right edge would set a free box spinning; here all of it has to go into
  // upward speed.
  rb->AddForceAtPosition({0, 5}, {0.5f, 0}, ForceMode2D::Impulse);
  Frames(30);
  // Compared exactly, because with the rotation frozen the angle must not change even slightly.
  EXPECT_EQ(go->GetTransform()->EulerAngles().z, 0.0f);
  EXPECT_GT(Pos(go).y, 1.0f);
}

TEST_F(Bodies, TemplatesLoadTheirFieldsAndRejectBadOnes) {
  Json good = Json::parse(R"({"name": "Coin", "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 0.5, "gravityScale": 0},
      {"type": "CircleCollider2D", "radius": 0.2, "isTrigger": true, "bounciness": 0.5}]})");
  // The file name is passed along for error messages; the JSON itself comes from the string.
  auto tree = BuildObjectTree(good, "coin.json");
  auto* rb = tree->GetComponent<Rigidbody2D>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Kinematic);
  EXPECT_FLOAT_EQ(rb->Mass(), 0.5f);
  EXPECT_FLOAT_EQ(tree->GetComponent<CircleCollider2D>()->Radius(), 0.2f);
  // Asking for the base type finds the circle collider, so code need not know which shape an
  // object has.
  EXPECT_TRUE(tree->GetComponent<Collider2D>()->IsTrigger());

  // The loaded tree serves as a template outside the scene. Its copy has a built collider at once,
  // without waiting for a step.
  GameObject* copy = Instantiate(*tree);
  EXPECT_EQ(copy->GetComponent<Rigidbody2D>()->BodyType(), RigidbodyType2D::Kinematic);
  EXPECT_TRUE(copy->GetComponent<Collider2D>()->IsBuilt());

  Json bad = Json::parse(R"({"name": "Coin", "components": [{"type": "Rigidbody2D", "mass": 0}]})");
  try {
    (void)BuildObjectTree(bad, "coin.json");
    FAIL() << "a zero mass must not load";
  } catch (const LoadError& e) {
    // The message must name both the file and the field, so that whoever edits the template can
    // find the mistake.
    EXPECT_NE(std::string(e.what()).find("coin.json"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("mass"), std::string::npos);
  }
}

TEST_F(Bodies, DestroyingABodyRehomesTheCollidersThatStay) {
  GameObject* parent = Make("Parent", {0, 0});
  parent->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* child = Make("Child", {0, 0});
  child->GetTransform()->SetParent(parent->GetTransform());
  // The child has no body of its own, so this collider belongs to the parent's body until that is
  // destroyed.
  auto* c = child->AddComponent<BoxCollider2D>();
  Frames(1);
  ASSERT_EQ(c->AttachedRigidbody(), parent->GetComponent<Rigidbody2D>());
  Destroy(parent->GetComponent<Rigidbody2D>());
  Frames(1);
  // The collider outlives the body it was attached to: it goes on without one, still built and
  // still found at its place.
  EXPECT_EQ(c->AttachedRigidbody(), nullptr);
  EXPECT_TRUE(c->IsBuilt());
  EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}), c);
}

}  // namespace
}  // namespace physics_test
