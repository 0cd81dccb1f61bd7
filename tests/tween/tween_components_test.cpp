/*
 * Checks what the concrete tweens write to sprites, transforms and cameras, and how they find
 * their target. A test sets the begin and end values, then either samples one factor directly or
 * plays the tween and steps the fixture's runtime. With a duration of one second, a half-second
 * frame moves the factor by 0.5. Landing exactly on factor 1 does not end a run: one more frame
 * finishes it and disables the tween, which is why tests that check the end step one frame longer
 * than the duration.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/fields.h"
#include "engine/core/prefab.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "testing/runtime_fixture.h"
#include "tween/register.h"
#include "tween/tween_camera.h"
#include "tween/tween_color.h"
#include "tween/tween_position.h"
#include "tween/tween_rotation.h"
#include "tween/tween_scale.h"
#include "tween/tween_transform.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using namespace tween;

// Compares channel by channel, so a failure names the channel that is off; the tolerance absorbs
// float interpolation error.
void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
  EXPECT_NEAR(got.a, want.a, 1e-5f);
}

void ExpectVector(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// A component of the game's own that a colour tween can fade.
class Glow : public engine::Behaviour, public ITweenColor {
  PINATA_TYPE(Glow)
 public:
  [[nodiscard]] Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  // Four different values, none of them a common default, so a test can tell an untouched glow
  // from one that was written to.
  Color color{0.2f, 0.4f, 0.6f, 1.0f};
};

// Rises to 1.1 at 0.7, settles at 1: an ease-out that overshoots.
engine::AnimationCurve Overshoot() { return engine::AnimationCurve{{0, 0, 0, 3}, {0.7f, 1.1f, 0, 0}, {1, 1, 0, 0}}; }

class TweenComponentsTest : public pinata_testing::RuntimeTest {};

// Both end colours are white while the sprite is red. With the mask open for alpha alone, their
// red, green and blue must not reach the sprite, and only alpha runs from 0 through 0.5 to 1.
TEST_F(TweenComponentsTest, AlphaMaskFadesAlphaAndKeepsTheSpritesRed) {
  GameObject* go = GameObject::Create("Face");
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  sprite->SetColor({1, 0, 0, 1});
  auto* t = go->AddComponent<TweenColor>();
  t->useChanelMask = {false, false, false, true};
  t->beginColor = {1, 1, 1, 0};
  t->endColor = {1, 1, 1, 1};
  EXPECT_TRUE(t->IsOnlyAlphaTween());
  t->Play(true);
  Step(0.5f);
  ExpectColor(sprite->GetColor(), {1, 0, 0, 0.5f});
  Step(0.5f);
  ExpectColor(sprite->GetColor(), {1, 0, 0, 1});
}

// One alpha value and whether the component that draws should still be enabled after it is
// written.
struct SwitchCase {
  const char* name;
  bool text;  // else a sprite
  float alpha;
  bool shown;
};

class RendererSwitchTest : public TweenComponentsTest, public ::testing::WithParamInterface<SwitchCase> {};

// The colour is written directly, without playing the tween, so the switching flag is set by hand
// here. Writing full alpha afterwards must enable the component again, otherwise a faded object
// could not come back.
TEST_P(RendererSwitchTest, NearlyTransparentTargetsAreSwitchedOff) {
  const SwitchCase& c = GetParam();
  GameObject* go = GameObject::Create("Faded");
  // The casts give both branches one common type, which the conditional operator needs.
  engine::Behaviour* drawn = c.text ? static_cast<engine::Behaviour*>(go->AddComponent<engine::ui::Text>())
                                    : static_cast<engine::Behaviour*>(go->AddComponent<engine::SpriteRenderer>());
  auto* t = go->AddComponent<TweenColor>();
  t->needHandleMeshRenderer = true;
  t->SetCurrentColor({1, 1, 1, c.alpha});
  EXPECT_EQ(drawn->Enabled(), c.shown);
  t->SetCurrentColor({1, 1, 1, 1});
  EXPECT_TRUE(drawn->Enabled());
}

// The limit itself counts as transparent: alpha 0.01 switches the component off and 0.011 leaves
// it on, for sprites and texts alike. The last argument names each case, and googletest requires
// those names to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, RendererSwitchTest,
                         ::testing::Values(SwitchCase{"SpriteAtOneHundredth", false, 0.01f, false},
                                           SwitchCase{"SpriteJustAbove", false, 0.011f, true},
                                           SwitchCase{"TextAtOneHundredth", true, 0.01f, false},
                                           SwitchCase{"TextJustAbove", true, 0.011f, true}),
                         [](const ::testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

// Half-second frames take the factor to 0.5 and then 1, and the third frame finishes the run. The
// tween sets up the switching itself here, in contrast to the parameterized test above.
TEST_F(TweenComponentsTest, RunningColourTweenSwitchesItsSpriteOffAtTheEndOfAFadeOut) {
  GameObject* go = GameObject::Create("Face");
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  TweenColor* t = TweenColor::SetColor(go, {1, 1, 1, 0}, 1.0f);  // start() decides the switching
  StepFrames(3, 0.5f);
  EXPECT_FALSE(t->IsRun());
  EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.0f);
  EXPECT_FALSE(sprite->Enabled());
}

// With an image and a glow on one object the image is chosen, and the glow must keep its initial
// colour. Setting another object as target repeats the search there, so reads and writes then go
// to that object's glow.
TEST_F(TweenComponentsTest, FirstPresentKindTakesTheColour) {
  GameObject* go = GameObject::Create("Both");
  auto* image = go->AddComponent<engine::ui::Image>();
  auto* glow = go->AddComponent<Glow>();
  auto* t = go->AddComponent<TweenColor>();
  t->SetCurrentColor({0, 1, 0, 1});
  ExpectColor(image->GetColor(), {0, 1, 0, 1});
  ExpectColor(glow->color, {0.2f, 0.4f, 0.6f, 1.0f});

  GameObject* other = GameObject::Create("GlowOnly");
  auto* onlyGlow = other->AddComponent<Glow>();
  t->SetTarget(other);
  EXPECT_EQ(t->TargetName(), "GlowOnly");
  ExpectColor(t->CurrentColor(), onlyGlow->color);
  t->SetCurrentColor({1, 1, 1, 0});
  ExpectColor(onlyGlow->color, {1, 1, 1, 0});
}

// A missing target is no error: reading falls back to black, and writing still calls the change
// callback although no component receives the colour.
TEST_F(TweenComponentsTest, ColourTweenWithoutTargetReadsBlackAndStillReports) {
  GameObject* go = GameObject::Create("Nothing");
  auto* t = go->AddComponent<TweenColor>();
  int changed = 0;
  t->OnColorChanged = [&] { ++changed; };
  EXPECT_FALSE(t->IsReferenceSetUp());
  ExpectColor(t->CurrentColor(), Color::Black());
  t->SetCurrentColor({1, 1, 1, 1});
  EXPECT_EQ(changed, 1);
}

// The sampled 0.7 is exactly the curve's key of 1.1. The scale goes past its end, 1 + 1.1 * (2 -
// 1) = 2.1, while the colour stays at 1 in each channel.
TEST_F(TweenComponentsTest, OvershootingCurveScalesPastTheEndButColourStopsAtIt) {
  GameObject* go = GameObject::Create("Bouncy");
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  auto* scale = go->AddComponent<TweenScale>();
  scale->beginScale = {1, 1, 1};
  scale->endScale = {2, 2, 2};
  scale->animationCurve = Overshoot();
  // Assigning a curve is not enough; it has no effect on the samples until it is switched on.
  scale->SwitchOnCurve();
  auto* colour = go->AddComponent<TweenColor>();
  colour->beginColor = {0, 0, 0, 1};
  colour->endColor = {1, 1, 1, 1};
  colour->animationCurve = Overshoot();
  colour->SwitchOnCurve();

  scale->Sample(0.7f, false);
  colour->Sample(0.7f, false);
  ExpectVector(go->GetTransform()->LocalScale(), {2.1f, 2.1f, 2.1f});
  ExpectColor(sprite->GetColor(), {1, 1, 1, 1});
}

// The second call reuses the same component and begins at the current 1.5, not at the original 1.
// Halfway to 0 is therefore 0.75, where a restart from 1 would give 0.5.
TEST_F(TweenComponentsTest, SetScaleOnARunningTweenRestartsFromTheScaleReached) {
  GameObject* go = GameObject::Create("Coin");
  TweenScale* first = TweenScale::SetScale(go, {2, 2, 2}, 1.0f);
  Step(0.5f);
  ExpectVector(go->GetTransform()->LocalScale(), {1.5f, 1.5f, 1.5f});
  TweenScale* second = TweenScale::SetScale(go, {0, 0, 0}, 1.0f);
  EXPECT_EQ(first, second);
  Step(0.5f);
  ExpectVector(go->GetTransform()->LocalScale(), {0.75f, 0.75f, 0.75f});
  StepFrames(2, 0.5f);
  ExpectVector(go->GetTransform()->LocalScale(), {0, 0, 0});
  EXPECT_FALSE(second->IsRun());
}

// The start is read from the transform at the call, so the midpoint between (1, 0, 0) and (3, 4,
// 0) is (2, 2, 0). The finish callback is added after the tween has been set going and must still
// be called exactly once.
TEST_F(TweenComponentsTest, SetPositionMovesFromWhereTheObjectIs) {
  GameObject* go = GameObject::Create("Pinata");
  go->GetTransform()->SetLocalPosition({1, 0, 0});
  int arrived = 0;
  TweenPosition::SetPosition(go, {3, 4, 0}, 1.0f)->AddOnFinishedDelegate([&](ITweener&) { ++arrived; });
  Step(0.5f);
  ExpectVector(go->GetTransform()->LocalPosition(), {2, 2, 0});
  StepFrames(2, 0.5f);
  ExpectVector(go->GetTransform()->LocalPosition(), {3, 4, 0});
  EXPECT_EQ(arrived, 1);
}

// Halfway from 350 to 10 is (350 + 10) / 2 = 180. The short way round through 0 is not taken.
TEST_F(TweenComponentsTest, RotationInterpolatesAnglesAsNumbers) {
  GameObject* go = GameObject::Create("Arrow");
  go->GetTransform()->SetLocalEulerAngles({0, 0, 350});
  TweenRotation* t = TweenRotation::SetRatation(go, {0, 0, 10}, 1.0f);
  t->Sample(0.5f, false);
  ExpectVector(t->CurrentRotation(), {0, 0, 180});
}

// The card keeps its own depth of 5 although the slot lies at 9, while x, y and the rotation go
// all the way.
TEST_F(TweenComponentsTest, SetTransformArrivesExactlyAndCanKeepItsDepth) {
  GameObject* slot = GameObject::Create("Slot");
  slot->GetTransform()->SetPosition({4, 2, 9});
  slot->GetTransform()->SetEulerAngles({0, 0, 90});
  GameObject* card = GameObject::Create("Card");
  card->GetTransform()->SetPosition({0, 0, 5});
  TweenTransform* t = TweenTransform::SetTransform(card, slot->GetTransform(), 1.0f);
  t->ignoreZ = true;
  Step(0.5f);
  ExpectVector(card->GetTransform()->Position(), {2, 1, 5});
  EXPECT_NEAR(card->GetTransform()->EulerAngles().z, 45.0f, 1e-4f);
  Step(0.5f);  // factor 1: the rest of the way
  ExpectVector(card->GetTransform()->Position(), {4, 2, 5});
  EXPECT_NEAR(card->GetTransform()->EulerAngles().z, 90.0f, 1e-4f);
}

// A quarter of the way from 5 to 3 is 5 - 0.25 * 2 = 4.5. The end size may be smaller than the
// begin size.
TEST_F(TweenComponentsTest, CameraSizeFollowsTheFactorAndNoCameraIsNoTarget) {
  GameObject* go = GameObject::Create("Camera");
  auto* camera = go->AddComponent<engine::Camera>();
  auto* t = go->AddComponent<TweenCameraSize>();
  t->beginSize = 5;
  t->endSize = 3;
  t->Sample(0.25f, false);
  EXPECT_FLOAT_EQ(camera->OrthographicSize(), 4.5f);

  GameObject* bare = GameObject::Create("NoCamera");
  auto* orphan = bare->AddComponent<TweenCameraSize>();
  EXPECT_EQ(orphan->TargetCamera(), nullptr);
  orphan->Sample(1.0f, true);  // writes nothing, and does not fail
}

void ExpectRect(engine::Rect got, engine::Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.width, want.width, 1e-5f);
  EXPECT_NEAR(got.height, want.height, 1e-5f);
}

// The viewport keeps its full width and is centred vertically: height 0.5 leaves 0.5 over, half of
// it below, so y is 0.25.
TEST_F(TweenComponentsTest, CameraHeightCentresABandOfTheInterpolatedHeight) {
  GameObject* go = GameObject::Create("Camera");
  auto* camera = go->AddComponent<engine::Camera>();
  auto* t = go->AddComponent<TweenCameraHeight>();
  t->beginHeight = 1;
  t->endHeight = 0;
  t->Sample(0.5f, false);
  ExpectRect(camera->Rect(), {0, 0.25f, 1, 0.5f});

  GameObject* bare = GameObject::Create("NoCamera");
  auto* orphan = bare->AddComponent<TweenCameraHeight>();
  EXPECT_EQ(orphan->TargetCamera(), nullptr);
  orphan->Sample(1.0f, true);  // writes nothing, and does not fail
}

// After one of two seconds the height is 0.75 and y is (1 - 0.75) / 2 = 0.125. The next frame
// reaches factor 1, and the one after it ends the run.
TEST_F(TweenComponentsTest, CameraHeightRunsOverItsDurationAndStops) {
  GameObject* go = GameObject::Create("Camera");
  auto* camera = go->AddComponent<engine::Camera>();
  auto* t = go->AddComponent<TweenCameraHeight>();
  t->beginHeight = 1;
  t->endHeight = 0.5f;
  t->duration = 2;
  t->Play(true);
  Step(1.0f);
  ExpectRect(camera->Rect(), {0, 0.125f, 1, 0.75f});
  StepFrames(2, 1.0f);
  ExpectRect(camera->Rect(), {0, 0.25f, 1, 0.5f});
  EXPECT_FALSE(t->IsRun());
}

// The types are registered before the template is built, because its JSON names the component by
// type. The path "Body" must lead to the child of the copy, so that playing the copy's tween
// leaves the template alone. A quarter second of a half-second tween is factor 0.5, giving 1.5 in
// x and y; z is 1 at both ends.
TEST_F(TweenComponentsTest, TemplateTweensLoadByNameAndTargetTheirCopies) {
  RegisterTweenTypes();
  auto tmpl = engine::BuildObjectTree(engine::Json::parse(R"({"name": "Coin", "children": [{"name": "Body"}],
      "components": [{"type": "TweenScale", "style": "PingPong", "duration": 0.5, "beginScale": [1, 1, 1],
                      "endScale": [2, 2, 1], "targetTransform": {"path": "Body"}}]})"),
                                      "coin.json");
  GameObject* copy = engine::Instantiate(*tmpl);
  engine::Transform* body = copy->GetTransform()->Find("Body");
  auto* t = copy->GetComponent<TweenScale>();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->IsRun());
  EXPECT_EQ(t->style, Style::PingPong);
  EXPECT_EQ(t->TargetTransform(), body);
  t->Play(true);
  Step(0.25f);
  ExpectVector(body->LocalScale(), {1.5f, 1.5f, 1});
}

// The hex alpha 80 is 128, so about 0.502 after division by 255. In the second object a number
// stands where a boolean belongs, and loading must throw instead of converting it.
TEST_F(TweenComponentsTest, ColourMaskLoadsFromJsonAndRejectsBadShapes) {
  GameObject* go = GameObject::Create("Loaded");
  auto* t = go->AddComponent<TweenColor>();
  engine::Json good = engine::Json::parse(R"({"useChanelMask": [false, false, false, true], "endColor": "#ff000080"})");
  engine::FieldVisitor reader(engine::FieldVisitor::Mode::Read, good, nullptr, "face.json");
  t->Fields(reader);
  EXPECT_TRUE(t->IsOnlyAlphaTween());
  EXPECT_NEAR(t->endColor.a, 128.0f / 255.0f, 1e-3f);

  engine::Json bad = engine::Json::parse(R"({"useChanelMask": [true, 1, true, true]})");
  engine::FieldVisitor badReader(engine::FieldVisitor::Mode::Read, bad, nullptr, "face.json");
  EXPECT_THROW(t->Fields(badReader), engine::LoadError);
}

}  // namespace
