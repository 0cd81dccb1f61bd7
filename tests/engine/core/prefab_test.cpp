/*
 * Covers the path from JSON to live objects: BuildObjectTree makes a template, Instantiate copies
 * it into the scene, LoadSceneJson swaps the scene's objects, and Resources::Load reads typed
 * assets from disk. Component data travels through each class's Fields method, so the small
 * classes here choose their fields to test that visit. References need the most care, since they
 * are given as paths in JSON and have to point into the right tree after a copy.
 */
#include "engine/core/prefab.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/curve.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

enum class Mood { Calm = 0, Angry = 1 };

// Has a field of several kinds: numbers, an enum, a list, and references to a component and to an
// object. awoke is left out of Fields on purpose of the checks: it can become true only through
// Awake, so it shows whether the lifecycle ran.
class Gun : public Behaviour {
  PINATA_TYPE(Gun)
 public:
  int ammo = 3;
  float rate = 0.5f;
  Mood mood = Mood::Calm;
  std::vector<Vector2> path;
  Ref<Transform> muzzle;
  Ref<GameObject> target;
  bool awoke = false;
  void Awake() override { awoke = true; }
  void Fields(FieldVisitor& v) override {
    v("ammo", ammo);
    v("rate", rate);
    v("mood", mood);
    v("path", path);
    v("muzzle", muzzle);
    v("target", target);
  }
};

class PrefabTest : public pinata_testing::RuntimeTest {
 protected:
  // Without this, building any tree that has a Gun would end in the "unknown component type"
  // error.
  PrefabTest() { ComponentRegistry::Register<Gun>(); }
  // The JSON is handed over directly, so this path serves as the source name, which load errors
  // have to quote.
  const std::string file = "prefabs/gun.json";
};

Json GunJson() {
  return Json::parse(R"({
    "name": "Gun", "position": [1, 2],
    "components": [{"type": "Gun", "ammo": 5, "rate": 0.25, "mood": 1, "path": [[0, 1], [2, 3]],
                    "muzzle": {"path": "Barrel/Tip"}}],
    "children": [{"name": "Barrel", "children": [{"name": "Tip", "position": [0.5, 0]}]}]
  })");
}

TEST_F(PrefabTest, BuildsATemplateWithFieldsAndInTreeReferencesAndRunsNoLifecycle) {
  auto root = BuildObjectTree(GunJson(), file);
  auto* gun = root->GetComponent<Gun>();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->ammo, 5);
  EXPECT_FLOAT_EQ(gun->rate, 0.25f);
  // Enums are written as their number, so "mood": 1 reads as Angry.
  EXPECT_EQ(gun->mood, Mood::Angry);
  EXPECT_EQ(gun->path.size(), 2u);
  // In a template, a path starts below the root: "Barrel/Tip", not "Gun/Barrel/Tip".
  EXPECT_EQ(gun->muzzle.Get(), root->GetTransform()->Find("Barrel/Tip"));
  EXPECT_FALSE(gun->awoke);
  EXPECT_FLOAT_EQ(root->GetTransform()->LocalPosition().y, 2.0f);
}

// The rule for references: one whose target lies in the template's tree is redirected to the
// matching object of the copy, and any other is kept as it is. Without the redirect, a copy's
// muzzle would still be the template's own Tip.
TEST_F(PrefabTest, InstantiateRemapsReferencesInsideTheCopyAndKeepsThoseOutside) {
  auto tmpl = BuildObjectTree(GunJson(), file);
  GameObject* outside = GameObject::Create("Pinata");
  tmpl->GetComponent<Gun>()->target = outside;

  GameObject* copy = Instantiate(*tmpl, Vector3{4, 0, 0}, Vector3{}, nullptr);
  auto* gun = copy->GetComponent<Gun>();
  EXPECT_TRUE(gun->awoke);
  EXPECT_EQ(copy->Name(), "Gun(Clone)");
  EXPECT_EQ(gun->muzzle.Get(), copy->GetTransform()->Find("Barrel/Tip")) << "points into the copy";
  EXPECT_NE(gun->muzzle.Get(), tmpl->GetTransform()->Find("Barrel/Tip"));
  EXPECT_EQ(gun->target.Get(), outside) << "outside references stay";
  EXPECT_EQ(gun->ammo, 5);
  // The position given to Instantiate replaces the template's x of 1. Barrel adds 0 and Tip adds
  // 0.5, so the world x is 4 + 0.5 = 4.5.
  EXPECT_FLOAT_EQ(gun->muzzle->Position().x, 4.5f);
}

