// The desktop play-services stand-in with a crowded leaderboard: 100,000 scores on one
// board, spread over 60 days. Each iteration is a whole call as the game makes it: queued
// on the main thread, run in one transaction on the stand-in's thread, answered through a
// callback object (the page answer is decoded as the game side does).
//   bench/run.sh play_services
// Arg: how many players the 100,000 scores belong to; the player is in the middle of them.
// Figures (real time, development machine while other builds ran): a report 53-61 us
// (3.6 ms with an fsync per call); a 25-row page 88-200 us (top, centred, weekly); the
// first rank of a window after start 0.3 ms with 1,000 players, 24 ms with 100,000 (once).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "desktop/play_services.h"
#include "engine/core/runtime.h"
#include "platform/gk_android_callback.h"
#include "platform/social/gk_leaderboard_gpgs.h"
#include "testing/temp_dir.h"

namespace {

constexpr const char* kBoard = "best_level";
constexpr int kScores = 100'000;
constexpr std::int64_t kDayMillis = 86'400'000;

// Stands in for the game's callback object: the benchmark waits for its answer.
class Latch final : public platform::JavaProxy {
 public:
  Latch() : JavaProxy(platform::AndroidJavaProxyCallback::INTERFACE_NAME) {}
  bool Invoke(const std::string&, const platform::JavaArgs& args) override {
    std::size_t rows = 0;
    if (auto* text = args.empty() ? nullptr : std::get_if<std::string>(&args[0])) {
      auto list = platform::DecodeScoreAnswer(*text, platform::GkLeaderboardType::Top, kBoard);
      rows = list ? list->size() : 0;
    }
    std::lock_guard lock(mutex);
    lastRows = rows;
    done = true;
    cv.notify_all();
    return true;
  }
  std::size_t Wait() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [this] { return done; });
    done = false;
    return lastRows;
  }

 private:
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  std::size_t lastRows = 0;
};

struct Crowd {
  pinata_testing::TempDir dir{"play-services-bench"};
  std::unique_ptr<engine::Runtime> rt;
  std::shared_ptr<desktop::PlayServices> services;
  std::shared_ptr<Latch> latch = std::make_shared<Latch>();
};

// The player ("Tester") ends up in the middle of the crowd.
std::unique_ptr<Crowd> MakeCrowd(int players,
                                 engine::DatabaseDurability durability = engine::DatabaseDurability::ProcessCrash) {
  auto c = std::make_unique<Crowd>();
  engine::RuntimeOptions o;
  o.dataDir = c->dir.path;
  auto now = engine::DateTime::FromYmd(2026, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc);
  o.clock = std::make_unique<engine::FakeClock>(now);
  c->rt = std::make_unique<engine::Runtime>(std::move(o));
  desktop::PlayServicesOptions options;
  options.playerName = "Tester";
  options.durability = durability;
  c->services = desktop::PlayServices::Create(options);
  const std::int64_t nowMs = (now.ticks - engine::DateTime::UnixEpochTicks) / 10'000;
  std::vector<desktop::PlayServices::SeedScore> seeds;
  seeds.reserve(kScores);
  for (int i = 0; i < kScores; ++i) {
    const int player = i % players;
    // Each player's scores sit a little above a base of its own, so bests spread evenly.
    seeds.push_back({kBoard, "player-" + std::to_string(player), (player * 7919) % 100'000 + i % 7,
                     nowMs - (static_cast<std::int64_t>(i) * 60 * kDayMillis) / kScores});
  }
  if (!c->services->Seed(seeds)) return nullptr;
  c->services->Authenticate(c->latch);
  c->latch->Wait();
  c->services->SubmitScore(50'000, kBoard, c->latch);
  c->latch->Wait();
  return c;
}

void BM_ReportScore(benchmark::State& state, engine::DatabaseDurability durability) {
  auto crowd = MakeCrowd(static_cast<int>(state.range(0)), durability);
  if (!crowd) return state.SkipWithError("seeding failed");
  std::int64_t score = 0;
  for (auto _ : state) {
    crowd->services->SubmitScore(++score % 100'000, kBoard, crowd->latch);
    crowd->latch->Wait();
  }
}
BENCHMARK_CAPTURE(BM_ReportScore, ProcessCrashSafe, engine::DatabaseDurability::ProcessCrash)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
// The same with an fsync per call (synchronous=FULL), to show what power-cut safety costs.
BENCHMARK_CAPTURE(BM_ReportScore, PowerLossSafe, engine::DatabaseDurability::PowerLoss)
    ->Arg(1'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_LoadPage(benchmark::State& state, std::int32_t type, std::int32_t span) {
  auto crowd = MakeCrowd(static_cast<int>(state.range(0)));
  if (!crowd) return state.SkipWithError("seeding failed");
  std::size_t rows = 0;
  for (auto _ : state) {
    crowd->services->LoadScores(kBoard, type, span, 25, crowd->latch);
    rows = crowd->latch->Wait();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_LoadPage, TopAllTime, 2, 2)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadPage, CentredAllTime, 1, 2)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadPage, CentredWeekly, 1, 1)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The first rank of a window after start (or after another process wrote the file) first
// reads that window's bests into the sorted copy.
void BM_FirstRankOfAWindow(benchmark::State& state) {
  auto crowd = MakeCrowd(static_cast<int>(state.range(0)));
  if (!crowd) return state.SkipWithError("seeding failed");
  for (auto _ : state) {
    state.PauseTiming();
    crowd->services->Seed({});  // drops the sorted copies
    state.ResumeTiming();
    crowd->services->LoadScores(kBoard, 0, 2, -1, crowd->latch);
    crowd->latch->Wait();
  }
}
BENCHMARK(BM_FirstRankOfAWindow)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
