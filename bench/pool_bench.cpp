// Pooled copies against fresh instances of the same coin-like template (sprite renderer,
// circle collider, dynamic rigidbody): a pop and a push against Instantiate and Destroy,
// bare and inside frames where physics takes the bodies in and out. Reports heap
// allocations per iteration (the pooled path's goal is none) and, in BM_Ratio, how many
// times cheaper the pool is (goal: 20 or more); BM_Ratio/0 is the coin, BM_Ratio/1 the
// same template without physics (a sprite only), which shows the pool's own share.
#include <benchmark/benchmark.h>

#include <chrono>

#include "alloc_counter.h"
#include "engine/core/prefab.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "foundation/pool/object_pool.h"
#include "foundation/register.h"
#include "game/arena/layers.h"
#include "game/flow/register_all.h"

namespace {

using namespace engine;
using foundation::ObjectPool;
using foundation::ObjectPoolHelper;
using foundation::PoolManager;

constexpr float kFrame = 1.0f / 60.0f;

struct World {
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<GameObject> coin;

  explicit World(bool physics = true) {
    RuntimeOptions o;
    o.clock = std::make_unique<FakeClock>();
    rt = std::make_unique<Runtime>(std::move(o));
    RegisterCoreTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    foundation::RegisterFoundationTypes();
    UseNullRendering(*rt, 540, 960);
    auto tex = Texture::FromImage(Image::Filled(32, 32, Color32{255, 200, 0, 255}));
    coin = GameObject::CreateDetached("Coin");
    auto sprite = std::make_shared<Sprite>(tex, Rect{0, 0, 32, 32});
    AssetDatabase::Put("sprites/bench/coin.png", sprite);  // copies refer to it by path
    coin->AddComponent<SpriteRenderer>()->SetSprite(sprite);
    if (physics) {
      coin->AddComponent<CircleCollider2D>()->SetRadius(0.16f);
      coin->AddComponent<Rigidbody2D>();
    }
    // The floor the coins fall on, so steps have contacts to find.
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetPosition({0, -4, 0});
    floor->AddComponent<BoxCollider2D>()->SetSize({20, 1});
  }
  void Step() {
    rt->AdvanceRealtime(kFrame);
    rt->Step(kFrame);
  }
};

Vector3 Spot(int i) { return {static_cast<float>(i % 8) * 0.4f - 1.6f, 2.0f + static_cast<float>(i / 8) * 0.4f, 0}; }

// ---- bare operations -----------------------------------------------------------------
// A frame runs (untimed, its allocations not counted) every kFlush operations, as in play:
// physics takes the bodies in and out at its step, and its move buffer would otherwise
// grow without bound.

constexpr int kFlush = 32;

template <class Op>
void RunOps(benchmark::State& state, World& w, Op op) {
  std::uint64_t allocs = 0;
  int n = 0;
  for (auto _ : state) {
    auto before = bench::Allocations();
    op(n);
    allocs += bench::Allocations() - before;
    if (++n % kFlush == 0) {
      state.PauseTiming();
      w.Step();
      state.ResumeTiming();
    }
  }
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_PoolPopPush(benchmark::State& state) {
  World w;
  ObjectPool* pool = PoolManager::Instance()->PoolForObject(w.coin.get());
  w.Step();                      // the pool starts
  for (int i = 0; i < 4; ++i) {  // the copy exists and has rested; lists have their sizes
    ObjectPoolHelper::ReturnToPool(pool->Pop());
    w.Step();
  }
  RunOps(state, w, [&](int i) {
    Vector3 at = Spot(i);
    GameObject* c = pool->Pop([&](GameObject* g) { g->GetTransform()->SetPosition(at); });
    ObjectPoolHelper::ReturnToPool(c);
  });
}
BENCHMARK(BM_PoolPopPush);

void BM_InstantiateDestroy(benchmark::State& state) {
  World w;
  RunOps(state, w, [&](int i) { DestroyImmediate(Instantiate(*w.coin, Spot(i), {})); });
}
BENCHMARK(BM_InstantiateDestroy);

// ---- inside frames: 16 coins out for a frame, then back for a frame ----------------------

constexpr int kBatch = 16;

void BM_PoolRound(benchmark::State& state) {
  World w;
  ObjectPool* pool = PoolManager::Instance()->PoolForObject(w.coin.get());
  w.Step();
  GameObject* out[kBatch];
  auto round = [&] {
    for (int i = 0; i < kBatch; ++i) {
      Vector3 at = Spot(i);
      out[i] = pool->Pop([&](GameObject* g) { g->GetTransform()->SetPosition(at); });
    }
    w.Step();
    for (GameObject* c : out) ObjectPoolHelper::ReturnToPool(c);
    w.Step();
  };
  for (int k = 0; k < 4; ++k) round();  // the pool holds the batch; lists have their sizes
  auto before = bench::Allocations();
  for (auto _ : state) round();
  state.counters["allocs/round"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PoolRound);

void BM_InstantiateRound(benchmark::State& state) {
  World w;
  GameObject* out[kBatch];
  auto round = [&] {
    for (int i = 0; i < kBatch; ++i) out[i] = Instantiate(*w.coin, Spot(i), {});
    w.Step();
    for (GameObject* c : out) Destroy(c);
    w.Step();
  };
  for (int k = 0; k < 4; ++k) round();
  auto before = bench::Allocations();
  for (auto _ : state) round();
  state.counters["allocs/round"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InstantiateRound);

// ---- the ratio, measured side by side --------------------------------------------------
// Both ways a batch of copies goes into play where it is wanted, spends a physics step
// there and leaves: popped (placed by the pool's preparation, as the spawner does) and
// pushed back, or instantiated there and destroyed at once. The timed part of going into
// play ends with Physics2D::SyncTransforms, so physics work left for the next step is
// counted too; the steps themselves (the same bodies simulated either way) are not.

template <class Step>
void MeasureRatio(benchmark::State& state, ObjectPool* pool, const GameObject& proto, int reps, Step step) {
  using Clock = std::chrono::steady_clock;
  double pooled = 0, fresh = 0;
  GameObject* out[kFlush];
  auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  for (auto _ : state) {
    for (int i = 0; i < reps; i += kFlush) {
      auto t = Clock::now();
      for (int k = 0; k < kFlush; ++k) {
        Vector3 at = Spot(k);
        out[k] = pool->Pop([&](GameObject* g) { g->GetTransform()->SetPosition(at); });
      }
      Physics2D::SyncTransforms();
      pooled += since(t);
      step();
      t = Clock::now();
      for (GameObject* c : out) ObjectPoolHelper::ReturnToPool(c);
      pooled += since(t);
      step();

      t = Clock::now();
      for (int k = 0; k < kFlush; ++k) out[k] = Instantiate(proto, Spot(k), {});
      Physics2D::SyncTransforms();
      fresh += since(t);
      step();
      t = Clock::now();
      for (GameObject* c : out) DestroyImmediate(c);
      fresh += since(t);
      step();
    }
  }
  state.counters["instantiate/pool"] = fresh / pooled;
  state.counters["pool_ns"] = pooled * 1e9 / (static_cast<double>(state.iterations()) * reps);
  state.counters["instantiate_ns"] = fresh * 1e9 / (static_cast<double>(state.iterations()) * reps);
}

void BM_Ratio(benchmark::State& state) {
  World w(state.range(0) == 0);
  ObjectPool* pool = PoolManager::Instance()->PoolForObject(w.coin.get());
  w.Step();
  for (int i = 0; i < 4; ++i) ObjectPoolHelper::ReturnToPool(pool->Pop());
  MeasureRatio(state, pool, *w.coin, 2048, [&] { w.Step(); });
}
BENCHMARK(BM_Ratio)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

// The same ratio for the game's own coin (prefabs/coins/coin.json: sprite, solid collider,
// body, scale tween, the coin behaviour), in the arena's collision layers.
// Goal: the pool at least 50 times cheaper.
void BM_GameCoinRatio(benchmark::State& state) {
  RuntimeOptions o;
  o.clock = std::make_unique<FakeClock>();
  Runtime rt(std::move(o));
  game::RegisterAllTypes();
  UseNullRendering(rt, 540, 960);
  game::ConfigureArenaLayers();
  auto coin = AssetDatabase::Load<Prefab>("prefabs/coins/coin.json");
  if (!coin || !coin->Root()) {
    state.SkipWithError("no coin prefab");
    return;
  }
  GameObject* floor = GameObject::Create("Floor");
  floor->GetTransform()->SetPosition({0, -4, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({20, 1});
  auto step = [&] {
    rt.AdvanceRealtime(kFrame);
    rt.Step(kFrame);
  };
  ObjectPool* pool = PoolManager::Instance()->PoolForObject(coin);
  step();
  // The pool holds a batch that has been in play once, as after the first burst of a round.
  GameObject* first[kFlush];
  for (auto*& c : first) c = pool->Pop();
  step();
  for (GameObject* c : first) ObjectPoolHelper::ReturnToPool(c);
  step();
  MeasureRatio(state, pool, *coin->Root(), 1024, step);
}
BENCHMARK(BM_GameCoinRatio)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
