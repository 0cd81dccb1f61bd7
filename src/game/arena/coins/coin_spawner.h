// The pinata's coin thrower: divides a total value over a number of pooled coins and throws
// them out of a rectangle in an upward fan, as a stream (hits) or a timed burst (the break).
//   spawner->SpawnCoins(5, 12, CoinSpawner::Type::Speed, nullptr);      // 5 coins worth 2
//   spawner->SpawnCoins(80, 800, CoinSpawner::Type::Time, [] { ... });  // time 0.5: 50 worth 16
// Caps: a stream throws at most 100 coins, a burst at most 100 per second of `time`. Each
// coin is worth max(floor(price / amount), 1); the remainder is not paid. At least one coin
// leaves per frame. The callback runs in the frame after the last coin left (at once when
// there are none); a spawner destroyed first never runs it. Several calls may run at once.
// Debug overlay: a "Coins" window with the amount to throw and a "SpawnCoins" button.
// Does not do: paying coins into anything (the shooter collects them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace foundation {
class ObjectPool;
}

namespace game {

class Coin;

class CoinSpawner final : public engine::Behaviour {
  PINATA_TYPE(CoinSpawner)
 public:
  enum class Type : std::int32_t { Speed = 0, Time = 1 };

  // The coin count and value a call will use, after the caps. `count` 0 means no coins
  // (and `value` 0: nothing is divided).
  struct Plan {
    std::uint32_t count = 0;
    std::uint32_t value = 0;
    float rate = 0.0f;  // coins per second
  };
  [[nodiscard]] Plan MakePlan(std::uint32_t amount, std::uint32_t price, Type type) const;

  // Starts a spawn routine on the spawner; a null callback does nothing.
  void SpawnCoins(std::uint32_t amount, std::uint32_t price, Type type, std::function<void()> callback);
  // Throws `count` coins worth `value` now, placed and launched as a spawn routine throws
  // each frame's coins (the pool looked up again if its scene went).
  void Throw(std::uint32_t count, std::uint32_t value);

  [[nodiscard]] float SpawnTime() const { return time; }
  [[nodiscard]] std::uint32_t CoinsPerSecond() const { return coinsPerSecond; }
  [[nodiscard]] engine::Rect SpawnRect() const { return spawnRect; }
  [[nodiscard]] float MinSpawnAngle() const { return minSpawnAngle; }
  [[nodiscard]] float MaxSpawnAngle() const { return maxSpawnAngle; }
  [[nodiscard]] float SpawnImpulse() const { return spawnImpulse; }
  [[nodiscard]] const std::shared_ptr<engine::Prefab>& CoinTemplate() const { return coinTemplate; }
  [[nodiscard]] foundation::ObjectPool* Pool() const;
  // The debug overlay's amount (text, at most 100 characters).
  [[nodiscard]] const std::string& CoinsCount() const { return coinsCount; }
  void SetCoinsCount(std::string text);

  // Looks up the coin pool and hangs the debug controls on the overlay.
  void Awake() override;
  void OnDestroy() override;
  // "coinTemplate" (prefab path), "minSpawnAngle", "maxSpawnAngle", "spawnImpulse",
  // "coinsPerSecond", "time", "spawnRect" ([x, y, width, height]), "coinsCount".
  void Fields(engine::FieldVisitor& v) override;

 private:
  engine::Routine Spawn(Plan plan, std::function<void()> callback);
  void Place(engine::GameObject* coin, std::uint32_t value);
  void OnDebugGUI();

  std::shared_ptr<engine::Prefab> coinTemplate;
  float minSpawnAngle = 30.0f;
  float maxSpawnAngle = -30.0f;
  float spawnImpulse = 1.0f;
  std::uint32_t coinsPerSecond = 10;
  float time = 1.0f;
  engine::Rect spawnRect{};
  std::string coinsCount = "1";

  engine::Ref<foundation::ObjectPool> poolForObject;
  std::uint64_t debugToken = 0;
};

}  // namespace game

template <>
struct engine::EnumNames<game::CoinSpawner::Type> {
  static std::vector<std::pair<game::CoinSpawner::Type, const char*>> Get() {
    return {{game::CoinSpawner::Type::Speed, "Speed"}, {game::CoinSpawner::Type::Time, "Time"}};
  }
};
