// pinata-pop: reads the command line, picks the host (window or headless), loads the game
// scene and runs it. Headless runs play on their own (the autoplay bot) and print one
// line per round.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <random>

#include "ads/const.h"
#include "app/record_replay.h"
#include "app/simulate.h"
#include "app/stats_file.h"
#include "desktop/desktop_stand_ins.h"
#include "desktop/library_page.h"
#include "desktop/splash_view.h"
#include "engine/audio/audio.h"
#include "engine/core/asset_locator.h"
#include "engine/core/assets.h"
#include "engine/core/headless_host.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/runtime.h"
#include "engine/host/window_host.h"
#include "engine/prefs/preference_storage.h"
#include "engine/render/render_system.h"
#include "engine/web/web.h"
#include "platform/device_managers.h"
#include "foundation/localisation/language.h"
#include "game/flow/autoplay.h"
#include "game/flow/content_check.h"
#include "game/flow/game.h"
#include "game/flow/register_all.h"
#include "game/screens/menu/ui_player_menu.h"

namespace {

constexpr const char* kGameScene = "scenes/game.json";
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;  // debug builds log and offer the overlay without --debug
#endif

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pinata-pop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/pinata-pop";
  return std::filesystem::current_path() / "pinata-pop-data";
}

struct Flags {
  bool headless = false;
  int frames = 0;
  std::string dataDir;
  unsigned seed = 0;
  bool debug = false;
  std::string lang;
  std::string screenshot;
  bool autoplay = false;
  int rounds = 0;
  std::string adsServer;
  std::string adsCaFile;
  std::string eea;
  std::string record;
  std::string stats;
  std::string replay;
  bool window = false;
  std::string size = "540x960";
  std::string assetsDir;
  std::string social = "on";
};

// "WxH" in pixels, each 64..8192; false for anything else.
bool ParseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  width = w;
  height = h;
  return true;
}

engine::AssetSearch FindAssets(const std::filesystem::path& chosen) {
  return engine::FindAssetsDir(chosen, PINATA_INSTALL_PREFIX, PINATA_ASSETS_DIR, engine::CurrentExecutable(),
                               std::getenv("XDG_DATA_DIRS"));
}

// A count flag: digits only, 0 to the largest int. The check runs before the conversion,
// so text, signs and overflow all get this one plain message.
CLI::Validator WholeNumber(const std::string& what) {
  return CLI::Validator(
      [what](std::string& value) -> std::string {
        bool digits =
            !value.empty() && value.size() <= 10 && value.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stoll(value) <= std::numeric_limits<int>::max()) return {};
        return "'" + value + "' is not a number of " + what + ": give a whole number from 0 to " +
               std::to_string(std::numeric_limits<int>::max());
      },
      "COUNT");
}

// Whether the screenshot can be written, found out before the run rather than after it.
bool CanWrite(const std::filesystem::path& file, std::string& why) {
  std::error_code ec;
  bool existed = std::filesystem::exists(file, ec);
  {
    std::ofstream probe(file, std::ios::binary | std::ios::app);
    if (!probe) {
      why = std::strerror(errno);
      return false;
    }
  }
  if (!existed) std::filesystem::remove(file, ec);
  return true;
}

// Closes the player menu once it takes input, so the bot goes on to the next round.
void CloseMenuWhenReady() {
  game::Game* g = game::Game::Current();
  if (!g || !g->GetScenePlayer()) return;
  if (auto* menu = g->GetScenePlayer()->GetUIPlayerMenu(); menu && menu->InputEnabled()) menu->OnClickClose();
}

}  // namespace

