/*
 * Runs SkeletonAnimation and BoneFollower as components on GameObjects and checks what a frame
 * leaves behind. Within one Step, scripts set track times in Update first, and the skeletons are
 * posed from them afterwards. Bones, followers and recorded draws can therefore be compared right
 * after the Step. Several tests lean on the asset cache: loading a path twice gives the same
 * object, so sprites and textures are compared by pointer.
 */
#include "engine/anim/skeleton_animation.h"

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/core/prefab.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace {

using namespace engine;

class SkeletonAnimationTest : public anim_testing::AnimTest {
 protected:
  // The component is added to an active object and gets its data afterwards, so SetSkeletonData
  // has to work on a skeleton that is already enabled.
  // InitialAnimationPlaysAndAdvancesWithScaledTime takes the other route and fills the fields
  // before activation.
  SkeletonAnimation* MakeSkeleton(const char* name = "Body") {
    auto* go = GameObject::Create(name);
    auto* sa = go->AddComponent<SkeletonAnimation>();
    sa->SetSkeletonData(Load());
    return sa;
  }
  // Null when the slot shows nothing, so an empty slot fails a comparison instead of crashing the
  // test.
  static const Sprite* WeaponSprite(SkeletonAnimation* sa) {
    const Attachment* a = sa->GetSkeleton().FindSlot("weapon")->GetAttachment();
    return a ? a->sprite.get() : nullptr;
  }
};

TEST_F(SkeletonAnimationTest, SkinsSwitchAttachmentsAndFallBackToDefault) {
  auto* sa = MakeSkeleton();
  // Read before any Step: setting the data alone already puts the default skin's attachments in
  // the slots.
  EXPECT_EQ(WeaponSprite(sa), AssetDatabase::Load<Sprite>("sprites/test/fist.png").get());
  ASSERT_TRUE(sa->SetSkin("pistol"));
  Step();
  EXPECT_EQ(WeaponSprite(sa), AssetDatabase::Load<Sprite>("sprites/test/pistol.png").get());
  // The pistol skin has no body: the default skin's shows.
  const Attachment* body = sa->GetSkeleton().FindSlot("body")->GetAttachment();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->sprite, AssetDatabase::Load<Sprite>("sprites/test/body.png"));
  sa->SetSkin("ak");
  // Poses at once, without waiting for a frame, so the new skin can be checked straight away.
  sa->ApplyPose();
  EXPECT_EQ(WeaponSprite(sa), AssetDatabase::Load<Sprite>("sprites/test/ak.png").get());
  EXPECT_NE(sa->GetSkeleton().FindSlot("hat")->GetAttachment(), nullptr);  // only the ak skin has a hat
}

TEST_F(SkeletonAnimationTest, UnknownSkinLogsAndKeepsTheCurrentOne) {
  auto* sa = MakeSkeleton();
  sa->SetSkin("ak");
  // A failed switch must not leave the skeleton half changed or without a skin: ak stays in force.
  EXPECT_FALSE(sa->SetSkin("bazooka"));
  EXPECT_EQ(sa->GetSkeleton().SkinName(), "ak");
  EXPECT_TRUE(log.Contains("Anim: 'skeletons/arm.json' has no skin 'bazooka'"));
}

// Sets the aim time every Update, as a shooter does.
class Scrubber : public Behaviour {
  PINATA_TYPE(Scrubber)
 public:
  std::shared_ptr<TrackEntry> entry;
  float time = 0.0f;
  // entry has to be set before the first frame, as it is used here without a check.
  void Update() override { entry->SetTrackTime(time); }
};

