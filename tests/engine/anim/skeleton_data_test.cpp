/*
 * Loads skeletons from JSON and checks both outcomes. A good file gives bones, slots and skins
 * linked by index, animation durations, and world transforms chained from parent to child. A bad
 * one must throw a LoadError that says which file and which field is wrong. The bad ones are made
 * by patching the arm skeleton, so each case spells out only its own edit.
 */
#include "engine/anim/skeleton_data.h"

#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/skeleton.h"

namespace {

using namespace engine;

class SkeletonDataTest : public anim_testing::AnimTest {};

TEST_F(SkeletonDataTest, LoadsAndLinksBonesSlotsSkinsAndDurations) {
  auto data = Load();
  ASSERT_EQ(data->bones.size(), 4u);
  // Parents are held as positions in the bones list, and a parent comes before its children. World
  // transforms can then be worked out in one pass from front to back.
  EXPECT_EQ(data->bones[3].parentIndex, 2);
  EXPECT_EQ(data->slots[1].boneIndex, 3);
  ASSERT_NE(data->FindSkin("ak"), nullptr);
  // A skin is searched by slot index together with attachment name, so the same name can mean
  // different sprites on different slots. Slot 1 is the weapon.
  EXPECT_EQ(data->FindSkin("ak")->Find(1, "weapon")->sprite, AssetDatabase::Load<Sprite>("sprites/test/ak.png"));
  EXPECT_FLOAT_EQ(data->FindAnimation("aim")->Duration(), 1.0f);    // the last key
  EXPECT_FLOAT_EQ(data->FindAnimation("walk")->Duration(), 0.5f);   // given
  // Bone keys and slot keys both count towards the length. Looking at the bones alone would cut
  // off the last slot change.
  EXPECT_FLOAT_EQ(data->FindAnimation("shot")->Duration(), 0.3f);   // a slot key is the last
  // With no keys and no given duration the length is 0, which code that wraps time by the duration
  // has to allow for.
  EXPECT_FLOAT_EQ(data->FindAnimation("empty")->Duration(), 0.0f);
  EXPECT_EQ(data->FindAnimation("nope"), nullptr);
}

TEST_F(SkeletonDataTest, SetupPoseChainsBoneTransforms) {
  auto data = Load(R"({"bones": [
      {"name": "root", "position": [1, 0], "rotation": 90},
      {"name": "child", "parent": "root", "position": [2, 0], "scale": [2, 1]},
      {"name": "tip", "parent": "child", "position": [1, 0]}]})");
  // No UpdateWorldTransform call is needed here: a new skeleton already has its world transforms
  // in the setup pose.
  Skeleton sk(data);
  // root turned a quarter: child's (2, 0) goes up; child's x scale doubles tip's offset.
  EXPECT_NEAR(sk.FindBone("child")->WorldPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(sk.FindBone("child")->WorldPosition().y, 2.0f, 1e-5f);
  // The parent's scale applies before its rotation: tip's (1, 0) becomes (2, 0), is turned to (0,
  // 2), and is added to child at (1, 2), giving (1, 4). In the other order the y offset would stay
  // 1 and the result would be 3.
  EXPECT_NEAR(sk.FindBone("tip")->WorldPosition().y, 4.0f, 1e-5f);
  EXPECT_NEAR(sk.FindBone("tip")->WorldRotation(), 90.0f, 1e-4f);
}

// One broken file. The label also becomes the test's name, so it must be unique.
struct BadSkeleton {
  const char* label;
  const char* edit;      // JSON merge-patch applied to the arm skeleton
  const char* fragment;  // expected in the message
};

class SkeletonErrors : public anim_testing::AnimTest, public ::testing::WithParamInterface<BadSkeleton> {};

TEST_P(SkeletonErrors, NameTheFileAndTheField) {
  Json j = Json::parse(anim_testing::kArmSkeleton);
  // A merge patch joins objects key by key but replaces an array as a whole. An edit of "slots"
  // drops all the original slots, so a case has to list again those that other parts still refer
  // to.
  j.merge_patch(Json::parse(GetParam().edit));
  try {
    (void)LoadSkeletonData(j, "skeletons/broken.json");
    // Without this, a file that loads without complaint would pass the test, since the checks sit
    // in the catch block. Exceptions of other types aren't caught and fail it too.
    FAIL() << "no error for " << GetParam().label;
  } catch (const LoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("skeletons/broken.json"), std::string::npos) << what;
    // Only a part of the message is looked for, so a case can give as much or as little of the
    // wording as it cares about.
    EXPECT_NE(what.find(GetParam().fragment), std::string::npos) << what;
  }
}

