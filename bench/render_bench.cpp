// Sprite submission through the render system: 300 sprites on moving, turning objects,
// drawn each frame (sort, transform through the camera, backend calls). The null backend
// measures the engine's own cost; the off-screen software backend shows what a headless
// screenshot run pays for pixels. Counters: heap allocations per frame (goal: none at
// steady state) and draw calls.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

using namespace engine;

class Wander : public Behaviour {
  PINATA_TYPE(Wander)
 public:
  float phase = 0.0f;
  void Update() override {
    phase += Time::DeltaTime();
    Transform* t = GetTransform();
    Vector3 p = t->LocalPosition();
    t->SetLocalPosition({p.x + 0.5f * std::sin(phase) * Time::DeltaTime(), p.y, p.z});
    t->SetLocalEulerAngles({0, 0, phase * 40.0f});
  }
};

std::shared_ptr<Sprite> MakeSprite(int i) {
  Image img = Image::Filled(35, 35, Color32{255, static_cast<std::uint8_t>(i * 40), 52, 255});
  return std::make_shared<Sprite>(Texture::FromImage(std::move(img)), Rect{}, Vector2{0.5f, 0.5f}, 100.0f);
}

void BuildScene(int sprites) {
  auto* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->SetOrthographicSize(8.89f);
  std::shared_ptr<Sprite> looks[6];
  for (int i = 0; i < 6; ++i) looks[i] = MakeSprite(i);
  for (int i = 0; i < sprites; ++i) {
    auto* go = GameObject::Create("Coin");
    go->GetTransform()->SetPosition({-4.5f + (i % 20) * 0.47f, -8.0f + (i / 20) * 1.0f, 0.0f});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(looks[i % 6]);
    r->SetSortingOrder(i % 3);
    go->AddComponent<Wander>()->phase = static_cast<float>(i);
  }
}

template <class Use>
void RunFrames(benchmark::State& state, Use use) {
  RuntimeOptions o;
  o.clock = std::make_unique<FakeClock>();
  Runtime rt(std::move(o));
  use(rt);
  BuildScene(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) rt.Step(1.0f / 60.0f);
  bench::MeasureFrames(state, [&] {
    rt.Step(1.0f / 60.0f);
  });
  state.counters["draw_calls"] = RenderSystem::Get().LastFrameStats().DrawCalls();
}

// A whole frame (behaviours + render) with the null backend.
void BM_FrameNullBackend(benchmark::State& state) {
  RunFrames(state, [](Runtime& rt) { UseNullRendering(rt, 540, 960).SetRecording(false); });
}
BENCHMARK(BM_FrameNullBackend)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same with the null backend recording every call (what tests use).
void BM_FrameNullBackendRecording(benchmark::State& state) {
  RunFrames(state, [](Runtime& rt) { UseNullRendering(rt, 540, 960); });
}
BENCHMARK(BM_FrameNullBackendRecording)->Arg(300)->Unit(benchmark::kMicrosecond);

// Only the submission: RenderFrame on a scene that does not change.
void BM_SubmitOnlyNullBackend(benchmark::State& state) {
  RuntimeOptions o;
  o.clock = std::make_unique<FakeClock>();
  Runtime rt(std::move(o));
  UseNullRendering(rt, 540, 960).SetRecording(false);
  BuildScene(static_cast<int>(state.range(0)));
  rt.Step(1.0f / 60.0f);
  bench::MeasureFrames(state, [&] {
    RenderSystem::Get().RenderFrame();
  });
}
BENCHMARK(BM_SubmitOnlyNullBackend)->Arg(300)->Unit(benchmark::kMicrosecond);

// Pixels too: the software renderer at the phone-portrait window size.
void BM_FrameOffscreen540x960(benchmark::State& state) {
  RunFrames(state, [](Runtime& rt) { UseOffscreenRendering(rt, 540, 960); });
}
BENCHMARK(BM_FrameOffscreen540x960)->Arg(300)->Unit(benchmark::kMicrosecond);

// Effects: particle systems bursting in a loop and trails following moving objects.
void BM_EffectsNullBackend(benchmark::State& state) {
  RunFrames(state, [](Runtime& rt) {
    UseNullRendering(rt, 540, 960).SetRecording(false);
    for (int i = 0; i < 10; ++i) {
      auto* go = GameObject::Create("Confetti");
      auto* ps = go->AddComponent<ParticleSystem>();
      ps->Looping = true;
      ps->Duration = 1.0f;
      ps->BurstCount = 50;
      ps->StartLifetime = FloatRange(0.5f, 1.0f);
      ps->GravityModifier = 1.0f;
      ps->Shape = ParticleShape::Circle;
      auto* shell = GameObject::Create("Shell");
      shell->AddComponent<TrailRenderer>()->Lifetime = 0.3f;
      shell->AddComponent<Wander>();
    }
  });
}
BENCHMARK(BM_EffectsNullBackend)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