TEST_F(SkeletonAnimationTest, TrackTimeSetInUpdateIsThePoseOfThatFrame) {
  auto* sa = MakeSkeleton();
  auto* scrub = sa->GetGameObject()->AddComponent<Scrubber>();
  // With the entry running at normal speed, any advance made after the script's Update would show:
  // 0.01 s turns the arm by 0.9 degrees, far beyond the tolerance of 1e-4. The skeleton's own
  // advance must come before Update and the pose after it.
  scrub->entry = sa->State().SetAnimation(1, "aim", false);  // time scale left at 1
  scrub->time = 0.5f;
  Step();
  EXPECT_NEAR(sa->FindBone("arm")->rotation, 45.0f, 1e-4f);
  scrub->time = 0.25f;
  Step();
  EXPECT_NEAR(sa->FindBone("arm")->rotation, 22.5f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, InitialAnimationPlaysAndAdvancesWithScaledTime) {
  auto* go = GameObject::Create("Legs");
  // Kept inactive while the fields are filled, because activation is what starts the named
  // animation. On an active object the component would be enabled while they are still empty.
  go->SetActive(false);
  auto* sa = go->AddComponent<SkeletonAnimation>();
  sa->skeletonData = Load();
  sa->animationName = "aim";
  sa->loop = false;
  sa->timeScale = 2.0f;
  go->SetActive(true);
  Time::SetTimeScale(0.5f);
  StepFrames(30, 0.01f);  // 0.3 s real, 0.15 s scaled, 0.3 s of animation
  EXPECT_NEAR(sa->State().GetCurrent(0)->TrackTime(), 0.3f, 1e-4f);
  // Aim turns 90 degrees in 1 s, so 0.3 s gives 27.
  EXPECT_NEAR(sa->FindBone("arm")->rotation, 27.0f, 1e-2f);
}

TEST_F(SkeletonAnimationTest, DisabledSkeletonHoldsItsPose) {
  auto* sa = MakeSkeleton();
  auto walk = sa->State().SetAnimation(0, "walk", true);
  Step(0.1f);
  // The time is recorded after a running frame and compared with itself later, so the test doesn't
  // depend on how much the first frame advanced.
  float t = walk->TrackTime();
  sa->GetGameObject()->SetActive(false);
  StepFrames(10, 0.1f);
  EXPECT_FLOAT_EQ(walk->TrackTime(), t);
  // An inactive skeleton also leaves the system's list, and this test made no other.
  EXPECT_EQ(AnimationSystem::Get().SkeletonCount(), 0);
}

// One arrangement of skeleton and follower's parent. Rotations are degrees about z, and a scale of
// -1 on x mirrors.
struct FollowCase {
  const char* label;
  Vector3 skeletonPosition;
  float skeletonRotation;
  Vector3 skeletonScale;
  Vector3 parentPosition;  // the follower's parent
  float parentRotation;
  Vector3 parentScale;
};

class BoneFollowing : public SkeletonAnimationTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(BoneFollowing, FollowerSitsOnTheBoneAndPointsAlongIt) {
  const FollowCase& c = GetParam();
  auto* sa = MakeSkeleton();
  Transform* st = sa->GetTransform();
  st->SetPosition(c.skeletonPosition);
  st->SetLocalEulerAngles({0, 0, c.skeletonRotation});
  st->SetLocalScale(c.skeletonScale);
  sa->State().SetAnimation(1, "aim", false)->SetTrackTime(0.5f);  // arm turned 45 degrees

  auto* parent = GameObject::Create("Rig");
  parent->GetTransform()->SetPosition(c.parentPosition);
  parent->GetTransform()->SetLocalEulerAngles({0, 0, c.parentRotation});
  parent->GetTransform()->SetLocalScale(c.parentScale);
  auto* point = GameObject::Create("HandPoint");
  point->GetTransform()->SetParent(parent->GetTransform(), false);
  // The follower may move this object in x and y only; the 0.5 shows whether its depth survives.
  point->GetTransform()->SetLocalPosition({0, 0, 0.5f});
  auto* follower = point->AddComponent<BoneFollower>();
  follower->skeletonAnimation = sa;
  follower->SetBone("hand");
  Step();

  // The expected place is read from the posed bone after the frame, so it doesn't matter if the
  // aim entry has moved on a little from 0.5 s.
  Affine2D bone = sa->BoneWorldMatrix(*sa->FindBone("hand"));
  Vector3 p = point->GetTransform()->Position();
  EXPECT_NEAR(p.x, bone.tx, 1e-4f) << c.label;
  EXPECT_NEAR(p.y, bone.ty, 1e-4f) << c.label;
  EXPECT_FLOAT_EQ(point->GetTransform()->LocalPosition().z, 0.5f) << c.label;  // its own depth kept
  // The follower's x axis, as drawn (mirrors included), runs along the bone's.
  Vector2 boneAxis = Vector2{bone.a, bone.b}.Normalized();
  // Taken from the full matrix, not from the rotation angle: under a mirrored parent the angle
  // alone doesn't tell which way the x axis is drawn.
  Affine2D placed = point->GetTransform()->WorldMatrix();
  Vector2 right = Vector2{placed.a, placed.b}.Normalized();
  // The dot product of two unit vectors is the cosine of the angle between them. An axis pointing
  // backwards gives -1, and the tolerance of 1e-4 allows about 0.8 degrees.
  EXPECT_NEAR(Vector2::Dot(boneAxis, right), 1.0f, 1e-4f) << c.label;
}

// The turned parent is also scaled by 2, so a follower that wrote the bone's world position
// straight into its local one would miss. The mirrored cases flip the turning direction on one
// side, then on both.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoneFollowing,
    ::testing::Values(FollowCase{"plain", {}, 0, {1, 1, 1}, {}, 0, {1, 1, 1}},
                      FollowCase{"moved and turned skeleton", {2, -1, 0}, 30, {1, 1, 1}, {}, 0, {1, 1, 1}},
                      FollowCase{"turned parent", {}, 0, {1, 1, 1}, {-3, 2, 0}, -60, {2, 2, 1}},
                      FollowCase{"mirrored skeleton only", {0, 1, 0}, 10, {-1, 1, 1}, {}, 0, {1, 1, 1}},
                      FollowCase{"both mirrored", {1, 0, 0}, 0, {-1, 1, 1}, {1, 0, 0}, 0, {-1, 1, 1}}),
    [](const auto& info) {
      std::string n = info.param.label;
      // Test names may not contain spaces: "turned parent" becomes "turned_parent". Labels must
      // stay distinct after the change.
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST_F(SkeletonAnimationTest, FollowerOfAnUnknownBoneLogsOnceAndStays) {
  auto* sa = MakeSkeleton();
  auto* point = GameObject::Create("Point");
  // Away from the origin, so that a jump to the skeleton or to zero would be noticed.
  point->GetTransform()->SetPosition({7, 7, 0});
  auto* follower = point->AddComponent<BoneFollower>();
  follower->skeletonAnimation = sa;
  follower->SetBone("tail");
  // Three frames but one log line: the failed lookup must not be reported again each frame.
  StepFrames(3);
  EXPECT_EQ(point->GetTransform()->Position(), (Vector3{7, 7, 0}));
  EXPECT_EQ(log.Count("has no bone 'tail'"), 1);
}

TEST_F(SkeletonAnimationTest, TemplateLoadsAndInstancesAnimateApart) {
  // Puts the skeleton in the asset cache under the path that the template below names.
  Load();
  Json j = Json::parse(R"({"name": "Shooter", "components": [
      {"type": "SkeletonAnimation", "skeleton": "skeletons/arm.json", "skin": "ak", "animation": "walk"}],
    "children": [{"name": "Hand", "components": [
      {"type": "BoneFollower", "skeletonAnimation": {"path": "", "component": "SkeletonAnimation"}, "bone": "hand"}]}]})");
  auto tmpl = BuildObjectTree(j, "prefabs/shooter.json");
  GameObject* a = Instantiate(*tmpl);
  GameObject* b = Instantiate(*tmpl);
  auto* sa = a->GetComponent<SkeletonAnimation>();
  auto* sb = b->GetComponent<SkeletonAnimation>();
  ASSERT_TRUE(sa->Valid() && sb->Valid());
  EXPECT_EQ(sa->GetSkeleton().SkinName(), "ak");
  // Freezes only the second copy. If the two instances shared an entry or a state, the first would
  // stop as well.
  sb->State().GetCurrent(0)->SetTimeScale(0.0f);
  // Six frames add up to 0.1 s; the bound of 0.09 below leaves room for rounding.
  StepFrames(6, 0.1f / 6);
  EXPECT_GT(sa->State().GetCurrent(0)->TrackTime(), 0.09f);
  EXPECT_FLOAT_EQ(sb->State().GetCurrent(0)->TrackTime(), 0.0f);
  // Each copy's follower follows its own skeleton.
  EXPECT_EQ(a->GetComponentInChildren<BoneFollower>()->skeletonAnimation.Get(), sa);
  Vector3 hand = a->GetTransform()->Find("Hand")->Position();
  EXPECT_NEAR(hand.x, sa->BoneWorldPosition(*sa->FindBone("hand")).x, 1e-4f);
}

