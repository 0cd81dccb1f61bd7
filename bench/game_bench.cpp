// The real game as `pinata-pop --headless` plays it (the game scene, the autoplay bot,
// null rendering with draw lists still built): heap allocations in every frame of play
// over a 20-round session, counted at malloc (Box2D and SDL allocate there, not through
// new) on the frame's own thread (pictures decoded ahead on a worker are not the frame's).
// Goal: none in any frame of play of a round whose level was played before (the first
// round of a level may still load its pictures and fill its pools). The frame that
// starts a round (it builds the level's pinata and background) and the one that ends it
// (it opens the result screen) are reported on their own. The bot wins every early level,
// so after a level's first win the player is put back on it once: each level is played
// twice, the second time as a level played before. Three sessions of their own seeds are
// played, so that one seed's aim does not decide the figure.
// GAME_BENCH_TRACE=1 prints each allocation of those frames on stderr after the run, with
// its call stack as file(+offset) (`addr2line -f -C -e build/bench_game_bench 0x...`).
#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "alloc_counter.h"
#include "engine/core/clock.h"
#include "engine/core/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/progress/player.h"

namespace {

// The call stacks of the allocations in counted frames (GAME_BENCH_TRACE), kept in place:
// the hook runs inside malloc.
namespace trace {
constexpr int kDepth = 24;
constexpr int kMost = 2048;
struct Stack {
  std::uint32_t seed;
  int frame, round, n;
  std::uint32_t level;
  void* at[kDepth];
};
Stack stacks[kMost];
int count = 0;
thread_local bool on = false, inside = false;  // the frame thread's own allocations only
Stack where{};
void Record() {
  if (!on || inside || count >= kMost) return;
  inside = true;
  Stack& s = stacks[count++];
  s = where;
  s.n = backtrace(s.at, kDepth);
  inside = false;
}
void Print() {
  for (int i = 0; i < count; ++i) {
    const Stack& s = stacks[i];
    std::fprintf(stderr, "allocation: seed %u, frame %d, round %d, level %u\n", s.seed, s.frame, s.round, s.level);
    backtrace_symbols_fd(s.at, s.n, 2);
  }
  if (count >= kMost) std::fprintf(stderr, "(only the first %d allocations kept)\n", kMost);
}
}  // namespace trace

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRounds = 20;
constexpr std::uint32_t kSeeds[] = {7, 1, 3};

struct Session {
  engine::Runtime rt;
  engine::HeadlessHost host;

  static engine::RuntimeOptions Options(std::uint32_t seed) {
    engine::RuntimeOptions o;
    o.seed = seed;
    o.clock = std::make_unique<engine::FakeClock>();
    return o;
  }
  explicit Session(std::uint32_t seed) : rt(Options(seed)), host(rt, kFrame) {
    game::RegisterAllTypes();
    engine::UseNullRendering(rt, 540, 960);
    host.Start();
    engine::LoadScene("scenes/game.json");
  }
};

void BM_PlayAllocations(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double frames3to20 = 0, allocs3to20 = 0, allocating3to20 = 0;
  double repeatFrames = 0, repeatAllocating = 0, repeatMax = 0;
  double starts = 0, startAllocs = 0, ends = 0, endAllocs = 0;
  const bool tracing = std::getenv("GAME_BENCH_TRACE") != nullptr;
  if (tracing) {
    void* warm[1];
    backtrace(warm, 1);  // loads what it needs now, not inside malloc
    bench::gAllocationHook = trace::Record;
  }
  for (auto _ : state) {
    for (std::uint32_t seed : kSeeds) {
      Session s(seed);
      game::AutoplayBot* bot = game::StartAutoplay(nullptr);
      std::set<std::uint32_t> levelsPlayed, levelsReplayed;
      std::uint32_t lastLevel = 0;
      int round = 0;        // 1-based number of the round in play
      bool repeat = false;  // its level was played before
      for (int f = 0; f < 60 * 60 * 30 && bot->RoundsPlayed() < kRounds; ++f) {
        auto* g = game::Game::Current();
        const bool before = g && g->CurrentPhase() == game::Game::Phase::Round;
        if (!before && round > 0 && game::Player::Level() != lastLevel && levelsReplayed.insert(lastLevel).second) {
          game::Player::SetLevel(lastLevel);  // between rounds: the next one plays it again
        }
        const std::uint32_t level = game::Player::Level();
        const auto counted = bench::ThreadAllocations();
        const int traced = trace::count;
        trace::where = {seed, f, round, 0, level, {}};
        trace::on = tracing && before && repeat;
        s.host.Step();
        trace::on = false;
        const double n = static_cast<double>(bench::ThreadAllocations() - counted);
        g = game::Game::Current();
        const bool after = g && g->CurrentPhase() == game::Game::Phase::Round;
        if (after && !before) {
          // The frame that starts a round builds the level's pinata and background.
          ++round;
          repeat = levelsPlayed.count(level) > 0;
          levelsPlayed.insert(level);
          lastLevel = level;
          if (repeat) ++starts, startAllocs += n;
          continue;
        }
        if (before && !after) {
          // The frame that ends it opens the result screen.
          trace::count = traced;
          if (repeat) ++ends, endAllocs += n;
          continue;
        }
        if (!before) continue;
        if (round >= 3) {
          ++frames3to20;
          allocs3to20 += n;
          allocating3to20 += n > 0 ? 1 : 0;
        }
        if (repeat) {
          ++repeatFrames;
          repeatAllocating += n > 0 ? 1 : 0;
          repeatMax = std::max(repeatMax, n);
        }
      }
    }
  }
  bench::gAllocationHook = nullptr;
  if (tracing) trace::Print();
  auto share = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  const double runs = static_cast<double>(state.iterations());
  state.counters["play_allocs_per_frame_r3_20"] = share(allocs3to20, frames3to20);
  state.counters["play_allocating_share_r3_20"] = share(allocating3to20, frames3to20);
  state.counters["repeat_play_frames"] = repeatFrames / runs;
  state.counters["repeat_play_allocating_frames"] = repeatAllocating / runs;
  state.counters["repeat_play_max_allocs"] = repeatMax;
  state.counters["repeat_round_start_allocs"] = share(startAllocs, starts);
  state.counters["repeat_round_end_allocs"] = share(endAllocs, ends);
}
BENCHMARK(BM_PlayAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
