/*
 * Moves an AnimationState by hand and reads the result off a skeleton. A test puts an animation on
 * a numbered track, sets its time through Update or SetTrackTime, and calls Pose, which writes the
 * tracks into the skeleton. Time and pose are separate steps: bones and slots keep their old
 * values until Pose runs, however far the state has moved on. Callbacks are counted in the same
 * way, as they come out of Update.
 */
#include "engine/anim/animation_state.h"

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/skeleton.h"

namespace {

using namespace engine;

class AnimationStateTest : public anim_testing::AnimTest {
 protected:
  // Members are initialised in the order they are declared, so data has to stay declared ahead of
  // skeleton and state, which are both built from it.
  AnimationStateTest() : data(Load()), skeleton(data), state(data) {}

  void Pose() {
    state.Apply(skeleton);
    // Has to follow Apply: the tracks change the bones' local values, and WorldPosition is right
    // only once those have been chained from parent to child again.
    skeleton.UpdateWorldTransform();
  }
  float Rotation(const char* bone) { return skeleton.FindBone(bone)->rotation; }
  void Advance(float seconds, int steps) {
    for (int i = 0; i < steps; ++i) state.Update(seconds);
  }

  std::shared_ptr<SkeletonData> data;
  Skeleton skeleton;
  AnimationState state;
};

struct ScrubCase {
  const char* animation;
  const char* bone;
  float time;
  float rotation;
};

class TrackTimeScrubbing : public AnimationStateTest, public ::testing::WithParamInterface<ScrubCase> {};

TEST_P(TrackTimeScrubbing, GivesTheKeyedPose) {
  const ScrubCase& c = GetParam();
  auto entry = state.SetAnimation(1, c.animation, false);
  entry->SetTimeScale(0.0f);  // held: only the time set counts
  entry->SetTrackTime(c.time);
  // Adds 0.5 * 0 = 0 to the track time, so the pose below comes from c.time alone.
  state.Update(0.5f);
  Pose();
  EXPECT_NEAR(Rotation(c.bone), c.rotation, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackTimeScrubbing,
                         ::testing::Values(ScrubCase{"aim", "arm", 0.0f, 0.0f},      // straight up: first frame
                                           ScrubCase{"aim", "arm", 0.5f, 45.0f},     // linear between keys
                                           ScrubCase{"aim", "arm", 1.0f, 90.0f},     // last frame
                                           ScrubCase{"aim", "arm", 3.0f, 90.0f},     // past the end: held
                                           ScrubCase{"shot", "arm", 0.1f, 30.0f},    // stepped key holds
                                           ScrubCase{"shot", "arm", 0.25f, 60.0f},
                                           ScrubCase{"pose", "hand", 0.25f, 15.625f}  // smooth: 100 * smoothstep(0.25)
                                           ));

TEST_F(AnimationStateTest, LoopingEntryWrapsItsTrackTime) {
  auto walk = state.SetAnimation(0, "walk", true);
  walk->SetTrackTime(0.625f);  // a loop and a quarter of the way to the bob's top
  EXPECT_FLOAT_EQ(walk->AnimationTime(), 0.125f);
  Pose();
  // 0.625 - 0.5 = 0.125 s is halfway to 0.25 s, where the bob stands at 0.1, so the linear height
  // is 0.05.
  EXPECT_NEAR(skeleton.FindBone("root")->WorldPosition().y, 0.05f, 1e-5f);
}

TEST_F(AnimationStateTest, TimeScalesOfStateAndEntryMultiply) {
  auto e = state.SetAnimation(0, "aim", false);
  state.SetTimeScale(2.0f);
  e->SetTimeScale(0.25f);
  // 1.0 s * 2 * 0.25 = 0.5 s on the track.
  state.Update(1.0f);
  EXPECT_FLOAT_EQ(e->TrackTime(), 0.5f);
}

TEST_F(AnimationStateTest, HigherTracksPoseOverLowerOnesWhereTheyKey) {
  state.SetAnimation(0, "walk", true)->SetTrackTime(0.25f);
  auto aim = state.SetAnimation(1, "aim", false);
  aim->SetTrackTime(0.5f);
  Pose();
  EXPECT_NEAR(Rotation("arm"), 45.0f, 1e-4f);                             // aim wins on the arm
  EXPECT_NEAR(skeleton.FindBone("root")->position.y, 0.1f, 1e-5f);         // walk's bob shows through
  // Walk keys the arm too, at -10 degrees, but aim covered it. Clearing the upper track uncovers
  // that value at the next Pose, with no Update between.
  state.ClearTrack(1);
  Pose();
  EXPECT_NEAR(Rotation("arm"), -10.0f, 1e-4f);
}

TEST_F(AnimationStateTest, NonLoopingEntryCompletesOnceAndHoldsItsLastPose) {
  int entryCompletes = 0, stateCompletes = 0;
  auto shot = state.SetAnimation(2, "shot", false);
  shot->Complete.Subscribe([&](TrackEntry&) { ++entryCompletes; });
  state.Complete.Subscribe([&](TrackEntry&) { ++stateCompletes; });
  // 0.2 s is still short of the shot's 0.3 s. The ten steps further down reach 1.2 s, so a
  // completion raised on each update past the end would be counted many times.
  Advance(0.1f, 2);
  EXPECT_EQ(entryCompletes, 0);
  Advance(0.1f, 10);
  EXPECT_EQ(entryCompletes, 1);
  EXPECT_EQ(stateCompletes, 1);
  EXPECT_TRUE(shot->IsComplete());
  EXPECT_TRUE(shot->IsActive());  // stays on its track
  Pose();
  EXPECT_NEAR(Rotation("arm"), 60.0f, 1e-4f);
}

TEST_F(AnimationStateTest, LoopingEntryCompletesOncePerLoop) {
  int completes = 0;
  state.SetAnimation(0, "walk", true)->Complete.Subscribe([&](TrackEntry&) { ++completes; });
  // 2.5 loops, stopped halfway through the third so that rounding in the summed steps can't tip
  // the count.
  Advance(0.05f, 25);  // 1.25 s of a 0.5 s loop
  EXPECT_EQ(completes, 2);
}

TEST_F(AnimationStateTest, EmptyAnimationCompletesOnceEvenWhenLooping) {
  int completes = 0;
  // The duration is 0, so every update is already at the end and there is no period to wrap by.
  // Completion must still be raised just once.
  state.SetAnimation(0, "empty", true)->Complete.Subscribe([&](TrackEntry&) { ++completes; });
  Advance(0.1f, 5);
  EXPECT_EQ(completes, 1);
}

TEST_F(AnimationStateTest, CompletionHandlerCanRestartTracksAndDropItself) {
  // A shot over the aim pose; when it ends, the aim pose is set again.
  state.SetAnimation(1, "aim", false);
  auto shot = state.SetAnimation(1, "shot", false);
  int calls = 0;
  std::uint64_t token = 0;
  // The handler captures token by reference because Subscribe returns it only after the lambda is
  // made. By the time the entry completes, the variable holds the real value.
  token = shot->Complete.Subscribe([&](TrackEntry& e) {
    ++calls;
    e.Complete.Unsubscribe(token);
    state.ClearTrack(2);
    // Replaces the entry whose callback is still running. The state must cope with its tracks
    // changing in the middle of an update, including the clear of a track that was never set.
    state.SetAnimation(1, "aim", false);
  });
  Advance(0.1f, 10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(shot->Complete.Count(), 0u);
  EXPECT_FALSE(shot->IsActive());
  EXPECT_EQ(&state.GetCurrent(1)->GetAnimation(), data->FindAnimation("aim"));
}

TEST_F(AnimationStateTest, ReplacedEntryEndsAndItsTimeNoLongerPoses) {
  auto first = state.SetAnimation(1, "aim", false);
  int ends = 0, starts = 0;
  first->End.Subscribe([&](TrackEntry&) { ++ends; });
  state.Start.Subscribe([&](TrackEntry&) { ++starts; });
  auto second = state.SetAnimation(1, "shot", false);
  EXPECT_FALSE(first->IsActive());
  EXPECT_EQ(ends, 0);  // raised from the next update, not from SetAnimation
  // A zero step delivers the waiting callbacks without moving any track time.
  state.Update(0.0f);
  EXPECT_EQ(ends, 1);
  // Two, although the handler was added after the first SetAnimation: that entry's Start was
  // waiting for an update as well.
  EXPECT_EQ(starts, 2);
  first->SetTrackTime(0.5f);  // an old holder scrubbing: harmless
  Pose();
  // 30 is the shot's first key. If the replaced aim entry still posed, its 0.5 s would give 45.
  EXPECT_NEAR(Rotation("arm"), 30.0f, 1e-4f);
}

TEST_F(AnimationStateTest, QueuedEntryFollowsAtTheEndAndCarriesTheExtraTime) {
  state.SetAnimation(0, "shot", false);
  auto next = state.AddAnimation(0, "aim", false);
  int starts = 0;
  next->Start.Subscribe([&](TrackEntry&) { ++starts; });
  Advance(0.1f, 2);
  EXPECT_NE(state.GetCurrent(0), next);
  Advance(0.15f, 1);  // 0.35 s: 0.05 s past the shot's end
  ASSERT_EQ(state.GetCurrent(0), next);
  // 0.2 + 0.15 - 0.3 = 0.05 s is left over and goes to the next entry, so a chain of animations
  // doesn't lose time at each change.
  EXPECT_NEAR(next->TrackTime(), 0.05f, 1e-5f);
  EXPECT_EQ(starts, 1);
}

TEST_F(AnimationStateTest, QueuedEntryWithADelayStartsPartWay) {
  state.SetAnimation(0, "walk", true);
  auto next = state.AddAnimation(0, "aim", false, 0.2f);
  Advance(0.1f, 1);
  EXPECT_NE(state.GetCurrent(0), next);
  // 0.1f added twice is exactly 0.2f, so reaching the delay is enough and the entry need not wait
  // for a later update.
  Advance(0.1f, 1);
  EXPECT_EQ(state.GetCurrent(0), next);
}

TEST_F(AnimationStateTest, UnknownAnimationLogsAndLeavesTheTrackAlone) {
  auto walk = state.SetAnimation(0, "walk", true);
  auto bad = state.SetAnimation(0, "sprint", true);
  ASSERT_NE(bad, nullptr);  // callers may use it without checking
  EXPECT_FALSE(bad->IsActive());
  bad->SetTrackTime(1.0f);
  EXPECT_EQ(state.GetCurrent(0), walk);
  EXPECT_TRUE(log.Contains("Anim: 'skeletons/arm.json' has no animation 'sprint'"));
}

TEST_F(AnimationStateTest, KeyedEventsFireEachTimePlaybackPassesThem) {
  int steps = 0;
  state.SetAnimation(0, "walk", true);
  // Subscribing after SetAnimation misses nothing, since the keyed events are raised while Update
  // moves the time.
  state.EventFired.Subscribe([&](TrackEntry&, const AnimationEvent& e) {
    EXPECT_EQ(e.name, "step");
    ++steps;
  });
  Advance(0.05f, 20);  // two loops
  EXPECT_EQ(steps, 2);
}

TEST_F(AnimationStateTest, SlotKeysSwitchAttachmentsAndTint) {
  // The hat exists only in the ak skin. Without this the slot would be empty from the start and
  // hiding it would prove nothing.
  ASSERT_TRUE(skeleton.SetSkin("ak"));
  auto shot = state.SetAnimation(0, "shot", false);
  shot->SetTrackTime(0.1f);
  Pose();
  EXPECT_NE(skeleton.FindSlot("hat")->GetAttachment(), nullptr);
  // 0.3 s is the shot's full length and the time of its last slot key, so a key at the very end
  // has to count as reached.
  shot->SetTrackTime(0.3f);
  Pose();
  EXPECT_EQ(skeleton.FindSlot("hat")->GetAttachment(), nullptr);  // hidden by a key
  EXPECT_EQ(skeleton.FindSlot("weapon")->color, Color::FromHex("#ff0000"));
}

}  // namespace