// A parent must already be listed when its child is read, so an unknown parent and one that comes
// later break the same rule. Positions in the messages count from 0: 'bones[1]' is the second
// bone. The misspelt key case empties slots, skins and animations so that nothing refers to the
// bones its edit removes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonErrors,
    ::testing::Values(
        BadSkeleton{"no bones", R"({"bones": []})", "field 'bones'"},
        BadSkeleton{"unknown parent", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "ghost"}]})",
                    "in 'bones[1]', field 'parent': 'ghost' is not a bone listed before 'a'"},
        BadSkeleton{"parent after child", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
                    "in 'bones[0]', field 'parent'"},
        BadSkeleton{"twice the same bone", R"({"bones": [{"name": "a"}, {"name": "a"}]})", "a second bone named 'a'"},
        BadSkeleton{"wrong type", R"({"bones": [{"name": "a", "rotation": "ten"}]})",
                    "field 'rotation': expected a number"},
        BadSkeleton{"misspelt key", R"({"bones": [{"name": "a", "rotaton": 5}], "slots": [], "skins": [], "animations": []})",
                    "in 'bones[0]', field 'rotaton': unknown field"},
        BadSkeleton{"slot on unknown bone", R"({"slots": [{"name": "s", "bone": "wing"}]})",
                    "in 'slots[0]', field 'bone': no bone named 'wing'"},
        BadSkeleton{"setup attachment nobody has", R"({"slots": [{"name": "body", "bone": "root", "attachment": "cape"}, {"name": "weapon", "bone": "hand"},
                                  {"name": "hat", "bone": "shoulder"}]})",
                    "field 'attachment': no skin has an attachment 'cape'"},
        BadSkeleton{"skin attachment on unknown slot",
                    R"({"skins": [{"name": "default", "attachments": [{"slot": "tail", "name": "t", "sprite": "sprites/test/ak.png"}]}]})",
                    "in 'attachments[0]', field 'slot': no slot named 'tail'"},
        BadSkeleton{"sprite file missing",
                    R"({"skins": [{"name": "default", "attachments": [{"slot": "body", "name": "body", "sprite": "sprites/none.png"}]}]})",
                    "field 'sprite': no asset of the right type at 'sprites/none.png'"},
        BadSkeleton{"attachment without sprite",
                    R"({"skins": [{"name": "default", "attachments": [{"slot": "body", "name": "body"}]}]})",
                    "field 'sprite': an attachment needs a sprite"},
        BadSkeleton{"animated bone unknown", R"({"animations": [{"name": "x", "bones": [{"bone": "tail"}]}]})",
                    "in 'animations[0]', in 'bones[0]', field 'bone': no bone named 'tail'"},
        BadSkeleton{"keys out of order",
                    R"({"animations": [{"name": "x", "bones": [{"bone": "arm", "rotate": [{"time": 0.5}, {"time": 0.2}]}]}]})",
                    "in 'rotate[1]', field 'time': keys must be in time order"},
        BadSkeleton{"unknown curve",
                    R"({"animations": [{"name": "x", "bones": [{"bone": "arm", "rotate": [{"time": 0, "curve": "bouncy"}]}]}]})",
                    "field 'curve': unknown name 'bouncy'"},
        BadSkeleton{"keyed attachment nobody has",
                    R"({"animations": [{"name": "x", "slots": [{"slot": "hat", "attachment": [{"time": 0, "name": "crown"}]}]}]})",
                    "field 'name': no skin has an attachment 'crown' for slot 'hat'"},
        BadSkeleton{"twice the same animation", R"({"animations": [{"name": "x"}, {"name": "x"}]})",
                    "a second animation named 'x'"},
        BadSkeleton{"negative duration", R"({"animations": [{"name": "x", "duration": -1}]})", "field 'duration'"}),
    [](const auto& info) {
      std::string n = info.param.label;
      // Test names take letters, digits and underscores, so the rest is replaced: "no bones"
      // becomes "no_bones". The cast matters because isalnum is undefined for negative char
      // values.
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST_F(SkeletonDataTest, AssetDatabaseLoadsSkeletonFilesByType) {
  // The loader is registered for "type": "Skeleton"; the file is in the cache here.
  Load();
  auto data = AssetDatabase::Load<SkeletonData>("skeletons/arm.json");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Path(), "skeletons/arm.json");
  // The same word that a file's "type" field uses to pick its loader.
  EXPECT_EQ(data->TypeName(), "Skeleton");
}

}  // namespace
