// The engine's frame step with a steady scene (no object made or destroyed): time per
// frame and heap allocations per frame (the goal is none).
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"

namespace {

using namespace engine;

class Spinner : public Behaviour {
  PINATA_TYPE(Spinner)
 public:
  void Update() override {
    Vector3 e = GetTransform()->LocalEulerAngles();
    GetTransform()->SetLocalEulerAngles({e.x, e.y, e.z + 90.0f * Time::DeltaTime()});
  }
  void LateUpdate() override { (void)GetTransform()->Position(); }
};

Routine Pulse(Transform* t) {
  for (;;) {
    t->SetLocalScale({1.1f, 1.1f, 1.0f});
    co_await WaitForSeconds(0.1);
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    co_await NextFrame();
  }
}

void BM_SteadyFrame(benchmark::State& state) {
  RuntimeOptions o;
  o.clock = std::make_unique<FakeClock>();
  Runtime rt(std::move(o));
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* parent = GameObject::Create("P");
    auto* s = parent->AddComponent<Spinner>();
    GameObject* child = GameObject::Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->AddComponent<Spinner>();
    StartCoroutine(s, Pulse(child->GetTransform()));
  }
  for (int i = 0; i < 10; ++i) rt.Step(1.0f / 60.0f);  // starts done, lists at full size

  bench::MeasureFrames(state, [&] {
    rt.Step(1.0f / 60.0f);
  });
  state.counters["objects"] = count * 2;
}
BENCHMARK(BM_SteadyFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
