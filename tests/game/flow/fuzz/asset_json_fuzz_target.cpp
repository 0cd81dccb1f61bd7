// Fuzz entry: arbitrary bytes as a JSON asset file (a template, a configuration asset, a
// settings asset). It is loaded as the game loads assets, beside the shipped ones so its
// references resolve; a template that loads is put into a scene and played for a few
// frames. Bad content must end as a LoadError (the defined failure), never a crash.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/clock.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/render/render_system.h"
#include "game/flow/register_all.h"
#include "game/progress/configs.h"

namespace {

// A folder beside the shipped assets: their folders linked in, and the input's file.
const std::filesystem::path& Assets() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pinata-fuzz-XXXXXX").string();
    std::filesystem::path d = mkdtemp(pattern.data());
    for (const auto& e : std::filesystem::directory_iterator(PINATA_ASSETS_DIR))
      std::filesystem::create_directory_symlink(e.path(), d / e.path().filename());
    std::filesystem::create_directory(d / "fuzz");
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game::RegisterAllTypes();
  const std::filesystem::path file = Assets() / "fuzz" / "input.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  engine::RuntimeOptions options;
  options.clock = std::make_unique<engine::FakeClock>();
  options.assetsDir = Assets();
  engine::Runtime rt(std::move(options));
  engine::UseNullRendering(rt, 540, 960);
  try {
    std::shared_ptr<engine::Asset> asset = engine::AssetDatabase::LoadAny("fuzz/input.json");
    if (auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset); prefab && prefab->Root()) {
      engine::Instantiate(*prefab->Root());
      for (int frame = 0; frame < 3; ++frame) rt.Step(1.0f / 60.0f);
    } else if (auto levels = std::dynamic_pointer_cast<game::Levels>(asset)) {
      levels->Validate();
    } else if (auto arsenal = std::dynamic_pointer_cast<game::Arsenal>(asset)) {
      arsenal->Validate();
    } else if (auto player = std::dynamic_pointer_cast<game::PlayerConfig>(asset)) {
      player->Validate();
    }
  } catch (const engine::LoadError&) {
    // Refused with a message: the defined outcome for bad content.
  }
  return 0;
}
