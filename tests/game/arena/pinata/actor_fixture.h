// Shared by the pinata and shooter tests: a runtime with every module the actors use
// registered, physics at one 60 Hz step per frame, a small coin template in place of the
// shipped one (so these tests do not depend on its tuning), and builders for an anchor,
// a pinata from a template and a launched shell.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "foundation/register.h"
#include "game/arena/coins/coin.h"
#include "game/arena/layers.h"
#include "game/arena/pinata/pinata.h"
#include "game/arena/register.h"
#include "game/arena/weapons/shell.h"
#include "game/progress/configs.h"
#include "game/progress/register.h"
#include "game/screens/register.h"
#include "game/screens/ui_level.h"
#include "testing/runtime_fixture.h"
#include "tween/register.h"

namespace actors_test {

inline const char* kCoinTemplatePath = "prefabs/coins/coin.json";

class ActorTest : public pinata_testing::RuntimeTest {
 protected:
  ActorTest() {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    tween::RegisterTweenTypes();
    foundation::RegisterFoundationTypes();
    game::RegisterProgressTypes();
    game::RegisterScreenTypes();
    game::RegisterArenaTypes();  // also tells Player how weapon templates give their magazine size
    engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
    game::ConfigureArenaLayers();
    engine::Audio::UseNullBackend();
    PutTestCoin();
  }

  // A plain coin that lives `lifeTime` seconds; no effects or sounds.
  static void PutTestCoin(float lifeTime = 3.0f) {
    engine::Json j = {{"name", "Coin"},
                      {"layer", game::kLayerCoin},
                      {"scale", {0.35, 0.35, 1}},
                      {"components",
                       {{{"type", "Rigidbody2D"}, {"mass", 0.05}},
                        {{"type", "CircleCollider2D"}, {"radius", 0.5}},
                        {{"type", "TweenScale"}},
                        {{"type", "Coin"}, {"lifeTime", lifeTime}}}}};
    engine::AssetDatabase::Put(kCoinTemplatePath,
                               std::make_shared<engine::Prefab>(engine::BuildObjectTree(j, "test coin")));
  }

  // A weapon of `sizeMagazine` shells under the path the arsenal names for `type`, so the
  // shooter tests do not depend on the shipped weapons' tuning. Its shells are plain
  // triggers on the shell layer.
  static void PutTestWeapon(game::TypeWeapon type, std::uint32_t sizeMagazine = 5, float rateOfFire = 0.05f,
                            float timeReload = 0.1f) {
    {
      engine::Json shell = {{"name", "Shell"},
                            {"layer", game::kLayerShell},
                            {"components",
                             {{{"type", "CircleCollider2D"}, {"radius", 0.08}, {"isTrigger", true}},
                              {{"type", "Shell"}, {"speed", 12.0}}}}};
      engine::AssetDatabase::Put("test/shell.json",
                                 std::make_shared<engine::Prefab>(engine::BuildObjectTree(shell, "test shell")));
    }
    engine::Json weapon = {{"name", "Weapon"},
                           {"components",
                            {{{"type", "Weapon"},
                              {"shellTemplate", "test/shell.json"},
                              {"sizeMagazine", sizeMagazine},
                              {"rateOfFire", rateOfFire},
                              {"timeReload", timeReload}}}}};
    engine::AssetDatabase::Put(game::Arsenal::Get(type).Template,
                               std::make_shared<engine::Prefab>(engine::BuildObjectTree(weapon, "test weapon")));
  }

  // A static body high above the floor, as the arena's rope anchor.
  engine::Rigidbody2D* MakeAnchor(engine::Vector3 at = {0.0f, 6.0f, 0.0f}) {
    engine::GameObject* go = engine::GameObject::Create("Anchor");
    go->GetTransform()->SetPosition(at);
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Static);
    return body;
  }

  game::Pinata* MakePinata(const std::string& templatePath = "prefabs/pinatas/pinata_donkey.json") {
    auto prefab = engine::AssetDatabase::Load<engine::Prefab>(templatePath);
    EXPECT_TRUE(prefab) << templatePath;
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(*prefab->Root());
    return go->GetComponent<game::Pinata>();
  }

  // Init at `place` and wait until the drop has ended.
  game::Pinata* HangPinata(engine::Rigidbody2D* anchor, engine::Vector3 place = {0.0f, 3.5f, 0.0f},
                           const std::string& templatePath = "prefabs/pinatas/pinata_donkey.json",
                           std::function<void()> onBreak = nullptr) {
    game::Pinata* p = MakePinata(templatePath);
    if (!p) return nullptr;
    p->Init(anchor, place, nullptr, std::move(onBreak));
    for (int i = 0; i < 120 && !p->IsHanging(); ++i) Step();
    EXPECT_TRUE(p->IsHanging());
    return p;
  }

  // A shell object that has been launched from `from` along `direction`.
  game::Shell* MakeShell(engine::Vector3 from, engine::Vector3 direction, std::uint32_t damage, float force = 2.0f,
                         float speed = 20.0f) {
    engine::Json j = {{"name", "Shell"},
                      {"layer", game::kLayerShell},
                      {"components",
                       {{{"type", "CircleCollider2D"}, {"radius", 0.08}, {"isTrigger", true}},
                        {{"type", "Shell"}, {"force", force}, {"speed", speed}}}}};
    auto* shell = Spawn(j)->GetComponent<game::Shell>();
    shell->Init(from, direction, damage);
    return shell;
  }

  // A copy of an object built from JSON; the template lives as long as the test.
  engine::GameObject* Spawn(const engine::Json& objectJson) {
    templates.push_back(engine::BuildObjectTree(objectJson, "test template"));
    return engine::Instantiate(*templates.back());
  }

  std::vector<std::unique_ptr<engine::GameObject>> templates;
};

}  // namespace actors_test