int main(int argc, char** argv) {
  // Found before anything makes a runtime: the simulator and replays make their own.
  engine::AssetSearch assets = FindAssets({});
  if (!assets.dir.empty()) engine::SetDefaultAssetsDir(assets.dir);
  if (argc > 1 && std::string(argv[1]) == "simulate") return app::RunSimulate(argc - 1, argv + 1);
  CLI::App app{"Pinata Pop: tap to fire at the pinata, collect the coins, buy better weapons."};
  app.footer("Sub-command: pinata-pop simulate --help (the balance simulator).");
  Flags f;
  app.add_flag("--headless", f.headless, "Run without a window; the game plays on its own and prints each round");
  app.add_option("--frames", f.frames, "Stop after this many frames (0: until closed, or until --rounds are played)")
      ->check(WholeNumber("frames"));
  app.add_option("--data-dir", f.dataDir, "Folder for saved data (default $XDG_DATA_HOME/pinata-pop)");
  app.add_option("--seed", f.seed, "Seed of the random generator (0: a random seed)");
  app.add_flag("--debug", f.debug, "Debug behaviour: debug log lines and the debug overlay (right mouse button)");
  app.add_option("--lang", f.lang, "Language of the texts: zh (default) or en; remembered")
      ->check(CLI::IsMember({"zh", "en"}));
  app.add_option("--screenshot", f.screenshot, "Headless: draw off-screen and save the last frame as this PNG file");
  app.add_flag("--autoplay", f.autoplay, "Let the bot play (always on with --headless)");
  app.add_option("--rounds", f.rounds, "Stop after this many rounds (0: no limit)")->check(WholeNumber("rounds"));
  app.add_option("--ads-server", f.adsServer, "Host of the ads switch endpoint (https; empty: no request)");
  app.add_option("--ads-ca-file", f.adsCaFile, "CA certificate file trusted for the ads switch endpoint");
  app.add_option("--eea", f.eea, "Desktop EEA location answer: yes, no or unknown (default: from the locale's country)")
      ->check(CLI::IsMember({"yes", "no", "unknown"}));
  app.add_option("--stats", f.stats, "Write one CSV row per frame: CPU time of update, physics, UI, drawing; allocations");
  app.add_option("--record", f.record, "Record this session (input, frame times, a checkpoint per round) into FILE");
  app.add_option("--replay", f.replay, "Play a recording back (headless) and check it against its checkpoints")
      ->excludes("--record");
  app.add_flag("--window", f.window, "With --replay: watch the replay in a window");
  app.add_option("--size", f.size, "Window size, or the off-screen size headless, as WxH pixels (default 540x960)")
      ->check([](const std::string& v) {
        int w, h;
        return ParseSize(v, w, h) ? std::string() : std::string("expected WxH, each 64 to 8192 pixels");
      });
  app.add_option("--assets-dir", f.assetsDir,
                 "Folder of the game's assets (default: found where the game is installed)");
  app.set_version_flag("--version", std::string("pinata-pop ") + PINATA_VERSION, "Print the game's version and exit");
  app.add_option("--social", f.social, "Play services stand-in: on (sign-in succeeds) or off (sign-in fails)")
      ->check(CLI::IsMember({"on", "off"}));
  CLI11_PARSE(app, argc, argv);
  if (!f.assetsDir.empty()) assets = FindAssets(f.assetsDir);
  if (assets.dir.empty()) {
    std::cerr << "pinata-pop: the game's assets were not found (a folder with " << engine::kAssetsMarker
              << "); looked in: " << assets.Describe() << "\n";
    return 1;
  }
  engine::SetDefaultAssetsDir(assets.dir);
  if (!f.replay.empty()) {
    game::RegisterAllTypes();
    return app::RunReplay(f.replay, f.window);
  }

  if (std::string why; !f.screenshot.empty() && !CanWrite(f.screenshot, why)) {
    std::cerr << "pinata-pop: --screenshot " << f.screenshot << ": cannot write there (" << why << ")\n";
    return 2;
  }

  std::filesystem::path dir = f.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(f.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "pinata-pop: cannot create the data folder " << dir << ": " << ec.message() << "\n";
    return 1;
  }

  game::RegisterAllTypes();
  engine::RuntimeOptions opts;
  opts.dataDir = dir;
  opts.assetsDir = assets.dir;
  opts.debugBuild = f.debug || kDebugBuild;
  opts.seed = f.seed ? f.seed : static_cast<unsigned>(std::random_device{}());
  const unsigned seed = opts.seed;
  if (!f.record.empty()) opts.clock = game::MakeRecordingClock();  // dates replay with the session
  engine::Runtime rt(std::move(opts));
  if (!f.stats.empty() && !app::StartStatsFile(f.stats)) return 1;
  engine::Log::SetConsoleLevel(rt.IsDebugBuild() ? engine::LogLevel::Debug : engine::LogLevel::Warning);
  engine::Log::Debug("Assets: " + assets.dir.string());
  if (!f.lang.empty()) foundation::LanguageChoice::SetFromCode(f.lang);
  if (!f.adsServer.empty()) ads::AdsSettings::SetServerHost(f.adsServer);
  if (!f.adsCaFile.empty()) ads::AdsSettings::SetCaFile(f.adsCaFile);

  // A window when asked for and possible; otherwise headless.
  int width = 540, height = 960;
  ParseSize(f.size, width, height);
  std::optional<engine::WindowHost> window;
  if (!f.headless) {
    engine::WindowHostOptions windowOptions;
    windowOptions.width = width;
    windowOptions.height = height;
    window.emplace(rt, windowOptions);
    if (!window->Open()) {
      std::cerr << "pinata-pop: no window could be opened; running headless\n";
      window.reset();
      f.headless = true;
    }
  }
  bool autoplay = f.autoplay || f.headless;
  desktop::PublisherOptions publisher;
  publisher.autoClose = autoplay;  // the bot never presses an ad's close button
  publisher.answerOnMainThread = !f.record.empty();
  desktop::EeaOptions eea;
  eea.answer = f.eea == "yes"  ? desktop::EeaAnswer::Yes
               : f.eea == "no" ? desktop::EeaAnswer::No
               : f.eea == "unknown" ? desktop::EeaAnswer::Unknown
                                    : desktop::EeaAnswer::FromLocale;
  auto standIns = desktop::InstallDesktopStandIns(publisher, eea);
  desktop::AddLibraryDebugPage();  // debug runtimes only
  standIns.playServices->SetSignInAllowed(f.social == "on");
  engine::HeadlessHost headless(rt);
  if (window) {
    engine::Audio::UseSdlBackend();
    engine::Web::SetOpenUrlEnabled(true);
    window->Start();
    // The loading picture is on screen from the first frame until the scene replaces it.
    if (f.record.empty() && desktop::ShowSplash()) window->RunFrame();
  } else {
    if (!f.screenshot.empty()) {
      if (!engine::UseOffscreenRendering(rt, width, height)) {
        std::cerr << "pinata-pop: off-screen rendering is not available\n";
        return 1;
      }
    } else {
      // Nothing looks at the frames: they are not drawn (the UI still lays out).
      engine::UseNullRendering(rt, width, height).SetDrawsWanted(false);
    }
    headless.Start();
  }

  std::unique_ptr<game::SessionRecorder> recorder;
  if (!f.record.empty()) {
    game::RecordingHeader header;
    header.seed = seed;
    header.autoplay = autoplay;
    header.autoCloseAds = publisher.autoClose;
    header.debug = rt.IsDebugBuild();
    recorder = app::StartRecording(f.record, argc, argv, header);
    if (!recorder) return 1;
  }
  try {
    // Quiet while it checks: the one message below says what is wrong.
    engine::LogLevel console = engine::Log::ConsoleLevel();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    struct Restore {
      engine::LogLevel level;
      ~Restore() { engine::Log::SetConsoleLevel(level); }
    } restore{console};
    game::ValidateContent();
  } catch (const engine::LoadError& e) {
    std::cerr << "pinata-pop: bad content: " << e.what() << "\n";
    return 1;
  }
  try {
    engine::LoadScene(kGameScene);
  } catch (const engine::LoadError& e) {
    std::cerr << "pinata-pop: the game scene cannot be loaded: " << e.what() << "\n";
    return 1;
  }
  (void)platform::GkInternetReachabilityManager::Instance();  // polls every 3 s

  int roundsPrinted = 0;
  game::AutoplayBot* bot = nullptr;
  if (autoplay) {
    bot = game::StartAutoplay([&](const game::RoundReport& r) {
      std::printf("%s\n", r.ToLine().c_str());
      std::fflush(stdout);
      ++roundsPrinted;
    });
    if (bot && recorder)
      bot->SetTapsOnly(true);  // a recording keeps only input: the bot taps the menu too
    else if (bot)
      bot->SetBetweenRounds(CloseMenuWhenReady);
  } else {
    game::Game::OnRoundPaid().Subscribe([&](const game::PaidRound& r) {
      std::printf("level %u %s, coins %u, payout %u\n", r.level, r.won ? "won" : "lost", r.coins, r.payout);
      std::fflush(stdout);
      ++roundsPrinted;
    });
  }

  // "daily gift: +60 coins", "offline reward: +900 coins" between the round lines.
  game::Game::OnPopupPaid().Subscribe([](const game::PaidPopup& p) {
    std::printf("%s: +%u coins\n", p.what.c_str(), p.coins);
    std::fflush(stdout);
  });

  auto done = [&] { return f.rounds > 0 && roundsPrinted >= f.rounds; };
  // Nothing should cross the frame loop as an exception; if something does, the run says
  // so and fails instead of aborting or ending as if it had played.
  try {
    if (window) {
      long long frame = 0;
      while (window->RunFrame()) {
        ++frame;
        if (done() || (f.frames > 0 && frame >= f.frames)) break;
      }
    } else {
      // Without a frame limit a headless run stops after its rounds, or after an hour of
      // game time, so it always ends.
      int maxFrames = f.frames > 0 ? f.frames : 60 * 60 * 60;
      if (f.rounds > 0)
        headless.RunUntil(done, maxFrames);
      else
        headless.RunFrames(maxFrames);
      if (!f.screenshot.empty() && !engine::SaveScreenshot(f.screenshot)) return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "pinata-pop: stopped by an error: " << e.what() << "\n";
    return 1;
  }
  if (recorder) recorder->Finish();
  rt.NotifyQuitOnce();  // a closed window has raised it already
  engine::PreferenceStorage::SaveAtExit();
  return 0;
}
