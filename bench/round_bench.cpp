// A whole round of the game scene, headless on real physics: how many times faster than
// real time one round at level 0 plays (every coin simulated until the last is gone), and
// the CPU time of the busiest frame while 300 coins are live, against the 16.67 ms budget
// of a 60 Hz frame. Goals: at least 1000 times real time; the busiest frame under 25 %.
// The round figures come twice: as `pinata-pop --headless` plays (frames not drawn, since
// nothing looks at them) and, for reference, with every frame's draw calls built and
// recorded on the null backend (what a window pays before its pixels: the *Drawn ones).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/frame_stats.h"
#include "engine/core/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"
#include "game/arena/arena.h"
#include "game/arena/coins/coin.h"
#include "game/arena/coins/coin_spawner.h"
#include "game/arena/pinata/pinata.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/progress/player.h"

// Under callgrind (`valgrind --tool=callgrind bench_round_bench --benchmark_filter=Steady`)
// each measured round is dumped to a profile of its own (callgrind.out.PID.N); without
// valgrind's header the markers do nothing. Under perf, sampling only the measured rounds:
//   mkfifo ctl ack; PINATA_PERF_CONTROL=ctl,ack perf record -D -1 --control fifo:ctl,ack bench_round_bench ...
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define CALLGRIND_BEGIN() CALLGRIND_ZERO_STATS
#define CALLGRIND_END() CALLGRIND_DUMP_STATS_AT("measured round")
#else
#define CALLGRIND_BEGIN() (void)0
#define CALLGRIND_END() (void)0
#endif

namespace {

// perf's control fifos from PINATA_PERF_CONTROL ("ctl,ack"); each command waits for perf's ack.
void PerfControl(const char* command) {
  static const char* spec = std::getenv("PINATA_PERF_CONTROL");
  if (!spec) return;
  std::string s(spec);
  const auto comma = s.find(',');
  if (comma == std::string::npos) return;
  if (std::FILE* ctl = std::fopen(s.substr(0, comma).c_str(), "w")) {
    std::fputs(command, ctl);
    std::fclose(ctl);
  }
  if (std::FILE* ack = std::fopen(s.substr(comma + 1).c_str(), "r")) {
    char buf[16];
    (void)std::fgets(buf, sizeof buf, ack);
    std::fclose(ack);
  }
}

void MeasuredBegin() {
  PerfControl("enable\n");
  CALLGRIND_BEGIN();
}
void MeasuredEnd() {
  CALLGRIND_END();
  PerfControl("disable\n");
}

}  // namespace
#define MEASURED_BEGIN() MeasuredBegin()
#define MEASURED_END() MeasuredEnd()

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetMs = 1000.0 / 60.0;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The game as `pinata-pop --headless` runs it: a null render backend, in-memory
// preferences, the game scene; `drawn`: the frames' draw calls are built and recorded (the
// headless game skips them).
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
  explicit Session(bool drawn = true) : rt(Options()), host(rt, kFrame) {
    game::RegisterAllTypes();
    engine::UseNullRendering(rt, 1080, 1920).SetDrawsWanted(drawn);
    engine::RenderSystem::Get().SetOutputSize(1080, 1920);
    engine::Screen::SetSize(1080, 1920);
    host.Start();
    engine::LoadScene("scenes/game.json");
    game = game::Game::Current();
  }
  ~Session() { engine::Screen::ClearSize(); }
  game::Arena* Arena() const { return game->GetSceneArena()->GetArena(); }
  // The first round with its pinata hanging on the rope and nobody firing: the bot answers
  // what comes before the round (popups, the start button) and is then switched off.
  // Null when no round started.
  game::Pinata* HangingPinata() {
    game::AutoplayBot* bot = game::StartAutoplay(nullptr);
    game::Arena* arena = Arena();
    for (int i = 0; i < 60 * 30 && !(arena->RoundsStarted() > 0 && arena->CurrentPinata()); ++i) host.Step();
    bot->SetEnabled(false);
    for (int i = 0; i < 90; ++i) host.Step();
    return arena->CurrentPinata();
  }
};

void WholeRoundLevel0(benchmark::State& state, bool drawn) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double simulated = 0.0, wall = 0.0;
  int rounds = 0, won = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<Session>(drawn);
    game::AutoplayBot* bot = game::StartAutoplay(nullptr);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    MEASURED_BEGIN();
    // Until the arena reports the round: the last coin of the burst has gone.
    while (session->Arena()->RoundsFinished() == 0 && frames < 60 * 120) {
      session->host.Step();
      ++frames;
    }
    MEASURED_END();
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
void BM_WholeRoundLevel0(benchmark::State& state) { WholeRoundLevel0(state, false); }
void BM_WholeRoundLevel0Drawn(benchmark::State& state) { WholeRoundLevel0(state, true); }
BENCHMARK(BM_WholeRoundLevel0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WholeRoundLevel0Drawn)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    game::Pinata* pinata = session.HangingPinata();
    if (!pinata) {
      state.SkipWithError("no round started");
      return;
    }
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

