// A fresh runtime with the progress asset types registered, and configuration assets made
// from JSON text in the test instead of the shipped files.
#pragma once

#include <string>

#include "engine/core/assets.h"
#include "game/progress/configs.h"
#include "game/progress/player.h"
#include "game/progress/register.h"
#include "testing/runtime_fixture.h"

namespace game::testing {

class ProgressTest : public pinata_testing::RuntimeTest {
 public:
  ProgressTest() { RegisterProgressTypes(); }

  // Puts an asset read from `json` under a resource path ("Game/Arsenal").
  template <class T>
  void PutAsset(const std::string& resourcePath, const std::string& json) {
    auto asset = std::make_shared<T>();
    engine::Json j = engine::Json::parse(json);
    engine::FieldVisitor v(engine::FieldVisitor::Mode::Read, j, nullptr, "test " + resourcePath);
    asset->Fields(v);
    engine::AssetDatabase::Put("Resources/" + resourcePath + ".json", asset);
  }

  void PutArsenal(const std::string& weaponsJson) {
    PutAsset<Arsenal>("Game/Arsenal", "{\"weapons\":" + weaponsJson + "}");
  }
  void PutPlayerConfig(const std::string& json) { PutAsset<PlayerConfig>("Game/PlayerConfig", json); }
  void PutLevels(const std::string& json) { PutAsset<Levels>("Game/Levels", json); }

  // Two weapons, one free: the smallest table the player needs.
  void PutSmallArsenal() {
    PutArsenal(R"([{"Type":"Ak","Price":500,"AmmoBase":10,"AmmoUpgrade":2,"DamageBase":20,"DamageUpgrade":5,
                    "AmmoUpgradePrice":10,"DamageUpgradePrice":7,"CoinsBase":5,"CoinsUpgrate":2},
                   {"Type":"Pistol","Price":0,"AmmoBase":8,"AmmoUpgrade":1,"DamageBase":10,"DamageUpgrade":3,
                    "AmmoUpgradePrice":10,"DamageUpgradePrice":10,"CoinsBase":4,"CoinsUpgrate":1}])");
  }
};

}  // namespace game::testing
