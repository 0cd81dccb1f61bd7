// Loading pictures through the worker-thread texture loader: how much main-thread time
// each 1080 x 1920 picture costs (the request, then the hand-over of the decoded pixels),
// while the decode runs on the loader's threads.
//   bench/run.sh texture_loader_bench
// Counters: main_us_per_picture (request + fill, main thread only), wall_ms (until all 50
// are filled). "Placeholder" asks for a preload texture of the full size (the manager
// gives a 4 x 4 one above 256 x 256: a full-size one cost 6 ms per picture here);
// "NoPlaceholder" asks for none.
// The backend upload of the pixels happens at the first draw and is not counted here.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "desktop/async_texture_loader.h"
#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "foundation/assets/texture_manager.h"
#include "testing/runtime_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPictures = 50;

void LoadFifty(benchmark::State& state, int preloadW, int preloadH) {
  double mainSeconds = 0.0, wallSeconds = 0.0;
  long long runs = 0;
  for (auto _ : state) {
    engine::Runtime rt(pinata_testing::TestOptions());
    foundation::TextureManager::RegisterLoader(std::make_shared<desktop::AsyncTextureLoader>(4));
    std::string path = "file://" + engine::Application::AssetsPath().string() + "/Textures/Loader/loader_1080x1920.png";
    std::vector<std::shared_ptr<engine::Texture>> textures;
    textures.reserve(kPictures);
    auto start = Clock::now();
    for (int i = 0; i < kPictures; ++i) {
      auto t0 = Clock::now();
      textures.push_back(foundation::TextureManager::LoadTextureAsync(path, false, preloadW, preloadH));
      mainSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    while (foundation::TextureManager::FilledCount() + foundation::TextureManager::FailedCount() < kPictures) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      auto t0 = Clock::now();
      rt.DrainPosted();  // the hand-over: pixels into their textures
      mainSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (foundation::TextureManager::FilledCount() != kPictures) state.SkipWithError("a picture did not load");
    benchmark::DoNotOptimize(textures.back()->Width());
    ++runs;
  }
  state.counters["main_us_per_picture"] = 1e6 * mainSeconds / static_cast<double>(runs * kPictures);
  state.counters["wall_ms"] = 1e3 * wallSeconds / static_cast<double>(runs);
}

void BM_FiftyPicturesNoPlaceholder(benchmark::State& state) { LoadFifty(state, 0, 0); }
void BM_FiftyPicturesPlaceholder(benchmark::State& state) { LoadFifty(state, 1080, 1920); }

BENCHMARK(BM_FiftyPicturesNoPlaceholder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FiftyPicturesPlaceholder)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
