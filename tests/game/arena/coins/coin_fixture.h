// Coin templates for the coin tests: a falling coin with a scale tween, and a spawner that
// throws it; coins are found by their tag.
#pragma once

#include <limits>
#include <set>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "foundation/pool/object_pool.h"
#include "game/arena/coins/coin.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/effects/item_fixture.h"

namespace game::testing {

// Stands in for the shooter: the coins recognise it by its type name.
class ShooterStandIn final : public engine::Behaviour {
  PINATA_TYPE(Shooter)
};

class CoinTest : public ArenaItemTest {
 protected:
  void SetUp() override {
    Coin::OnCoinSpawn().Subscribe([this] {
      ++spawned;
      spawnFrames.push_back(engine::Time::FrameCount());
    });
    Coin::OnCoinDestroy().Subscribe([this] { ++destroyed; });
  }

  std::shared_ptr<engine::Prefab> MakeCoin(float lifeTime = 10.0f, float scaleIncrease = 0.1f) {
    return MakeTemplate("test/coin.json",
                        {{"name", "Coin"},
                         {"tag", "TestCoin"},
                         {"position", {0, 0, -0.5f}},
                         {"scale", {0.5f, 0.5f, 1}},
                         {"components",
                          {{{"type", "Rigidbody2D"}, {"mass", 0.5f}},
                           {{"type", "CircleCollider2D"}, {"radius", 0.3f}},
                           {{"type", "TweenScale"}, {"duration", 0.2f}},
                           {{"type", "Coin"}, {"lifeTime", lifeTime}, {"scaleIncrease", scaleIncrease}}}}});
  }

  CoinSpawner* MakeSpawner(engine::Json fields = engine::Json::object()) {
    MakeCoin();
    fields["type"] = "CoinSpawner";
    fields["coinTemplate"] = "test/coin.json";
    auto prefab = MakeTemplate("test/spawner.json", {{"name", "Pinata"}, {"components", {fields}}});
    return engine::Instantiate(*prefab->Root())->GetComponent<CoinSpawner>();
  }

  // Live coins in the scene.
  static std::vector<Coin*> LiveCoins() {
    std::vector<Coin*> out;
    for (engine::GameObject* go : engine::FindObjectsWithTag("TestCoin"))
      if (Coin* c = go->GetComponent<Coin>(); c->IsLive()) out.push_back(c);
    return out;
  }

  int spawned = 0;
  int destroyed = 0;
  std::vector<long long> spawnFrames;
};

}  // namespace game::testing
