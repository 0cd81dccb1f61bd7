// Input: frame state fed by the host, routing of presses (raycasters first, then the 2D
// colliders under the pointer), single-touch mode, the space bar tap, focus loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

// A canvas-like raycaster covering a screen rectangle.
class FakeRaycaster final : public IPointerRaycaster {
 public:
  // The log is held by reference and shared with the tap targets, so one list shows the order in
  // which everything was reached.
  FakeRaycaster(std::string name, int priority, Rect area, std::vector<std::string>& log)
      : name(std::move(name)), priority(priority), area(area), log(log) {}
  int Priority() const override { return priority; }
  bool IsEnabled() const override { return enabled; }
  // Returning true claims the press, and the release then comes to OnPointerUp; returning false
  // passes the press on to whatever is next.
  bool Raycast(Vector2 screenPos, PointerEvent&) override {
    if (!area.Contains(screenPos)) return false;
    log.push_back(name + ":down");
    return true;
  }
  void OnPointerUp(const PointerEvent&) override { log.push_back(name + ":up"); }
  // Public so that a test can switch the raycaster off without removing it.
  bool enabled = true;

 private:
  std::string name;
  int priority;
  Rect area;
  std::vector<std::string>& log;
};

// Records each pointer event as "object:event" and keeps the latest one, so tests can check the
// order of events as well as their contents.
class TapTarget final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  PINATA_TYPE(TapTarget)
 public:
  // Has to be set right after AddComponent: Note writes through it without a null check.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
  void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
  // A copy of the last event, read by tests for its Collider, WorldPosition and Canceled.
  PointerEvent last;

 private:
  void Note(const char* what, const PointerEvent& e) {
    last = e;
    log->push_back(GetGameObject()->Name() + ":" + what);
  }
};

class InputTest : public pinata_testing::RuntimeTest {
 protected:
  InputTest() {
    RegisterPhysicsTypes();
    // 100 pixels per world unit, origin at the bottom-left corner.
    in().SetScreenToWorld([](Vector2 p) { return p / 100.0f; });
  }
  InputSystem& in() { return InputSystem::Get(); }
  // Makes a box collider centred on a world position. With handler false it is a bare collider
  // that can be hit but has nothing to receive the event.
  GameObject* Box(const std::string& name, Vector2 worldCentre, Vector2 size, bool handler) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition({worldCentre.x, worldCentre.y, 0});
    go->AddComponent<BoxCollider2D>()->SetSize(size);
    if (handler) go->AddComponent<TapTarget>()->log = &log;
    return go;
  }
  // Hides the runtime fixture's own log, which holds engine messages; in these tests the name
  // means the list of pointer events.
  std::vector<std::string> log;
};

TEST_F(InputTest, ButtonStateFollowsTheFedEventsFrameByFrame) {
  in().FeedMouseButton(1, true, {10, 20});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::MousePosition(), (Vector3{10, 20, 0}));
  // With nothing new fed, Down ends after its one frame while the button itself stays held.
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  // Up, down and up again inside one frame: both edges must be reported although the button ends
  // up released, so a quick tap is not lost.
  in().FeedMouseButton(1, false, {12, 20});
  in().FeedMouseButton(1, true, {12, 20});
  in().FeedMouseButton(1, false, {12, 20});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
  in().FeedKey(KeyCode::Escape, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(InputTest, TheTopmostEnabledRaycasterTakesThePressAndItsRelease) {
  Box("Zone", {2.5f, 2.5f}, {5, 5}, true);
  // Three targets lie under (50, 50): Menu with priority 10, Hud with priority 1 and, at world
  // (0.5, 0.5), the Zone collider. Just one of them may take the press.
  FakeRaycaster menu("Menu", 10, {0, 0, 500, 500}, log);
  FakeRaycaster hud("Hud", 1, {0, 0, 100, 100}, log);
  in().AddRaycaster(&hud);
  in().AddRaycaster(&menu);

  in().Tap({50, 50});  // under both: the higher priority wins
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Menu:down", "Menu:up"}));

  log.clear();
  menu.enabled = false;  // a canvas switched off to let the game through
  in().Tap({50, 50});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Hud:down", "Hud:up"}));

  log.clear();
  // World (3, 3): outside the hud's 100 x 100 pixels but inside Zone, which spans 0 to 5. Only
  // colliders get a click event as well; the raycasters here log down and up.
  in().Tap({300, 300});  // outside the hud: to the collider
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:down", "Zone:up", "Zone:click"}));
  // The counters run over the whole test: three presses, two of them taken by Menu and Hud and one
  // by Zone.
  EXPECT_EQ(in().Stats().presses, 3);
  EXPECT_EQ(in().Stats().toRaycasters, 2);
  EXPECT_EQ(in().Stats().toColliders, 1);

  // The input system was given pointers to two locals, so they are taken out before those go out
  // of scope.
  in().RemoveRaycaster(&hud);
  in().RemoveRaycaster(&menu);
}

TEST_F(InputTest, CollidersWithoutHandlersDoNotBlockTheTapZoneBehindThem) {
  GameObject* zone = Box("TapZone", {2.5f, 2.5f}, {5, 5}, true);
  zone->GetTransform()->SetPosition({2.5f, 2.5f, 1});
  GameObject* coin = Box("Coin", {2, 2}, {0.5f, 0.5f}, false);
  coin->GetTransform()->SetPosition({2, 2, -1});  // nearer the camera
  // World (2, 2) lies inside both boxes and the coin is nearer, but it has no handler in itself or
  // above it, so the search goes on to the zone.
  in().Tap({200, 200});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"TapZone:down", "TapZone:up", "TapZone:click"}));
  // The event names the collider that was hit for this handler, not the coin passed over on the
  // way.
  EXPECT_EQ(zone->GetComponent<TapTarget>()->last.Collider, zone->GetComponent<Collider2D>());
  EXPECT_NEAR(zone->GetComponent<TapTarget>()->last.WorldPosition.x, 2.0f, 1e-5f);
}

