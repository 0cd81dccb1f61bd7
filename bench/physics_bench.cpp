// 500 live dynamic circles bouncing in a box, one physics step per 60 Hz frame, with a
// behaviour on every circle that hears its collisions and, unless switched off, a sprite on
// every circle drawn through the null render backend. Per frame: thread CPU time of the
// whole runtime step (physics, contact dispatch, behaviours, sprite submission) as a share
// of the 16.67 ms budget (goal: median under 10 %), and heap allocations at steady state
// (goal: none).
//   bench/run.sh physics
// Arguments: gravity (0: a gas of elastic circles, no gravity; 1: a bouncing shower under
// gravity, kept alive by kicking a few circles up every frame), sprites (0 or 1), pooled
// (circles returned to their pool and taken again per frame, as coins are: deactivated,
// placed, reactivated and thrown, which removes and re-inserts their bodies).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

constexpr int kCircles = 500;
constexpr int kWarmupFrames = 600;
constexpr int kMeasuredFrames = 1800;  // 30 s of play
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMs = 1000.0 / 60.0;

struct Counters {
  long long enters = 0;
  long long walls = 0;
};

// What a coin does with its bounces, minus the tween: look at the other side's tag.
class BounceListener final : public Behaviour {
  PINATA_TYPE(BounceListener)
 public:
  Counters* counters = nullptr;
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++counters->enters;
    if (c.GetGameObject()->CompareTag("Wall") || c.GetGameObject()->CompareTag("Floor")) ++counters->walls;
  }
};

// Keeps the shower going: a few circles a frame get thrown up again, or (pooled) go back
// to their pool and are taken again at the top of the box, like collected coins.
class Kicker final : public Behaviour {
  PINATA_TYPE(Kicker)
 public:
  std::vector<Rigidbody2D*> bodies;
  int pooledPerFrame = 0;
  std::mt19937 rng{7};
  std::size_t next = 0;
  void FixedUpdate() override {
    std::uniform_real_distribution<float> side(-2.0f, 2.0f);
    for (int i = 0; i < 5; ++i) {
      Rigidbody2D* rb = bodies[next++ % bodies.size()];
      rb->AddForce({side(rng) * rb->Mass(), 6.0f * rb->Mass()}, ForceMode2D::Impulse);
    }
  }
  void Update() override {
    std::uniform_real_distribution<float> x(-4.0f, 4.0f);
    // Negative: the same moves as teleports, without the trip through the pool.
    bool viaPool = pooledPerFrame > 0;
    for (int i = 0; i < std::abs(pooledPerFrame); ++i) {
      Rigidbody2D* rb = bodies[next++ % bodies.size()];
      GameObject* go = rb->GetGameObject();
      if (viaPool) go->SetActive(false);
      go->GetTransform()->SetPosition({x(rng), 7.0f, 0.0f});
      if (viaPool) go->SetActive(true);
      rb->SetVelocity({0, 0});
      rb->AddForce({side(rng) * rb->Mass(), 2.0f * rb->Mass()}, ForceMode2D::Impulse);
    }
  }
  std::uniform_real_distribution<float> side{-2.0f, 2.0f};
};

double ThreadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

GameObject* Wall(const char* tag, Vector2 at, Vector2 size) {
  GameObject* go = GameObject::Create(tag);
  go->SetTag(tag);
  go->GetTransform()->SetPosition({at.x, at.y, 0});
  go->AddComponent<BoxCollider2D>()->SetSize(size);
  return go;
}