struct BadCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  const char* json;
  const char* expected;  // fragment of the error
};

// Built on PrefabTest so that Gun is registered; otherwise the cases about its fields would fail
// earlier, on the unknown type.
class PrefabErrors : public PrefabTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PrefabErrors, NameTheFileObjectAndField) {
  const BadCase& c = GetParam();
  // Each case is valid JSON with wrong content. Parsing stays outside the try block, so the error
  // examined is the one from BuildObjectTree.
  Json j = Json::parse(c.json);
  try {
    (void)BuildObjectTree(j, file);
    FAIL() << "expected a LoadError";
  } catch (const LoadError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find(file), std::string::npos) << m;
    EXPECT_NE(m.find(c.expected), std::string::npos) << m;
  }
}

// FloatForInt shows that 2.5 is refused for an int, not cut to 2. NestedChild expects the object's
// path from the root, "G/C", so that an error deep in a tree can be found.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefabErrors,
    ::testing::Values(BadCase{"UnknownType", R"({"name":"G","components":[{"type":"Nope"}]})", "unknown component type 'Nope'"},
                      BadCase{"WrongType", R"({"name":"G","components":[{"type":"Gun","ammo":"five"}]})", "field 'ammo': expected an integer"},
                      BadCase{"FloatForInt", R"({"name":"G","components":[{"type":"Gun","ammo":2.5}]})", "field 'ammo'"},
                      BadCase{"BadVector", R"({"name":"G","position":[1]})", "field 'position'"},
                      BadCase{"NestedChild", R"({"name":"G","children":[{"name":"C","components":[{"type":"Gun","rate":true}]}]})", "object 'G/C', Gun, field 'rate'"},
                      BadCase{"MissingRefTarget", R"({"name":"G","components":[{"type":"Gun","muzzle":{"path":"No/Where"}}]})", "no object at path 'No/Where'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefabTest, ABrokenSceneFileLeavesTheSceneAsItWas) {
  GameObject::Create("Existing");
  // The first object is fine and the second has a list where ammo needs an integer. That "Ok" is
  // absent afterwards shows that a failed load leaves nothing behind, not even the objects before
  // the error.
  Json scene = Json::parse(R"({"objects":[{"name":"Ok"},{"name":"Bad","components":[{"type":"Gun","ammo":[]}]}]})");
  EXPECT_THROW(LoadSceneJson(scene, "scenes/bad.json"), LoadError);
  EXPECT_NE(FindObjectByName("Existing"), nullptr);
  EXPECT_EQ(FindObjectByName("Ok"), nullptr);

  // The reference names an object that comes later in the file, so it can be resolved only after
  // all the objects are built. In a scene, a path starts with the name of a top-level object.
  Json good = Json::parse(R"({"objects":[{"name":"Ok","components":[{"type":"Gun","target":{"path":"Other/Sub"}}]},
                                         {"name":"Other","children":[{"name":"Sub"}]}]})");
  LoadSceneJson(good, "scenes/good.json");
  EXPECT_EQ(FindObjectByName("Existing"), nullptr) << "non-persistent objects are replaced";
  auto* gun = FindObjectByName("Ok")->GetComponent<Gun>();
  EXPECT_EQ(gun->target.Get(), FindObjectByName("Sub"));
  EXPECT_TRUE(gun->awoke);
}