TEST_F(SkeletonAnimationTest, DrawsEachVisibleSlotInOrderThroughTheRenderer) {
  // Set up before the first Step, so that the frame is drawn into the recording backend.
  auto& backend = UseNullRendering(Rt(), 540, 960);
  GameObject::Create("Camera")->AddComponent<Camera>();
  auto* sa = MakeSkeleton();
  sa->SetSkin("ak");
  Step();
  std::vector<const Texture*> drawn;
  // Other kinds of draw are recorded too; only textured ones stand for slots.
  for (const auto& d : backend.Recorded())
    if (d.kind == RecordedDraw::Kind::Texture) drawn.push_back(d.texture);
  auto tex = [](const char* name) { return AssetDatabase::Load<Sprite>(std::string("sprites/test/") + name + ".png")->GetTexture().get(); };
  EXPECT_EQ(drawn, (std::vector<const Texture*>{tex("body"), tex("ak"), tex("hat")}));

  // A keyed hide and a transparent tint both drop a slot.
  sa->State().SetAnimation(0, "shot", false)->SetTrackTime(0.25f);
  sa->color = Color{1, 1, 1, 1};
  Step();
  int textures = 0;
  for (const auto& d : backend.Recorded()) textures += d.kind == RecordedDraw::Kind::Texture;
  // Body and weapon remain once the hat is hidden. The count also relies on the record starting
  // again each frame, or the three earlier draws would make it five.
  EXPECT_EQ(textures, 2);
  // Zero alpha on the whole skeleton reaches every slot, so nothing is drawn at all.
  sa->color = Color::Clear();
  Step();
  textures = 0;
  for (const auto& d : backend.Recorded()) textures += d.kind == RecordedDraw::Kind::Texture;
  EXPECT_EQ(textures, 0);
}

}  // namespace
