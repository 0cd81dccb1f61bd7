// The game in a real window (run under Xvfb when there is no display; bench/run.sh does):
//  - BM_IdleMenuWindow: the CPU the process takes while the player menu waits for input,
//    paced as the window host paces, as a percentage of one core. Goal: at most 15 %.
//  - BM_WindowSession20Rounds: 20 rounds played by the bot in the window; frames after the
//    first whose CPU time passes the 16.7 ms of a 60 Hz frame (each is listed on stderr
//    with its round and where its time went), and the process's peak memory. Goals: no
//    such frame; at most 128 MB.
// Each is meant to run in a process of its own (peak memory is the process's).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/frame_stats.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/host/window_host.h"
#include "engine/render/render_system.h"
#include "game/flow/autoplay.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/screens/menu/ui_player_menu.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct WindowSession {
  engine::Runtime rt;
  engine::WindowHost host;
  bool open = false;

  static engine::RuntimeOptions Options() {
    engine::RuntimeOptions o;
    o.seed = 7;
    o.clock = std::make_unique<engine::FakeClock>();
    return o;
  }
  WindowSession() : rt(Options()), host(rt) {
    game::RegisterAllTypes();
    open = host.Open();
    if (!open) return;
    host.Start();
    engine::LoadScene("scenes/game.json");
  }
  // A frame as the window host runs it, but not paced: for counting CPU per frame.
  void Step() {
    rt.AdvanceRealtime(kFrame);
    rt.Step(kFrame);
  }
};

bool MenuWaiting() {
  game::Game* g = game::Game::Current();
  if (!g || g->CurrentPhase() != game::Game::Phase::Menu || !g->GetScenePlayer()) return false;
  auto* menu = g->GetScenePlayer()->GetUIPlayerMenu();
  return menu && menu->InputEnabled();
}

void BM_IdleMenuWindow(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  double percent = 0;
  for (auto _ : state) {
    WindowSession s;
    if (!s.open) {
      state.SkipWithError("no display for a window (run under xvfb-run)");
      return;
    }
    game::AutoplayBot* bot = game::StartAutoplay(nullptr);
    bot->SetBetweenRounds([] {});  // stays in the menu
    for (int f = 0; f < 60 * 120 && !MenuWaiting(); ++f) s.Step();
    for (int f = 0; f < 60; ++f) s.host.RunFrame();  // the menu's own tweens settle
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = ProcessCpuSeconds();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) s.host.RunFrame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    percent = (ProcessCpuSeconds() - cpu0) / wall * 100.0;
  }
  state.counters["cpu_percent_of_core"] = percent;
}
BENCHMARK(BM_IdleMenuWindow)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowSession20Rounds(benchmark::State& state) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  int over = 0, frames = 0;
  double worst = 0;
  for (auto _ : state) {
    WindowSession s;
    if (!s.open) {
      state.SkipWithError("no display for a window (run under xvfb-run)");
      return;
    }
    game::AutoplayBot* bot = game::StartAutoplay(nullptr);
    bot->SetBetweenRounds([] {
      game::Game* g = game::Game::Current();
      if (MenuWaiting()) g->GetScenePlayer()->GetUIPlayerMenu()->OnClickClose();
    });
    s.Step();  // the first frame builds the first round
    // Which frames are slow, and where their time went, for whoever looks into them.
    engine::FrameStats::Get().SetEnabled(true);
    std::vector<std::pair<int, engine::FrameTimes>> slow;
    for (int f = 0; f < 60 * 60 * 15 && bot->RoundsPlayed() < 20; ++f) {
      const double t0 = engine::FrameStats::ThreadCpuMs();
      s.Step();
      ++frames;
      const double ms = engine::FrameStats::ThreadCpuMs() - t0;
      worst = std::max(worst, ms);
      if (ms > 1000.0 / 60.0) {
        ++over;
        slow.emplace_back(bot->RoundsPlayed() + 1, engine::FrameStats::Get().Last());
      }
    }
    for (const auto& [round, t] : slow)
      std::fprintf(stderr, "slow frame %lld (round %d): update %.1f, physics %.1f, ui %.1f, draw %.1f ms\n", t.frame,
                   round, t.updateMs, t.physicsMs, t.uiMs, t.drawMs);
  }
  state.counters["frames_over_16_7ms"] = over;
  state.counters["worst_frame_ms"] = worst;
  state.counters["frames"] = frames;
  state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(BM_WindowSession20Rounds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