class Levelish : public Asset {
  PINATA_TYPE(Levelish)
 public:
  int count = 0;
  void Fields(FieldVisitor& v) override { v("count", count); }
};

// Serves only as a wrong type to ask for, so it is never registered.
class OtherAsset : public Asset {
  PINATA_TYPE(OtherAsset)
};

TEST_F(PrefabTest, ResourcesLoadChecksTheTypeAndCaches) {
  AssetRegistry::Register<Levelish>();
  // The process id keeps test processes that run at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("pp_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Resources/Game");
  std::ofstream(dir / "Resources/Game/L.json") << R"({"type":"Levelish","count":4})";
  std::ofstream(dir / "Resources/Game/Broken.json") << R"({"type":"Levelish","count":"x"})";
  RuntimeOptions o = pinata_testing::TestOptions();
  o.assetsDir = dir;
  Runtime rt(std::move(o));

  // Names are relative to the Resources folder and carry no extension: "Game/L" is
  // Resources/Game/L.json.
  auto a = Resources::Load<Levelish>("Game/L");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->count, 4);
  EXPECT_EQ(Resources::Load<Levelish>("Game/L"), a) << "cached";
  // Failures differ by kind: a wrong type or a missing file gives null, while a file that exists
  // but has a bad field throws.
  EXPECT_EQ(Resources::Load<OtherAsset>("Game/L"), nullptr);
  EXPECT_TRUE(log.Contains("not the type asked for"));
  EXPECT_EQ(Resources::Load<Levelish>("Game/Missing"), nullptr);
  EXPECT_THROW((void)Resources::Load<Levelish>("Game/Broken"), LoadError);
  std::filesystem::remove_all(dir);
}

// Every kind of field a component can have, for copies made by Instantiate.
class Everything : public Behaviour {
  PINATA_TYPE(Everything)
 public:
  bool flag = false;
  int count = 0;
  std::uint64_t big = 0;
  float ratio = 0.0f;
  double precise = 0.0;
  Mood mood = Mood::Calm;
  std::string label;
  Vector3 at{};
  Color tint{};
  Rect area{};
  std::vector<float> weights;
  AnimationCurve curve;
  // The references cover three outcomes in a copy: redirected into it, kept as it is, and null
  // because the target was destroyed.
  Ref<Transform> inside;
  Ref<GameObject> outside;
  Ref<GameObject> gone;
  std::shared_ptr<Levelish> level;
  void Fields(FieldVisitor& v) override {
    v("flag", flag);
    v("count", count);
    v("big", big);
    v("ratio", ratio);
    v("precise", precise);
    v("mood", mood);
    v("label", label);
    v("at", at);
    v("tint", tint);
    v("area", area);
    v("weights", weights);
    v("curve", curve);
    v("inside", inside);
    v("outside", outside);
    v("gone", gone);
    v("level", level);
  }
};

