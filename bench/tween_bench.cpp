// Stepping many running tweens: time per tween per frame (the goal is under 1 us, median)
// and heap allocations per frame (the goal is none). Each frame is a whole runtime step
// with nothing but the tweens in the scene, so the figure includes the engine's walk.
//   build-x/bench_tween_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// "per_tween" is seconds per tween per frame; "allocs_per_frame" counts malloc and new.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite_renderer.h"
#include "tween/tween_color.h"
#include "tween/tween_position.h"
#include "tween/tween_scale.h"

namespace {

using namespace engine;

// Rises past 1 and settles: the kind of response curve a bounce uses.
AnimationCurve Bounce() { return AnimationCurve{{0, 0, 0, 3}, {0.7f, 1.1f, 0, 0}, {1, 1, 0, 0}}; }

enum class Kind { ScaleLinearLoop, PositionEasedCurvePingPong, ColourOverSpriteLoop };

void Populate(Kind kind, int count) {
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("T");
    // Spread the phases so wraps happen on different frames.
    const float phase = static_cast<float>(i % 97) / 97.0f;
    switch (kind) {
      case Kind::ScaleLinearLoop: {
        auto* t = go->AddComponent<tween::TweenScale>();
        t->style = tween::Style::Loop;
        t->endScale = {2, 2, 1};
        t->duration = 0.5f + phase;
        t->Play(true);
        break;
      }
      case Kind::PositionEasedCurvePingPong: {
        auto* t = go->AddComponent<tween::TweenPosition>();
        t->style = tween::Style::PingPong;
        t->method = tween::Method::EaseInOut;
        t->animationCurve = Bounce();
        t->useCurve = true;
        t->endPosition = {3, 1, 0};
        t->duration = 0.5f + phase;
        t->AddTimedCallback("half", 0.5f, [](tween::ITweener&) {});
        t->Play(true);
        break;
      }
      case Kind::ColourOverSpriteLoop: {
        go->AddComponent<SpriteRenderer>();
        auto* t = go->AddComponent<tween::TweenColor>();
        t->style = tween::Style::Loop;
        t->beginColor = {1, 1, 1, 0.2f};  // stays visible: the renderer is never switched
        t->duration = 0.5f + phase;
        t->Play(true);
        break;
      }
    }
  }
}

void StepTweens(benchmark::State& state, Kind kind) {
  RuntimeOptions o;
  o.clock = std::make_unique<FakeClock>();
  Runtime rt(std::move(o));
  const int count = static_cast<int>(state.range(0));
  Populate(kind, count);
  for (int i = 0; i < 10; ++i) rt.Step(1.0f / 60.0f);  // starts done, lists at full size

  bench::MeasureFrames(state, [&] {
    rt.AdvanceRealtime(1.0 / 60.0);
    rt.Step(1.0f / 60.0f);
  });
  state.counters["per_tween"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["tweens"] = count;
}

void BM_ScaleLinearLoop(benchmark::State& s) { StepTweens(s, Kind::ScaleLinearLoop); }
void BM_PositionEasedCurvePingPong(benchmark::State& s) { StepTweens(s, Kind::PositionEasedCurvePingPong); }
void BM_ColourOverSpriteLoop(benchmark::State& s) { StepTweens(s, Kind::ColourOverSpriteLoop); }

BENCHMARK(BM_ScaleLinearLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PositionEasedCurvePingPong)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColourOverSpriteLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