// A level-0 round in a session that has played one round already (fonts open, pictures
// and sounds loaded, pools filled): the steady speed of play, against real time, and how
// the frame's CPU time compares with Box2D's own step in the same frames.
// Goals: at least 1000 times real time; frame CPU at most twice Box2D's.
void SteadyRoundLevel0(benchmark::State& state, bool drawn) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double simulated = 0.0, cpu = 0.0, box2d = 0.0, frameCpu = 0.0, physics = 0.0, update = 0.0, ui = 0.0, draw = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<Session>(drawn);
    game::StartAutoplay(nullptr);
    game::Arena* arena = session->Arena();
    // The first round, then level 0 again for the measured one.
    for (int f = 0; f < 60 * 120 && arena->RoundsFinished() == 0; ++f) session->host.Step();
    game::Player::SetLevel(0);
    for (int f = 0; f < 60 * 60 && arena->RoundsStarted() < 2; ++f) session->host.Step();
    auto& stats = engine::FrameStats::Get();
    stats.SetEnabled(true);
    state.ResumeTiming();
    int frames = 0;
    double t0 = ThreadCpuMs();
    MEASURED_BEGIN();
    while (arena->RoundsFinished() < 2 && frames < 60 * 120) {
      session->host.Step();
      ++frames;
      const engine::FrameTimes& t = stats.Last();
      box2d += t.box2dMs;
      frameCpu += t.totalMs;
      physics += t.physicsMs;
      update += t.updateMs;
      ui += t.uiMs;
      draw += t.drawMs;
    }
    MEASURED_END();
    cpu += ThreadCpuMs() - t0;
    simulated += frames * static_cast<double>(kFrame);
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["times_real_time"] = simulated * 1e3 / cpu;
  state.counters["frame_per_box2d"] = box2d > 0 ? frameCpu / box2d : 0.0;
  // Where the rest goes, each against Box2D's step: our side of physics (poses, contacts),
  // update (behaviours, routines, animation), the UI pass and drawing.
  if (box2d > 0) {
    state.counters["physics_sync_per_box2d"] = (physics - box2d) / box2d;
    state.counters["update_per_box2d"] = update / box2d;
    state.counters["ui_per_box2d"] = ui / box2d;
    state.counters["draw_per_box2d"] = draw / box2d;
  }
}
void BM_SteadyRoundLevel0(benchmark::State& state) { SteadyRoundLevel0(state, false); }
void BM_SteadyRoundLevel0Drawn(benchmark::State& state) { SteadyRoundLevel0(state, true); }
BENCHMARK(BM_SteadyRoundLevel0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SteadyRoundLevel0Drawn)->Unit(benchmark::kMillisecond)->Iterations(5);

// The frame that pops a burst of 100 coins against the median frame while those 100 are
// live (thread CPU time). Goal: at most 1.5 times.
void BM_BurstFrame100Coins(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  std::vector<double> ratios, bursts, medians;
  for (auto _ : state) {
    state.PauseTiming();
    auto owned = std::make_unique<Session>();
    Session& session = *owned;
    game::Arena* arena = session.Arena();
    game::Pinata* pinata = session.HangingPinata();
    if (!pinata) {
      state.SkipWithError("no round started");
      return;
    }
    // A first burst fills the pool, as the rounds before do in play.
    pinata->Spawner()->SpawnCoins(100, 100, game::CoinSpawner::Type::Time, nullptr);
    for (int i = 0; i < 60 * 8 && arena->CoinsCount() > 0; ++i) session.host.Step();
    state.ResumeTiming();
    // All hundred out of the spawner's pool in one frame, thrown as its routine throws a
    // frame's coins: at random inside its rectangle (1 x 0.6 around the pinata), launched up
    // its fan. (The routine itself throws at most two a frame at 60 Hz.)
    double t0 = ThreadCpuMs();
    pinata->Spawner()->Throw(100, 1);
    session.host.Step();
    const double burst = ThreadCpuMs() - t0;
    std::vector<double> live;
    for (int i = 0; i < 60 && arena->CoinsCount() >= 100; ++i) {
      t0 = ThreadCpuMs();
      session.host.Step();
      live.push_back(ThreadCpuMs() - t0);
    }
    state.PauseTiming();
    if (!live.empty()) {
      std::nth_element(live.begin(), live.begin() + static_cast<long>(live.size() / 2), live.end());
      ratios.push_back(burst / live[live.size() / 2]);
      bursts.push_back(burst);
      medians.push_back(live[live.size() / 2]);
    }
    owned.reset();
    state.ResumeTiming();
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["burst_per_median"] = median(ratios);
  state.counters["burst_ms"] = median(bursts);
  state.counters["live_median_ms"] = median(medians);
}
BENCHMARK(BM_BurstFrame100Coins)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