TEST_F(PrefabTest, InstantiateCopiesEveryKindOfField) {
  ComponentRegistry::Register<Everything>();
  auto tmpl = BuildObjectTree(GunJson(), file);
  auto* e = tmpl->AddComponent<Everything>();
  e->flag = true;
  e->count = -7;
  // Chosen to expose narrowing: 2^60 does not fit in 32 bits, and 1e-300 would become 0 in a
  // float. The copies are compared with EXPECT_EQ, so no rounding is tolerated.
  e->big = 1ull << 60;
  e->ratio = 0.1f;
  e->precise = 1e-300;
  e->mood = Mood::Angry;
  e->label = "a label longer than any short-string buffer";
  e->at = {1, 2, 3};
  e->tint = Color{0.25f, 0.5f, 0.75f, 0.125f};
  e->area = Rect{1, 2, 3, 4};
  e->weights = {0.5f, 1.5f};
  e->curve = AnimationCurve{{0, 0, 0, 1}, {1, 2, 3, 4}};
  e->inside = tmpl->GetTransform()->Find("Barrel/Tip");
  GameObject* pinata = GameObject::Create("Pinata");
  GameObject* doomed = GameObject::Create("Doomed");
  e->outside = pinata;
  e->gone = doomed;
  // Destroyed before the copy is made, so Instantiate meets a reference whose target no longer
  // exists.
  DestroyImmediate(doomed);
  auto level = std::make_shared<Levelish>();
  AssetDatabase::Put("levels/one.json", level);
  e->level = level;

  auto* c = Instantiate(*tmpl)->GetComponent<Everything>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->flag);
  EXPECT_EQ(c->count, -7);
  EXPECT_EQ(c->big, 1ull << 60);
  EXPECT_EQ(c->ratio, 0.1f);
  EXPECT_EQ(c->precise, 1e-300);
  EXPECT_EQ(c->mood, Mood::Angry);
  EXPECT_EQ(c->label, e->label);
  EXPECT_EQ(c->at, e->at);
  EXPECT_EQ(c->tint, e->tint);
  EXPECT_EQ(c->area, e->area);
  EXPECT_EQ(c->weights, e->weights);
  EXPECT_EQ(c->curve, e->curve);
  EXPECT_EQ(c->inside.Get(), c->GetTransform()->Find("Barrel/Tip")) << "points into the copy";
  EXPECT_EQ(c->outside.Get(), pinata) << "outside references stay";
  EXPECT_EQ(c->gone.Get(), nullptr);
  EXPECT_EQ(c->level, level) << "the same asset";
}

// A class that visits a value it makes for the occasion, and one that visits other fields
// when read than when written: copies hold what a trip through JSON gives them.
class Stamped : public Behaviour {
  PINATA_TYPE(Stamped)
 public:
  int made = 0;
  std::string stamp;
  void Fields(FieldVisitor& v) override {
    // text dies when Fields returns and is too long for a string's inline buffer, so a copier that
    // kept its address would read freed memory. When reading, made is still 0 at this point
    // because it is visited last; text starts as "made 0 ..." and the visit replaces it with the
    // written "made 3 ...".
    std::string text = "made " + std::to_string(made) + " and long enough to live on the heap";
    v("text", text);
    if (v.Reading()) stamp = text;
    v("made", made);
  }
};
class WrittenOnly : public Behaviour {
  PINATA_TYPE(WrittenOnly)
 public:
  int seen = 0;
  std::string label;
  void Fields(FieldVisitor& v) override {
    // Writing visits seen and label, reading visits label alone. Values therefore have to be
    // matched by name; matched by position, label would be given the value of seen.
    if (!v.Reading()) v("seen", seen);
    v("label", label);
  }
};

TEST_F(PrefabTest, ClassesWithUnusualFieldsCopyAsThroughJson) {
  ComponentRegistry::Register<Stamped>();
  ComponentRegistry::Register<WrittenOnly>();
  auto tmpl = BuildObjectTree(GunJson(), file);
  // Only made is set on the template, so the stamp found on the copy must come from the reading
  // visit.
  tmpl->AddComponent<Stamped>()->made = 3;
  auto* w = tmpl->AddComponent<WrittenOnly>();
  w->seen = 5;
  w->label = "kept";
  GameObject* copy = Instantiate(*tmpl);
  EXPECT_EQ(copy->GetComponent<Stamped>()->stamp, "made 3 and long enough to live on the heap");
  EXPECT_EQ(copy->GetComponent<Stamped>()->made, 3);
  EXPECT_EQ(copy->GetComponent<WrittenOnly>()->label, "kept");
  // The template's 5 was written but never read back, so the copy keeps the default.
  EXPECT_EQ(copy->GetComponent<WrittenOnly>()->seen, 0);
}

}  // namespace
