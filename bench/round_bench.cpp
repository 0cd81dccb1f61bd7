// A whole round of the game scene, headless on real physics: how many times faster than
// real time one round at level 0 plays (every coin simulated until the last is gone), and
// the CPU time of the busiest frame while 300 coins are live, against the 16.67 ms budget
// of a 60 Hz frame. Goals: at least 200 times real time; the busiest frame under 25 %.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"
#include "game/arena/arena.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/pinata/pinata.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMs = 1000.0 / 60.0;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The game as `pinata-pop --headless` runs it: a null render backend (draw lists are still
// built), in-memory preferences, the game scene.
struct Session {
  engine::Runtime rt;
  engine::HeadlessHost host;
  game::Game* game = nullptr;

  static engine::RuntimeOptions Options() {
    engine::RuntimeOptions o;
    o.seed = 7;
    o.clock = std::make_unique<engine::FakeClock>();
    return o;
  }
  Session() : rt(Options()), host(rt, kFrame) {
    game::RegisterAllTypes();
    engine::UseNullRendering(rt, 1080, 1920);
    engine::RenderSystem::Get().SetOutputSize(1080, 1920);
    engine::Screen::SetSize(1080, 1920);
    host.Start();
    engine::LoadScene("scenes/game.json");
    game = game::Game::Current();
  }
  ~Session() { engine::Screen::ClearSize(); }
  game::Arena* Arena() const { return game->GetSceneArena()->GetArena(); }
};

void BM_WholeRoundLevel0(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double simulated = 0.0, wall = 0.0;
  int rounds = 0, won = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<Session>();
    game::AutoplayBot* bot = game::StartAutoplay(nullptr);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    // Until the arena reports the round: the last coin of the burst has gone.
    while (session->Arena()->RoundsFinished() == 0 && frames < 60 * 120) {
      session->host.Step();
      ++frames;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += frames * static_cast<double>(kFrame);
    ++rounds;
    won += session->Arena()->LastResult().Win ? 1 : 0;
    (void)bot;
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["times_real_time"] = simulated / wall;
  state.counters["round_seconds"] = simulated / rounds;
  state.counters["won"] = static_cast<double>(won) / rounds;
}
BENCHMARK(BM_WholeRoundLevel0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BusiestFrame300Coins(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double busiest = 0.0, sum = 0.0;
  long long measured = 0;
  int peakCoins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto owned = std::make_unique<Session>();
    Session& session = *owned;
    game::Arena* arena = session.Arena();
    // The pinata hangs on its rope; then three bursts of 100 coins each, as from a break.
    for (int i = 0; i < 90; ++i) session.host.Step();
    game::Pinata* pinata = arena->CurrentPinata();
    for (int i = 0; i < 3; ++i) pinata->Spawner()->SpawnCoins(100, 100, game::CoinSpawner::Type::Time, nullptr);
    state.ResumeTiming();
    // Every frame from the first coin until fewer than 300 are live again after the peak.
    bool reached = false;
    for (int frame = 0; frame < 60 * 6; ++frame) {
      double t0 = ThreadCpuMs();
      session.host.Step();
      double ms = ThreadCpuMs() - t0;
      peakCoins = std::max(peakCoins, arena->CoinsCount());
      if (arena->CoinsCount() >= 300) {
        reached = true;
        busiest = std::max(busiest, ms);
        sum += ms;
        ++measured;
      } else if (reached) {
        break;
      }
    }
    state.PauseTiming();
    owned.reset();
    state.ResumeTiming();
  }
  state.counters["busiest_ms"] = busiest;
  state.counters["busiest_of_budget"] = busiest / kBudgetMs;
  state.counters["mean_ms_300_live"] = measured ? sum / static_cast<double>(measured) : 0.0;
  state.counters["frames_300_live"] = static_cast<double>(measured) / static_cast<double>(state.iterations());
  state.counters["peak_live_coins"] = peakCoins;
}
BENCHMARK(BM_BusiestFrame300Coins)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
