/*
 * Runs ParticleSystem components through whole frames of the fixture's runtime and checks how many
 * particles live, where they are, what colour they have and what reaches the renderer. A typical
 * test takes a quiet system from Make, sets the fields it needs, calls Play and then advances time
 * with Step. Particles appear during a step and not inside Play, so the expected counts depend on
 * that order. Two tests copy a system with Instantiate to check that its fields, and the particle
 * room worked out from them, carry over.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/render/render_system.h"
#include "render_fixture.h"

namespace {

using namespace engine;
using namespace render_testing;

class ParticleSystemTest : public RenderTest {
 protected:
  // Automatic play and steady emission are switched off, so a test that sets only BurstCount gets
  // exactly that many particles. A parent is attached before the component is added.
  ParticleSystem* Make(const char* name = "Effect", GameObject* parent = nullptr) {
    auto* go = GameObject::Create(name);
    if (parent) go->GetTransform()->SetParent(parent->GetTransform());
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->PlayOnAwake = false;
    ps->RateOverTime = 0.0f;
    return ps;
  }
};

TEST_F(ParticleSystemTest, BurstComesOutOnTheNextStepAndDiesAfterItsLifetime) {
  auto* ps = Make();
  ps->BurstCount = 20;
  // The cycle is as long as the first step, so that one step both emits the burst and ends play.
  // The next step leaves the particles at most 0.4 s old, under their 0.5 s life; the last takes
  // them past it.
  ps->Duration = 0.1f;
  ps->StartLifetime = 0.5f;
  ps->Play();
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_EQ(ps->ParticleCount(), 0);
  Step(0.1f);
  EXPECT_EQ(ps->ParticleCount(), 20);
  EXPECT_FALSE(ps->IsPlaying());  // the 0.1 s cycle is over, the particles live on
  EXPECT_TRUE(ps->IsAlive());
  Step(0.3f);
  EXPECT_EQ(ps->ParticleCount(), 20);
  Step(0.3f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, RateEmitsOverTheDurationOnly) {
  auto* ps = Make();
  ps->RateOverTime = 30.0f;
  ps->Duration = 1.0f;
  ps->StartLifetime = 10.0f;
  ps->Play();
  // 120 steps make 2 s, twice the duration, so emission that ran on would give about 60. 30 a
  // second for 1 s gives 30, with one particle of slack for rounding; the 10 s lifetime keeps
  // deaths out of the count.
  for (int i = 0; i < 120; ++i) Step(1.0f / 60.0f);
  EXPECT_NEAR(ps->ParticleCount(), 30, 1);
}

TEST_F(ParticleSystemTest, LoopingRepeatsTheBurstEachCycle) {
  auto* ps = Make();
  ps->Looping = true;
  ps->Duration = 0.5f;
  ps->BurstCount = 3;
  // Nothing dies within the test, so the count is the total emitted: three bursts of 3 make 9.
  ps->StartLifetime = 10.0f;
  ps->Play();
  for (int i = 0; i < 10; ++i) Step(0.1f);  // 1 s: the start and two more cycle starts
  EXPECT_EQ(ps->ParticleCount(), 9);
  ps->Stop();
  // Longer than a whole 0.5 s cycle, so a system still looping would have burst again.
  Step(0.6f);
  EXPECT_EQ(ps->ParticleCount(), 9);
  EXPECT_TRUE(ps->IsAlive());
  // Unlike the plain Stop above, this form removes the living particles too, and does so without
  // waiting for a step.
  ps->Stop(true, true);
  EXPECT_FALSE(ps->IsAlive());
}

// The room a system reads with its fields holds what play then has alive at once, replays
// included: a pooled effect played in a frame of play does not allocate.
TEST_F(ParticleSystemTest, TheRoomReadWithTheFieldsHoldsTheMostAliveAtOnce) {
  struct Case {
    bool looping;
    float duration, rate, life;
    int burst, max;
  };
  // The last case wants far more than its limit: 100 a second living 2 s is 200 even before the
  // bursts, against a maximum of 50. The one before it loops with a cycle of zero length.
  for (const Case& c : {Case{false, 0.1f, 0.0f, 0.3f, 5, 1000},  // the coin sparkle
                        Case{true, 0.25f, 0.0f, 1.0f, 4, 1000}, Case{false, 1.0f, 40.0f, 0.5f, 0, 1000},
                        Case{true, 0.0f, 0.0f, 0.2f, 2, 1000}, Case{true, 0.1f, 100.0f, 2.0f, 10, 50}}) {
    auto* source = Make();
    source->Looping = c.looping;
    source->Duration = c.duration;
    source->RateOverTime = c.rate;
    source->StartLifetime = c.life;
    source->BurstCount = c.burst;
    source->MaxParticles = c.max;
    // The source had its fields assigned in code; the copy receives them through Instantiate, and
    // it is the copy's capacity that is checked.
    GameObject* copy = Instantiate(*source->GetGameObject());
    auto* ps = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_LE(ps->MostAlive(), c.max);
    EXPECT_GE(static_cast<int>(ps->Particles().capacity()), ps->MostAlive());
    int most = 0;
    for (int play = 0; play < 3; ++play) {  // played again as soon as it stops, as a pool may
      ps->Play();
      // A system that does not loop is replayed while its earlier particles still live. In the
      // first case bursts of 5 start roughly 0.1 s apart and live 0.3 s, so three plays can
      // overlap to 15 alive.
      for (int i = 0; i < 120 && (c.looping || ps->IsPlaying()); ++i) {
        Step(1.0f / 60.0f);
        most = std::max(most, ps->ParticleCount());
      }
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, ps->MostAlive()) << "looping " << c.looping << ", duration " << c.duration << ", rate " << c.rate;
  }
}

TEST_F(ParticleSystemTest, ColourBlendsOverLifetime) {
  auto* ps = Make();
  ps->BurstCount = 1;
  ps->StartLifetime = 1.0f;
  ps->StartColor = Color{1, 1, 1, 1};
  ps->ColorOverLifetime = true;
  ps->ColorOverLifetimeStart = Color{1, 0, 0, 1};
  ps->ColorOverLifetimeEnd = Color{0, 0, 1, 0};
  ps->Play();
  // A step of no length emits the particle without ageing it, so the next step puts it at exactly
  // half of its 1 s life. Red then goes from 1 to 0.5, blue from 0 to 0.5 and alpha from 1 to 0.5.
  Step(0.0f);  // emits
  Step(0.5f);
  ASSERT_EQ(ps->ParticleCount(), 1);
  Color c = ps->CurrentColor(ps->Particles()[0]);
  EXPECT_NEAR(c.r, 0.5f, 1e-4f);
  EXPECT_NEAR(c.b, 0.5f, 1e-4f);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, GravityAndSpeedMoveParticlesInTheWorld) {
  auto* ps = Make();
  ps->GetTransform()->SetPosition({2, 3, 0});
  ps->BurstCount = 1;
  ps->StartSpeed = 1.0f;
  ps->ShapeAngle = 0.0f;  // straight up the object's up axis
  ps->GravityModifier = 1.0f;
  ps->StartLifetime = 5.0f;
  ps->Play();
  Step(0.0f);
  Step(0.5f);
  const auto& p = ps->Particles()[0];
  // Gravity acts for the 0.5 s step only: 1 - 4.905 leaves about -3.9, so the particle is already
  // falling. With no cone angle nothing pushes it sideways, and x stays at the object's 2.
  EXPECT_NEAR(p.velocity.y, 1.0f - 9.81f * 0.5f, 1e-3f);
  EXPECT_NEAR(p.position.x, 2.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ChildrenPlayAndKeepTheParentAlive) {
  auto* parent = Make("Parent");
  auto* child = Make("Child", parent->GetGameObject());
  parent->Duration = 0.1f;
  child->BurstCount = 2;
  child->StartLifetime = 1.0f;
  parent->Play();
  EXPECT_TRUE(child->IsPlaying());
  // The parent's 0.1 s cycle is over and it emitted nothing, so only the child's two particles
  // keep it alive. Passing false to IsAlive leaves children out of the answer.
  Step(0.2f);
  EXPECT_EQ(parent->ParticleCount(), 0);
  EXPECT_TRUE(parent->IsAlive());
  EXPECT_FALSE(parent->IsAlive(false));
  parent->Clear();
  EXPECT_EQ(child->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, APooledEffectBurstsWhereItWasMovedAfterEnabling) {
  auto* ps = Make();
  ps->PlayOnAwake = true;
  ps->BurstCount = 4;
  ps->StartSpeed = 0.0f;
  ps->StartLifetime = 1.0f;
  ps->GetGameObject()->SetActive(false);       // back in its pool
  ps->GetGameObject()->SetActive(true);        // taken out: plays on enable...
  ps->GetTransform()->SetPosition({5, 1, 0});  // ...then moved into place in the same frame
  // The system is already playing since it was enabled, and this second Play must not add another
  // burst: 4 particles are expected, not 8. The burst takes the position the object has when the
  // step runs.
  ps->Play();
  Step();
  ASSERT_EQ(ps->ParticleCount(), 4);
  // No start speed means the particles stay where they came out, so positions can be compared
  // exactly.
  for (const auto& p : ps->Particles()) EXPECT_EQ(p.position, (Vector2{5, 1}));
  ps->GetGameObject()->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, RangesLoadFromNumbersOrPairsAndCopiesKeepThem) {
  Json j = {{"startSpeed", 2.5}, {"startLifetime", {0.5, 1.5}}, {"shape", "Circle"}, {"burstCount", 7}};
  auto* ps = Make();
  FieldVisitor v(FieldVisitor::Mode::Read, j, nullptr, "test");
  ps->Fields(v);
  EXPECT_EQ(ps->StartSpeed, FloatRange(2.5f));
  EXPECT_EQ(ps->StartLifetime, FloatRange(0.5f, 1.5f));
  EXPECT_EQ(ps->Shape, ParticleShape::Circle);
  EXPECT_EQ(ps->BurstCount, 7);
  // The copy must keep the two ends as given, larger one first, without sorting them.
  ps->StartSize = FloatRange(3.0f, -1.0f);  // made in code: not ordered
  auto* copy = Instantiate(*ps->GetGameObject())->GetComponent<ParticleSystem>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->StartSpeed, FloatRange(2.5f));
  EXPECT_EQ(copy->StartLifetime, FloatRange(0.5f, 1.5f));
  EXPECT_EQ(copy->StartSize, FloatRange(3.0f, -1.0f));
  EXPECT_EQ(copy->BurstCount, 7);
  // Text is neither a number nor a pair, so reading the field throws instead of keeping the old
  // value quietly.
  Json bad = {{"startSize", "big"}};
  FieldVisitor vb(FieldVisitor::Mode::Read, bad, nullptr, "test");
  EXPECT_THROW(ps->Fields(vb), LoadError);
}

TEST_F(ParticleSystemTest, DiscParticlesAreDrawnInOneBatchOffscreen) {
  ASSERT_TRUE(UseOffscreenRendering(Rt(), 100, 100));
  MakeCamera(1.0f);  // 50 px per unit
  auto* ps = Make();
  ps->BurstCount = 3;
  ps->StartSpeed = 0.0f;
  ps->StartSize = 0.4f;  // 20 px across
  ps->StartColor = kBlue.ToColor();
  ps->StartLifetime = 1.0f;
  ps->Play();
  Step();
  EXPECT_EQ(RenderSystem::Get().LastFrameStats().geometry, 1);
  // Two triangles for each of the three particles, all in a single geometry call.
  EXPECT_EQ(RenderSystem::Get().LastFrameStats().triangles, 6);
  auto img = RenderSystem::Get().Backend()->ReadPixels();
  EXPECT_TRUE(Near(img->At(50, 50), kBlue, 8));
  // 15 px below the centre, outside the 10 px radius of a disc drawn there, so the background
  // shows.
  EXPECT_TRUE(Near(img->At(50, 65), Color32{0, 0, 0, 255}));
}

}  // namespace