TEST_F(InputTest, APressGoesToTheNearestHandlerUpTheHierarchyAndClicksOnlyWhenReleasedOverIt) {
  // The handler sits on a parent without a collider and the collider on a child without a handler,
  // so the press has to climb from Hitbox to Shooter.
  GameObject* shooter = GameObject::Create("Shooter");
  shooter->AddComponent<TapTarget>()->log = &log;
  GameObject* child = Box("Hitbox", {1, 1}, {1, 1}, false);
  child->GetTransform()->SetParent(shooter->GetTransform());

  in().FeedMouseButton(0, true, {100, 100});
  Step();
  in().FeedMouseMove({400, 400});
  // World (4, 4) is far outside the 1 x 1 hitbox around (1, 1). The object that got the down still
  // gets its up, but no click.
  in().FeedMouseButton(0, false, {400, 400});  // released elsewhere
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Shooter:down", "Shooter:up"}));
}

TEST_F(InputTest, TheColliderLayerMaskHidesLayers) {
  GameObject* zone = Box("Zone", {1, 1}, {2, 2}, true);
  zone->SetLayer(6);
  // All layers except 6, the one the zone was just put on. The tap hits the middle of the box and
  // still reaches nothing.
  in().SetColliderLayerMask(~(1u << 6));
  in().Tap({100, 100});
  Step();
  EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, SingleTouchModeIgnoresLaterFingersUntilTheFirstLifts) {
  Box("Zone", {2.5f, 2.5f}, {5, 5}, true);
  Input::SetMultiTouchEnabled(false);
  // Both fingers land in the same frame, so what decides is the order of feeding, not the frame.
  in().FeedTouch(3, TouchPhase::Began, {100, 100});
  in().FeedTouch(4, TouchPhase::Began, {200, 200});
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).FingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first finger is the mouse
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:down"}));

  in().FeedTouch(4, TouchPhase::Ended, {200, 200});  // never counted: no up either
  in().FeedTouch(3, TouchPhase::Moved, {110, 100});
  Step();
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
  // The move from x = 100 to 110 since the previous frame.
  EXPECT_EQ(Input::GetTouch(0).DeltaPosition, (Vector2{10, 0}));
  in().FeedTouch(3, TouchPhase::Ended, {110, 100});
  Step();
  EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // A lifted finger is still listed for one frame with phase Ended, then disappears.
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  // The ignored finger left no trace: one down, one up and one click in all.
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:down", "Zone:up", "Zone:click"}));
}

TEST_F(InputTest, MultiTouchCountsEveryFingerAndRoutesEachPress) {
  Box("Zone", {2.5f, 2.5f}, {5, 5}, true);
  // Relies on multi-touch being on when a test begins; the single-touch test switches it off, so
  // that setting must not carry over.
  in().FeedTouch(0, TouchPhase::Began, {100, 100});
  in().FeedTouch(1, TouchPhase::Began, {200, 200});
  Step();
  EXPECT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:down", "Zone:down"}));
}

TEST_F(InputTest, TheSpaceBarTapsTheMiddleOfTheScreen) {
  RenderSystem::Get().SetOutputSize(400, 600);
  Box("Centre", {2, 3}, {0.5f, 0.5f}, true);
  // The middle of 400 x 600 is pixel (200, 300), which is world (2, 3), the centre of the box. The
  // tap is routed like a press but does not count as a mouse button.
  in().TapSpace();
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(log, (std::vector<std::string>{"Centre:down", "Centre:up", "Centre:click"}));
}

TEST_F(InputTest, WithoutAConverterPressesGoThroughTheMainCamera) {
  // Removes the fixture's converter, so the position has to go through the camera tagged
  // MainCamera.
  in().SetScreenToWorld(nullptr);
  RenderSystem::Get().SetOutputSize(540, 960);
  GameObject* cam = GameObject::Create("Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();  // at the origin, orthographic size 5
  Box("Zone", {0, 0}, {1, 1}, true);
  in().Tap({270, 480});  // the middle of the screen is the camera's centre
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:down", "Zone:up", "Zone:click"}));
}

TEST_F(InputTest, LosingFocusReleasesEverythingHeld) {
  GameObject* zone = Box("Zone", {2.5f, 2.5f}, {5, 5}, true);
  in().FeedMouseButton(0, true, {100, 100});
  in().FeedKey(KeyCode::A, true);
  Step();
  // Drops the button and the key without their own release events. The next Step reports both as
  // released.
  in().ReleaseAll();
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:down", "Zone:up"}));  // no click
  // The pointer is still over the zone, so a normal release would have clicked; the Canceled mark
  // lets a handler tell the two apart.
  EXPECT_TRUE(zone->GetComponent<TapTarget>()->last.Canceled);
}

TEST_F(InputTest, AHandlerThatDeactivatesItselfOnTheDownGetsNoUp) {
  GameObject* zone = Box("Zone", {2.5f, 2.5f}, {5, 5}, true);
  in().FeedMouseButton(0, true, {100, 100});
  Step();
  // The press belongs to this object, but it is inactive by the time the release is routed, so the
  // up is dropped and not given to something else.
  zone->SetActive(false);
  in().FeedMouseButton(0, false, {100, 100});
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Zone:down"}));
}

}  // namespace
