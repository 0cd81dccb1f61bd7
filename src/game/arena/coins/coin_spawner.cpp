/*
 * Spreads a price over a number of coins and feeds them into play over several frames. A request
 * is first reduced to a fixed plan of count, value and rate; a routine then works that plan off
 * frame by frame, taking coins from a shared pool, placing and launching each one and handing it
 * its value. Every request has its own routine and plan, so overlapping ones share just the pool
 * and the spawner's settings. The debug window feeds the same entry point from a text amount.
 */
#include "game/arena/coins/coin_spawner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/debug/debug_gui.h"
#include "engine/physics/physics.h"
#include "foundation/pool/object_pool.h"
#include "foundation/utils/custom_gui.h"
#include "game/arena/coins/coin.h"

namespace game {
namespace {

constexpr std::uint32_t kMaxStreamCoins = 100;
constexpr float kMaxBurstCoinsPerSecond = 100.0f;
constexpr std::size_t kCoinsCountMaxLength = 100;

// Float to unsigned 32-bit, saturating: NaN and negatives give 0, too large gives the maximum
// (a plain cast of those is undefined).
std::uint32_t ToUint(float v) {
  // Negated because a comparison with NaN is false, so NaN takes this exit too.
  if (!(v > 0.0f)) return 0;
  // The bound is 2^32, which a float holds exactly; the largest 32-bit value itself is not
  // representable.
  if (v >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

}  // namespace

void CoinSpawner::Fields(engine::FieldVisitor& v) {
  v("coinTemplate", coinTemplate);
  v("minSpawnAngle", minSpawnAngle);
  v("maxSpawnAngle", maxSpawnAngle);
  v("spawnImpulse", spawnImpulse);
  v("coinsPerSecond", coinsPerSecond);
  v("time", time);
  v("spawnRect", spawnRect);
  v("coinsCount", coinsCount);
  // The negated test also refuses NaN. Zero passes, and a timed burst then has a cap of 0.
  if (v.Reading() && !(time >= 0.0f)) v.Fail("time", "must be 0 or more");
}

void CoinSpawner::Awake() {
  if (coinTemplate && coinTemplate->Root())
    poolForObject.Reset(foundation::PoolManager::Instance()->PoolForObject(coinTemplate));
  else
    engine::Log::Error("CoinSpawner: '" + GetGameObject()->Name() +
                       "' has no coin template; its coins are counted but never appear");
  debugToken = foundation::CustomGUI::OnDebugGUI().Subscribe([this] { OnDebugGUI(); });
}

void CoinSpawner::OnDestroy() {
  // The subscribed lambda holds `this`, so it must not outlive the spawner. Token 0 means nothing
  // is subscribed.
  if (debugToken) foundation::CustomGUI::OnDebugGUI().Unsubscribe(debugToken);
  debugToken = 0;
}

foundation::ObjectPool* CoinSpawner::Pool() const { return poolForObject.Get(); }

void CoinSpawner::SetCoinsCount(std::string text) {
  if (text.size() > kCoinsCountMaxLength) text.resize(kCoinsCountMaxLength);
  coinsCount = std::move(text);
}

// The floor of 1 can pay out more than the price: 3 over 5 coins gives floor(0.6) = 0, raised to
// 1, so 5 in total. 12 over 5 gives 2 each, 10 in total.
CoinSpawner::Plan CoinSpawner::MakePlan(std::uint32_t amount, std::uint32_t price, Type type) const {
  Plan plan;
  if (type == Type::Time) {
    // At most 100 coins per second of burst; a burst of no time throws nothing.
    const std::uint32_t cap = time > 0.0f ? ToUint(engine::mathf::RoundToEven(time * kMaxBurstCoinsPerSecond)) : 0;
    plan.count = std::min(amount, cap);
    // A count above 0 implies a time above 0, so this never divides by zero. With time 0.5, 80
    // coins are cut to 50 and leave at 100 per second.
    if (plan.count > 0) plan.rate = engine::mathf::RoundToEven(static_cast<float>(plan.count) / time);
  } else {
    plan.count = std::min(amount, kMaxStreamCoins);
    plan.rate = static_cast<float>(coinsPerSecond);
  }
  // No coins, nothing to divide (the value of a coin that never appears is never read).
  if (plan.count > 0)
    plan.value =
        std::max<std::uint32_t>(ToUint(std::floor(static_cast<float>(price) / static_cast<float>(plan.count))), 1);
  return plan;
}

void CoinSpawner::SpawnCoins(std::uint32_t amount, std::uint32_t price, Type type, std::function<void()> callback) {
  // Calling an empty std::function throws, so the routine gets one it can call unconditionally.
  if (!callback) callback = [] {};
  engine::StartCoroutine(this, Spawn(MakePlan(amount, price, type), std::move(callback)));
}

engine::Routine CoinSpawner::Spawn(Plan plan, std::function<void()> callback) {
  std::uint32_t left = plan.count;
  while (true) {
    if (left == 0) {
      callback();
      co_return;
    }
    // At least one coin a frame, however slow the rate or short the frame.
    const std::uint32_t n =
        std::max<std::uint32_t>(ToUint(engine::mathf::RoundToEven(plan.rate * engine::Time::DeltaTime())), 1);
    // A rate of 10 in a 0.02 s frame gives 0.2, rounded to 0 and raised to 1, so a slow stream
    // really runs at one coin per frame. The min keeps `left` from wrapping below 0.
    const std::uint32_t k = std::min(left, n);
    left -= k;
    Throw(k, plan.value);
    co_await engine::NextFrame();
  }
}

void CoinSpawner::Throw(std::uint32_t count, std::uint32_t value) {
  // Repeated here because a routine may still be throwing when the pool is gone. Without a pool
  // the coins are skipped, yet the routine counts down and calls back as usual.
  if (!poolForObject && coinTemplate && coinTemplate->Root())
    poolForObject.Reset(foundation::PoolManager::Instance()->PoolForObject(coinTemplate));  // its scene went
  if (foundation::ObjectPool* pool = poolForObject.Get())
    for (std::uint32_t i = 0; i < count; ++i) pool->Pop([&](engine::GameObject* coin) { Place(coin, value); });
}

void CoinSpawner::Place(engine::GameObject* coin, std::uint32_t value) {
  const engine::Vector3 origin = GetTransform()->Position();
  // The rectangle is an offset from the spawner's position: origin 2, x -1 and width 2 spread
  // coins from 1 to 3.
  const float x = origin.x + spawnRect.x + engine::Random::Range(0.0f, spawnRect.width);
  const float y = origin.y + spawnRect.y + engine::Random::Range(0.0f, spawnRect.height);
  const float z = coinTemplate ? coinTemplate->Root()->GetTransform()->LocalPosition().z : 0.0f;
  coin->GetTransform()->SetPosition({x, y, z});

  // The range may be given either way round (the defaults run from 30 down to -30).
  const float a =
      engine::Random::Range(std::min(minSpawnAngle, maxSpawnAngle), std::max(minSpawnAngle, maxSpawnAngle)) *
      engine::mathf::Deg2Rad;
  // Angle 0 points straight up, 30 gives about (-0.5, 0.87), up and left, and -30 mirrors it to
  // the right.
  const engine::Vector2 launch{-std::sin(a), std::cos(a)};
  if (auto* body = coin->GetComponent<engine::Rigidbody2D>())
    body->AddForce(launch * spawnImpulse, engine::ForceMode2D::Impulse);

  if (Coin* c = coin->GetComponent<Coin>()) c->Init(value);
}

void CoinSpawner::OnDebugGUI() {
  if (engine::DebugGui::BeginWindow("Coins")) {
    // No keyboard entry in the overlay: the amount is edited with steps.
    engine::DebugGui::Label("coinsCount: " + coinsCount);
    std::uint32_t current = 0;
    // Text that does not start with a number leaves 0, so stepping restarts from there.
    std::from_chars(coinsCount.data(), coinsCount.data() + coinsCount.size(), current);
    auto step = [&](const char* label, long long delta) {
      engine::DebugGui::SameLine();
      if (engine::DebugGui::Button(label)) {
        // Widened to 64 bits so that 0 - 10 becomes -10 and clamps to 0 instead of wrapping.
        long long next = std::clamp<long long>(static_cast<long long>(current) + delta, 0,
                                               std::numeric_limits<std::uint32_t>::max());
        SetCoinsCount(std::to_string(next));
      }
    };
    step("-10", -10);
    step("-1", -1);
    step("+1", 1);
    step("+10", 10);
    step("+100", 100);
    if (engine::DebugGui::Button("SpawnCoins")) {
      std::uint32_t amount = 0;
      const char* end = coinsCount.data() + coinsCount.size();
      auto [ptr, ec] = std::from_chars(coinsCount.data(), end, amount);
      // The whole text must be consumed, so "12ab" is refused here although the step buttons read
      // it as 12.
      if (ec != std::errc() || ptr != end)
        engine::Log::Warning("CoinSpawner: '" + coinsCount + "' is not an unsigned number; no coins spawned");
      else
        SpawnCoins(amount, 1, Type::Time, nullptr);
    }
  }
  engine::DebugGui::EndWindow();
}

}  // namespace game
