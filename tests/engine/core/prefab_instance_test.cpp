// Template copies inside templates and scenes: {"prefab": path, ...overrides}.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "testing/runtime_fixture.h"

namespace {

using namespace engine;

// Holds one reference and one plain value, so a test can tell a reference that was redirected into
// a copy from a field that was just carried over.
class Marker : public Behaviour {
  PINATA_TYPE(Marker)
 public:
  Ref<Transform> aim;
  int value = 0;
  void Fields(FieldVisitor& v) override {
    v("aim", aim);
    v("value", value);
  }
};

class PrefabInstanceTest : public pinata_testing::RuntimeTest {
 protected:
  // Marker has to be registered before the JSON is built, because a component type is looked up by
  // its name. Put then stores the finished template under its path, so the "prefab" entries in
  // these tests find it without a file on disk.
  PrefabInstanceTest() {
    ComponentRegistry::Register<Marker>();
    AssetDatabase::Put("prefabs/test/shooter.json",
                       std::make_shared<Prefab>(BuildObjectTree(Json::parse(R"({
      "name": "Shooter", "tag": "Player", "position": [0, -6],
      "components": [{"type": "Marker", "value": 7, "aim": {"path": "Gun"}}],
      "children": [{"name": "Gun", "position": [0.2, 0.8]}]
    })"),
                                                                "prefabs/test/shooter.json")));
  }
};

// An entry is laid over a copy of its template: "name" and "position" replace the template's
// values, "tag" is not given and so stays "Player", and "children" adds Hat beside Gun instead of
// replacing it.
TEST_F(PrefabInstanceTest, CopiesTheTemplateAppliesOverridesAndResolvesPathsIntoTheCopy) {
  auto root = BuildObjectTree(Json::parse(R"({
    "name": "Arena",
    "components": [{"type": "Marker", "aim": {"path": "Hero/Gun"}}],
    "children": [{"prefab": "prefabs/test/shooter.json", "name": "Hero", "position": [1, -5],
                  "children": [{"name": "Hat"}]}]
  })"),
                              "prefabs/test/arena.json");
  // The template calls this object "Shooter"; it is found as "Hero" because the override is the
  // name that paths see.
  GameObject* hero = root->GetTransform()->Find("Hero")->GetGameObject();
  EXPECT_EQ(hero->Tag(), "Player") << "kept from the template";
  EXPECT_EQ(hero->GetTransform()->LocalPosition(), (Vector3{1, -5, 0}));
  ASSERT_NE(hero->GetTransform()->Find("Gun"), nullptr);
  ASSERT_NE(hero->GetTransform()->Find("Hat"), nullptr) << "children of the entry are added";
  auto* copied = hero->GetComponent<Marker>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->value, 7);
  EXPECT_EQ(copied->aim.Get(), hero->GetTransform()->Find("Gun")) << "the copy's own reference points into the copy";
  // The path "Hero/Gun" uses the overriding name and ends at an object that comes from the
  // template, so it can be resolved only once the copy is in place.
  EXPECT_EQ(root->GetComponent<Marker>()->aim.Get(), hero->GetTransform()->Find("Gun"));
}

TEST_F(PrefabInstanceTest, MissingTemplateIsALoadErrorNamingTheFieldAndPath) {
  try {
    (void)BuildObjectTree(Json::parse(R"({"children": [{"prefab": "prefabs/test/none.json"}]})"), "scene.json");
    // FAIL records the failure and returns. It throws no LoadError of its own, so the handler
    // below sees only what the loader threw.
    FAIL() << "expected a LoadError";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("'prefab'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("prefabs/test/none.json"), std::string::npos) << e.what();
  }
}

TEST(PrefabInstanceFileTest, TemplateContainingItselfIsALoadErrorNotAStackOverflow) {
  RegisterCoreTypes();
  auto dir = std::filesystem::path(::testing::TempDir()) / "prefab_cycle";
  std::filesystem::create_directories(dir / "prefabs");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load reads it.
  std::ofstream(dir / "prefabs" / "loop.json")
      << R"({"type": "Prefab", "root": {"name": "Loop", "children": [{"prefab": "prefabs/loop.json"}]}})";
  RuntimeOptions opts;
  opts.assetsDir = dir;
  Runtime rt(std::move(opts));
  EXPECT_THROW((void)AssetDatabase::Load<Prefab>("prefabs/loop.json"), LoadError);
}

// Whatever the JSON reader refuses (text cut short, a number no double holds) is a LoadError
// naming the file, never an exception that ends the game.
TEST(PrefabInstanceFileTest, UnreadableJsonIsALoadErrorNamingTheFile) {
  RegisterCoreTypes();
  auto dir = std::filesystem::path(::testing::TempDir()) / "prefab_unreadable";
  std::filesystem::create_directories(dir / "prefabs");
  RuntimeOptions opts;
  opts.assetsDir = dir;
  Runtime rt(std::move(opts));
  // The first text breaks off after "name":, so it is not complete JSON. The second is well
  // formed, but 1e392 lies beyond the largest double, about 1.8e308.
  const std::pair<const char*, const char*> cases[] = {
      {"cut.json", R"({"type": "Prefab", "root": {"name": )"},
      {"huge.json", R"({"type": "Prefab", "root": {"name": "X", "position": [1e392, 0, 0]}})"},
  };
  for (const auto& [name, text] : cases) {
    std::ofstream(dir / "prefabs" / name) << text;
    try {
      (void)AssetDatabase::Load<Prefab>(std::string("prefabs/") + name);
      // ADD_FAILURE, unlike FAIL, does not return, so the remaining case is still tried.
      ADD_FAILURE() << name << ": expected a LoadError";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

}  // namespace
