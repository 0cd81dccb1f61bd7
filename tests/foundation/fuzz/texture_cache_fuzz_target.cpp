// Fuzz entry: arbitrary bytes as a picture file in the data folder, loaded as the texture
// cache and the texture manager load one, and as a native loader's answer. A file that is
// no picture must give a null texture (cache) or the placeholder (manager), never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "foundation/assets/texture_cache.h"
#include "foundation/assets/texture_manager.h"

namespace {

const std::filesystem::path& File() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("pinata-fuzz-picture-" + std::to_string(::getpid()));
  return file;
}

}  // namespace

// SDL_image's leak of an SVG whose size reads as zero is suppressed by its function's name
// (scripts/sanitizers/lsan.supp), which only the slow unwinder finds inside the library.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::RegisterCoreTypes();
  engine::RuntimeOptions options;
  options.clock = std::make_unique<engine::FakeClock>();
  engine::Runtime rt(std::move(options));
  std::ofstream(File(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  auto cached = foundation::TextureCache::LoadTexture(File().string(), foundation::TextureDataSource::StreamingAssets,
                                                      foundation::TextureFormat::RGBA32, false);
  if (cached && (cached->Width() <= 0 || cached->Height() <= 0)) __builtin_trap();
  foundation::TextureCache::UnloadTexture(File().string());
  auto managed = foundation::TextureManager::LoadTexture("file://" + File().string(), false);
  if (!managed) __builtin_trap();  // a placeholder stands in for a file that is no picture
  foundation::TextureHelper::Instance()->Native_AsyncLoadCallback(
      std::string(reinterpret_cast<const char*>(data), size));
  std::filesystem::remove(File());
  return 0;
}
