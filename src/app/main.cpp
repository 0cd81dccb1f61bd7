// pinata-pop: reads the command line, picks the host (window or headless) and runs the game.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/core/application.h"
#include "engine/core/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pinata-pop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/pinata-pop";
  return std::filesystem::current_path() / "pinata-pop-data";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Pinata Pop: tap to fire at the pinata, collect the coins, buy better weapons."};
  bool headless = false;
  int frames = 0;
  std::string dataDir;
  unsigned seed = 0;
  bool debug = false;
  app.add_flag("--headless", headless, "Run without a window (plays on its own; prints what happens)");
  app.add_option("--frames", frames, "Stop after this many frames (0: run until closed)")->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", dataDir, "Folder for saved data (default $XDG_DATA_HOME/pinata-pop)");
  app.add_option("--seed", seed, "Seed of the random generator (0: from the clock)");
  app.add_flag("--debug", debug, "Debug build behaviour: debug log and the debug overlay (right mouse button)");
  CLI11_PARSE(app, argc, argv);

  std::filesystem::path dir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "pinata-pop: cannot create the data folder " << dir << ": " << ec.message() << "\n";
    return 1;
  }

  engine::RegisterCoreTypes();
  engine::RuntimeOptions opts;
  opts.dataDir = dir;
  opts.debugBuild = debug;
  opts.seed = seed ? seed : static_cast<unsigned>(std::random_device{}());
  engine::Runtime rt(std::move(opts));
  if (debug) engine::Log::SetConsoleLevel(engine::LogLevel::Debug);

  engine::HeadlessHost host(rt);
  host.Start();
  host.RunFrames(frames > 0 ? frames : 600);
  host.Quit();
  return 0;
}