void BM_BouncingCircles(benchmark::State& state) {
  const bool gravity = state.range(0) != 0;
  const bool sprites = state.range(1) != 0;
  const int pooled = static_cast<int>(state.range(2));
  RuntimeOptions o;
  o.clock = std::make_unique<FakeClock>();
  Runtime rt(std::move(o));
  RegisterCoreTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  NullRenderBackend& backend = UseNullRendering(rt, 540, 960);
  backend.SetRecording(false);
  Time::SetFixedDeltaTime(kFrame);
  if (!gravity) Physics2D::SetGravity({0, 0});

  GameObject* cam = GameObject::Create("Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->SetOrthographicSize(8.5f);

  // A 9 x 16 box (the arena's portrait shape).
  const float w = 9.0f, h = 16.0f;
  Wall("Floor", {0, -h * 0.5f - 0.5f}, {w + 2, 1});
  Wall("Wall", {0, h * 0.5f + 0.5f}, {w + 2, 1});
  Wall("Wall", {-w * 0.5f - 0.5f, 0}, {1, h + 2});
  Wall("Wall", {w * 0.5f + 0.5f, 0}, {1, h + 2});

  auto sprite = std::make_shared<Sprite>(Texture::FromImage(Image::Filled(32, 32, Color32::From(Color::White()))),
                                         Rect{}, Vector2{0.5f, 0.5f}, 100.0f);
  Counters counters;
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> angle(0.0f, 2.0f * mathf::Pi);
  std::uniform_real_distribution<float> speed(3.0f, 6.0f);
  Kicker* kicker = gravity ? GameObject::Create("Kicker")->AddComponent<Kicker>() : nullptr;
  if (kicker) kicker->pooledPerFrame = pooled;
  const int columns = 20;
  for (int i = 0; i < kCircles; ++i) {
    GameObject* go = GameObject::Create("Coin");
    float x = -w * 0.5f + 0.4f + (i % columns) * ((w - 0.8f) / (columns - 1));
    float y = -h * 0.5f + 0.6f + (i / columns) * 0.55f;
    go->GetTransform()->SetPosition({x, y, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetMass(0.05f);
    float a = angle(rng), s = speed(rng);
    rb->SetVelocity({std::cos(a) * s, std::sin(a) * s});
    auto* c = go->AddComponent<CircleCollider2D>();
    c->SetRadius(0.15f);
    c->SetFriction(gravity ? 0.2f : 0.0f);
    c->SetBounciness(gravity ? 0.85f : 1.0f);
    go->AddComponent<BounceListener>()->counters = &counters;
    if (sprites) go->AddComponent<SpriteRenderer>()->SetSprite(sprite);
    if (kicker) kicker->bodies.push_back(rb);
  }
  for (int i = 0; i < kWarmupFrames; ++i) rt.Step(kFrame);  // lists, pools and buffers at full size

  std::vector<double> frameMs;
  frameMs.reserve(kMeasuredFrames);
  std::uint64_t allocs = 0;
  long long enters = 0;
  long long wallHits = 0;
  long long contacts = 0;
  long long draws = 0;
  for (auto _ : state) {
    frameMs.clear();
    allocs = 0;
    counters.enters = 0;
    counters.walls = 0;
    contacts = 0;
    draws = 0;
    for (int f = 0; f < kMeasuredFrames; ++f) {
      backend.ResetStats();
      std::uint64_t before = bench::Allocations();
      double t0 = ThreadMs();
      rt.Step(kFrame);
      double t1 = ThreadMs();
      allocs += bench::Allocations() - before;
      frameMs.push_back(t1 - t0);
      contacts += PhysicsWorld::Get().ContactCount();
      draws += backend.Stats().textures;
    }
    enters = counters.enters;
    wallHits = counters.walls;
  }
  std::vector<double> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) { return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]; };
  double mean = 0.0;
  for (double v : frameMs) mean += v;
  mean /= static_cast<double>(frameMs.size());
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = sorted.back();
  state.counters["mean_ms"] = mean;
  state.counters["budget_median_pct"] = 100.0 * at(0.5) / kBudgetMs;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / kMeasuredFrames;
  state.counters["contacts"] = static_cast<double>(contacts) / kMeasuredFrames;
  state.counters["enters_per_frame"] = static_cast<double>(enters) / kMeasuredFrames;
  state.counters["wall_hits_per_frame"] = static_cast<double>(wallHits) / kMeasuredFrames;
  state.counters["sprites_drawn"] = static_cast<double>(draws) / kMeasuredFrames;
}
BENCHMARK(BM_BouncingCircles)
    ->ArgNames({"gravity", "sprites", "pooled"})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 2})
    ->Args({1, 1, -2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
