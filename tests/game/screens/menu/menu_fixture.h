// A runtime with every type the menu templates name, a 1080 x 1920 screen, a small weapon
// table and player configuration made in the test, and helpers to reach into templates.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "foundation/localisation/gcn.h"
#include "foundation/register.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/progress/register.h"
#include "game/screens/framework/framework.h"
#include "game/screens/menu/prefabs.h"
#include "game/screens/register.h"
#include "platform/register.h"
#include "testing/runtime_fixture.h"

namespace game::testing {

// Stands in for the arena's weapon: the shop reads only its magazine size.
class FakeWeapon final : public engine::Behaviour {
  // Takes the type name Weapon, the name used in the templates, and not the class's own name.
  PINATA_TYPE(Weapon)
 public:
  std::uint32_t sizeMagazine = 1;
  void Fields(engine::FieldVisitor& v) override { v("sizeMagazine", sizeMagazine); }
};

class MenuTest : public pinata_testing::RuntimeTest {
 protected:
  // Component types are registered before a test loads its first template, since templates refer
  // to components by type name.
  MenuTest() {
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    engine::RegisterUiTypes();
    foundation::RegisterFoundationTypes();
    platform::RegisterPlatformTypes();
    RegisterProgressTypes();
    RegisterScreenTypes();
    // The shipped weapon templates name the arena's weapon; the stand-in reads them here.
    engine::ComponentRegistry::Register<FakeWeapon>();
    // Portrait 9:16. Expected values in the tests, such as notch fractions over 1920 and the
    // camera's 0.5625, rest on this size.
    engine::Screen::SetSize(1080, 1920);
  }

  // Builds an asset from JSON text through the same Fields method that describes its data, then
  // stores it under the full resource path: "Game/Arsenal" becomes "Resources/Game/Arsenal.json".
  // Call it before spawning whatever reads the asset.
  template <class T>
  static void PutAsset(const std::string& resourcePath, const std::string& json) {
    auto asset = std::make_shared<T>();
    engine::Json j = engine::Json::parse(json);
    engine::FieldVisitor v(engine::FieldVisitor::Mode::Read, j, nullptr, "test " + resourcePath);
    asset->Fields(v);
    engine::AssetDatabase::Put("Resources/" + resourcePath + ".json", asset);
  }

  // Pistol free, Ak and Uzi for sale; the Ak template holds 30 shells per magazine.
  static void PutShop() {
    // Pistol and Uzi name no template, so those entries also cover a weapon without one.
    PutAsset<Arsenal>("Game/Arsenal", R"({"weapons": [
      {"Type": "Pistol", "Sprite": "sprites/weapons/pistol.svg", "Price": 0, "AmmoBase": 10, "AmmoUpgrade": 2,
       "AmmoUpgradePrice": 20, "DamageBase": 10, "DamageUpgrade": 2, "DamageUpgradePrice": 25},
      {"Type": "Ak", "Sprite": "sprites/weapons/ak.svg", "Template": "prefabs/test/ak.json", "Price": 150,
       "AmmoBase": 2, "AmmoUpgrade": 1, "AmmoUpgradePrice": 40, "DamageBase": 20, "DamageUpgrade": 5,
       "DamageUpgradePrice": 30},
      {"Type": "Uzi", "Sprite": "sprites/weapons/uzi.svg", "Price": 550, "AmmoBase": 10, "AmmoUpgrade": 2,
       "AmmoUpgradePrice": 45, "DamageBase": 5, "DamageUpgrade": 1, "DamageUpgradePrice": 55}]})");
    // Built detached, so it never joins the scene, then moved into the prefab, which owns it from
    // there. The path must match the Template given for Ak above.
    auto ak = engine::GameObject::CreateDetached("Ak");
    ak->AddComponent<FakeWeapon>()->sizeMagazine = 30;
    engine::AssetDatabase::Put("prefabs/test/ak.json", std::make_shared<engine::Prefab>(std::move(ak)));
  }

  static void PutPlayerConfig() {
    PutAsset<PlayerConfig>("Game/PlayerConfig", R"({"Speed": 2, "SpeedMax": 5, "SpeedUpgradePrice": 100,
      "OfflineReward": 5, "offlineRewardUpgrade": 5, "OfflineRewardUpgradePrice": 100,
      "bonusCoinsUpgrade": 5, "BonusCoinsUpgradePrice": 100})");
  }

  // Returns a fresh instance of the template, or null after recording a failure. It uses EXPECT
  // because the fatal ASSERT macros need a function returning void.
  static engine::GameObject* Spawn(const std::string& prefabPath) {
    auto prefab = engine::AssetDatabase::Load<engine::Prefab>(prefabPath);
    EXPECT_TRUE(prefab) << prefabPath;
    return prefab ? engine::Instantiate(*prefab->Root()) : nullptr;
  }

  // Finds a component by its object's path below root; an empty path means root itself. A missing
  // object or component is recorded as a failure and gives null, but root must not be null.
  template <class T>
  static T* At(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = path.empty() ? root->GetTransform() : root->GetTransform()->Find(path);
    EXPECT_TRUE(t) << "no object at " << path;
    T* c = t ? t->GetGameObject()->template GetComponent<T>() : nullptr;
    EXPECT_TRUE(c) << "no such component at " << path;
    return c;
  }

  // The placeholder text makes a comparison fail readably where a null pointer would crash the
  // test.
  static std::string TextAt(engine::GameObject* root, const std::string& path) {
    auto* t = At<engine::ui::Text>(root, path);
    return t ? t->GetText() : std::string("<none>");
  }

  // Counts in frames of 1/60 s. The cast drops a fraction of a frame, and the two extra frames
  // make up for it and let an animation's end be handled: 0.5 s steps 32 frames.
  void StepSeconds(float seconds) { StepFrames(static_cast<int>(seconds * 60.0f) + 2); }
};

}  // namespace game::testing
