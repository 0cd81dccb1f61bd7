// The balance simulator's speed: game seconds played per CPU second by one simulated player
// (the whole session as `pinata-pop simulate` plays it: rounds, result screens, menus,
// adverts and shopping), the same figure as the round benchmark's multiple of real time.
// The wall time of `simulate --players 100 --minutes 60` on all cores is measured with the
// command itself (`time pinata-pop simulate ... --quiet`).
#include <benchmark/benchmark.h>
#include <time.h>

#include "engine/core/log.h"
#include "game/flow/simulation.h"

namespace {

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_SimulatedPlayer(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double played = 0.0, cpu = 0.0;
  std::uint32_t seed = 1;
  for (auto _ : state) {
    game::SimulationOptions o;
    o.seed = seed++;
    o.minutes = static_cast<double>(state.range(0));
    o.strategy = game::SpendingStrategy::BestValue;
    double t0 = ProcessCpuSeconds();
    game::SimulatedPlayer p = game::SimulatePlayer(o);
    cpu += ProcessCpuSeconds() - t0;
    played += p.minutes * 60.0;
    benchmark::DoNotOptimize(p.rounds.size());
  }
  state.counters["game_s_per_cpu_s"] = played / cpu;
}
// Ten minutes of play: early levels, several purchases.
BENCHMARK(BM_SimulatedPlayer)->Arg(10)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
